#pragma once
// Stand-in for the social-share kit: registration, the platform connectors,
// the URL hand-back and the share sheet. The connectors keep only their
// public ids; secrets are taken and dropped, never kept or recorded.

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/kits/KitScript.h"

namespace platform {

class ShareKit {
public:
    enum class Platform { Unknown, SinaWeibo, QZone, QQ, WeChatSession, WeChatTimeline, Renren };
    enum class State { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };

    struct Content {
        std::string text, defaultText, imagePath, title, url, description;
        int mediaType = 0;
    };
    struct Result {
        State state = State::Cancel;
        Platform platform = Platform::Unknown;
        std::string errorDescription;  // set with Fail
    };
    using ResultHandler = std::function<void(const Result&)>;

    static ShareKit& shared();

    void registerApp(const std::string& appKey);
    void connectSinaWeibo(const std::string& appKey, const std::string& appSecret, const std::string& redirectUri,
                          bool withClient);
    void connectQZone(const std::string& appKey, const std::string& appSecret);
    void connectQQ(const std::string& appId);
    void connectWeChatSession(const std::string& appId, const std::optional<std::string>& appSecret = std::nullopt);
    void connectWeChatTimeline(const std::string& appId, const std::optional<std::string>& appSecret = std::nullopt);
    void connectRenren(const std::string& appId, const std::string& apiKey, const std::string& secretKey);
    bool isConnected(Platform platform) const;

    // Hands a URL back to the connectors; the answer is scripted (false at first).
    bool handleOpenURL(const std::string& url);
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication, const nlohmann::json& annotation);

    // Shows the sheet; the user's choice (scripted) comes back on the main loop.
    void showShareActionSheet(const Content& content, ResultHandler handler);

    // Follows an account on a platform (its microblog account, say); the
    // outcome (scripted, success at first) comes back on the main loop.
    void followUser(Platform platform, const std::string& account, std::function<void(bool success)> completion);
    // The kit's own texts by their localisation keys ("TEXT_FOLLOW_SUC");
    // an unknown key answers itself.
    static std::string localizedString(const std::string& key);

    // ---- script (tests and the simulator) --------------------------------
    void setOpenURLAnswer(bool handled);
    void setFollowAnswer(bool success);
    // The next sheet's outcome; a sheet shown before any is scripted waits for it.
    void scriptShareResult(const Result& result);
    bool isSheetShowing() const { return sheets_.hasPending(); }
    const CallLog& log() const { return log_; }
    void reset();

private:
    void connect(Platform platform, nlohmann::json args);
    bool openURL(nlohmann::json args);

    mutable std::mutex mutex_;
    std::set<Platform> connected_;
    bool openURLAnswer_ = false;
    bool followAnswer_ = true;
    AnswerQueue<Result> sheets_;
    CallLog log_;
};

}  // namespace platform
