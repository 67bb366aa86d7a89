/*
 * Records what the app asks of the push client and keeps the resulting state (registered types,
 * set-up flag, badge, registration id) for tests to read. The scripting calls act as the server:
 * login stores an id and then posts a notice, and messages are posted with their content. State
 * sits under one mutex; the call log has its own lock and is written after the state lock is
 * released.
 */
#include "platform/kits/PushClient.h"

#include "platform/NotificationCenter.h"

namespace platform {

PushClient& PushClient::shared() {
    static PushClient client;
    return client;
}

void PushClient::registerForRemoteNotificationTypes(unsigned types, const nlohmann::json& categories) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        types_ = types;
    }
    log_.record("registerForRemoteNotificationTypes", {{"types", types}, {"categories", categories}});
}

void PushClient::setupWithOption(const nlohmann::json& launchOptions, const std::string& appKey,
                                 const std::string& channel) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        setUp_ = true;
    }
    log_.record("setupWithOption", {{"launchOptions", launchOptions}, {"appKey", appKey}, {"channel", channel}});
}

void PushClient::registerDeviceToken(const std::string& token) {
    // Only the token's length is logged, not its bytes.
    log_.record("registerDeviceToken", {{"bytes", token.size()}});
}

void PushClient::handleRemoteNotification(const nlohmann::json& userInfo) {
    log_.record("handleRemoteNotification", userInfo);
}

std::string PushClient::registrationID() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return registrationId_;
}

void PushClient::resetBadge() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        badge_ = 0;
    }
    log_.record("resetBadge");
}

void PushClient::setBadge(int badge) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        badge_ = badge;
    }
    log_.record("setBadge", badge);
}

unsigned PushClient::registeredTypes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return types_;
}

bool PushClient::isSetUp() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return setUp_;
}

int PushClient::badge() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return badge_;
}

void PushClient::simulateServerLogin(const std::string& registrationId) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        registrationId_ = registrationId;
    }
    // Posted after the id is stored and the lock released, so observers reading registrationID()
    // see the new id.
    NotificationCenter::defaultCenter().post(kPushNetworkDidLoginNotification);
}

void PushClient::simulateMessage(const std::string& content, const nlohmann::json& extras) {
    // Extras that are not an object are replaced by an empty object, and content overwrites any
    // content key in extras.
    nlohmann::json userInfo = extras.is_object() ? extras : nlohmann::json::object();
    userInfo["content"] = content;
    NotificationCenter::defaultCenter().post(kPushNetworkDidReceiveMessageNotification, userInfo);
}

void PushClient::reset() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Back to nothing registered, not set up, badge 0 and no registration id.
        types_ = 0;
        setUp_ = false;
        badge_ = 0;
        registrationId_.clear();
    }
    log_.clear();
}

}  // namespace platform
