#include "platform/kits/ShareKit.h"

#include "platform/RunLoop.h"

namespace platform {

ShareKit& ShareKit::shared() {
    static ShareKit kit;
    return kit;
}

void ShareKit::registerApp(const std::string& appKey) { log_.record("registerApp", {{"appKey", appKey}}); }

void ShareKit::connect(Platform platform, nlohmann::json args) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connected_.insert(platform);
    }
    args["platform"] = static_cast<int>(platform);
    log_.record("connect", std::move(args));
}

void ShareKit::connectSinaWeibo(const std::string& appKey, const std::string& appSecret,
                                const std::string& redirectUri, bool withClient) {
    connect(Platform::SinaWeibo, {{"appKey", appKey}, {"hasSecret", !appSecret.empty()},
                                  {"redirectUri", redirectUri}, {"withClient", withClient}});
}

void ShareKit::connectQZone(const std::string& appKey, const std::string& appSecret) {
    connect(Platform::QZone, {{"appKey", appKey}, {"hasSecret", !appSecret.empty()}});
}

void ShareKit::connectQQ(const std::string& appId) { connect(Platform::QQ, {{"appId", appId}}); }

void ShareKit::connectWeChatSession(const std::string& appId, const std::optional<std::string>& appSecret) {
    connect(Platform::WeChatSession, {{"appId", appId}, {"hasSecret", appSecret.has_value() && !appSecret->empty()}});
}

void ShareKit::connectWeChatTimeline(const std::string& appId, const std::optional<std::string>& appSecret) {
    connect(Platform::WeChatTimeline, {{"appId", appId}, {"hasSecret", appSecret.has_value() && !appSecret->empty()}});
}

void ShareKit::connectRenren(const std::string& appId, const std::string& apiKey, const std::string& secretKey) {
    connect(Platform::Renren, {{"appId", appId}, {"apiKey", apiKey}, {"hasSecret", !secretKey.empty()}});
}

bool ShareKit::isConnected(Platform platform) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connected_.count(platform) > 0;
}

bool ShareKit::openURL(nlohmann::json args) {
    log_.record("handleOpenURL", std::move(args));
    std::lock_guard<std::mutex> lock(mutex_);
    return openURLAnswer_;
}

bool ShareKit::handleOpenURL(const std::string& url) { return openURL({{"url", url}}); }

bool ShareKit::handleOpenURL(const std::string& url, const std::string& sourceApplication,
                             const nlohmann::json& annotation) {
    return openURL({{"url", url}, {"sourceApplication", sourceApplication}, {"annotation", annotation}});
}

void ShareKit::showShareActionSheet(const Content& content, ResultHandler handler) {
    log_.record("showShareActionSheet", {{"text", content.text}, {"defaultText", content.defaultText},
                                         {"imagePath", content.imagePath}, {"title", content.title},
                                         {"url", content.url}, {"description", content.description},
                                         {"mediaType", content.mediaType}});
    sheets_.ask([handler = std::move(handler)](const Result& result) {
        if (handler) RunLoop::main().post([handler, result] { handler(result); });
    });
}

void ShareKit::followUser(Platform platform, const std::string& account, std::function<void(bool)> completion) {
    log_.record("followUser", {{"platform", static_cast<int>(platform)}, {"account", account}});
    bool success;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        success = followAnswer_ && connected_.count(platform) > 0;
    }
    if (completion) RunLoop::main().post([completion, success] { completion(success); });
}

std::string ShareKit::localizedString(const std::string& key) {
    if (key == "TEXT_FOLLOW_SUC") return "关注成功";
    return key;
}

void ShareKit::setFollowAnswer(bool success) {
    std::lock_guard<std::mutex> lock(mutex_);
    followAnswer_ = success;
}

void ShareKit::setOpenURLAnswer(bool handled) {
    std::lock_guard<std::mutex> lock(mutex_);
    openURLAnswer_ = handled;
}

void ShareKit::scriptShareResult(const Result& result) { sheets_.answer(result); }

void ShareKit::reset() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connected_.clear();
        openURLAnswer_ = false;
        followAnswer_ = true;
    }
    sheets_.clear();
    log_.clear();
}

}  // namespace platform
