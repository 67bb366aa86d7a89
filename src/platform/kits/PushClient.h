#pragma once
// Stand-in for the push-notification client: registration, start-up, device
// token, hand-over of notifications, the registration id and the badge, and
// its two notices on the default notification centre. Tests and the
// simulator play the push server through the scripting calls.

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/kits/KitScript.h"

namespace platform {

// Posted once the client has logged in to its server (the registration id is set then).
inline constexpr const char* kPushNetworkDidLoginNotification = "PushClientNetworkDidLoginNotification";
// Posted for an in-app message; the notice's userInfo carries "content".
inline constexpr const char* kPushNetworkDidReceiveMessageNotification =
    "PushClientNetworkDidReceiveMessageNotification";

class PushClient {
public:
    // Kinds of user notification, combined as a mask (7 = all three).
    enum NotificationType : unsigned { Badge = 1, Sound = 2, Alert = 4 };

    static PushClient& shared();

    void registerForRemoteNotificationTypes(unsigned types, const nlohmann::json& categories = nullptr);
    void setupWithOption(const nlohmann::json& launchOptions, const std::string& appKey, const std::string& channel);
    void registerDeviceToken(const std::string& token);
    void handleRemoteNotification(const nlohmann::json& userInfo);
    // Empty until the client has logged in to its server.
    std::string registrationID() const;
    void resetBadge();
    void setBadge(int badge);

    // ---- what the app did (tests) --------------------------------------
    unsigned registeredTypes() const;
    bool isSetUp() const;
    int badge() const;
    const CallLog& log() const { return log_; }

    // ---- the push server (tests and the simulator) ----------------------
    // Logs the client in: sets the registration id and posts the login notice.
    void simulateServerLogin(const std::string& registrationId);
    // Delivers an in-app message: posts the message notice with {"content": content, ...extras}.
    void simulateMessage(const std::string& content, const nlohmann::json& extras = nlohmann::json::object());
    void reset();

private:
    mutable std::mutex mutex_;
    unsigned types_ = 0;
    bool setUp_ = false;
    int badge_ = 0;
    std::string registrationId_;
    CallLog log_;
};

}  // namespace platform
