#pragma once
// Stand-in for the social-share kit: registration, the platform connectors,
// the URL hand-back and the share sheet. The connectors keep only their
// public ids; secrets are taken and dropped, never kept or recorded.
//
// The URL hand-back: a social app returns to this app by opening a URL of a
// scheme the connectors know (WeChat: its application id; QQ: "tencent" and
// the QQ id; Sina Weibo: "wb" and the key; Renren: "rm" and the id). The kit
// takes such a URL (answer true) and gives what WeChat brings back to the
// WeChat delegate passed with it, on the main loop: a message WeChat shows in
// the app (route "showmessage") as a request, anything else as a response.
// Any other URL is not the kit's (answer false).

#include <functional>
#include <map>
#include <memory>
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

    // The WeChat delegate of the URL hand-back. What it is given:
    // {"route": host and path, "params": {query name: value}, "url": the URL}
    // and, for a response, "errCode" (the query's errCode, else 0) and
    // "errStr". Both default to doing nothing.
    class ReturnDelegate {
    public:
        virtual ~ReturnDelegate() = default;
        virtual void onReq(const nlohmann::json& request) { (void)request; }
        virtual void onResp(const nlohmann::json& response) { (void)response; }
    };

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

    // Hands a URL back to the connectors: true when it is a connected
    // platform's return (see above), the WeChat delegate held weakly.
    bool handleOpenURL(const std::string& url, std::weak_ptr<ReturnDelegate> wxDelegate = {});
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication, const nlohmann::json& annotation,
                       std::weak_ptr<ReturnDelegate> wxDelegate = {});

    // Where the sheet points from on a tablet: the anchor view's name and the
    // arrow direction code. A phone shows the sheet from the bottom.
    void setiPadContainer(const std::string& anchorView, int arrowDirection);

    // Shows the sheet; the user's choice (scripted, or a tap on the sheet
    // when a presenter shows it) comes back on the main loop.
    void showShareActionSheet(const Content& content, ResultHandler handler);

    // What puts the sheet on screen (the simulator's phone sets one): called
    // on the main loop with the content when a sheet opens; the sheet answers
    // through scriptShareResult. Without one the sheet is only waiting.
    using SheetPresenter = std::function<void(const Content&)>;
    void setSheetPresenter(SheetPresenter presenter);
    // Follows an account on a platform (its microblog account, say); the
    // outcome (scripted, success at first) comes back on the main loop.
    void followUser(Platform platform, const std::string& account, std::function<void(bool success)> completion);
    // The kit's own texts by their localisation keys ("TEXT_FOLLOW_SUC");
    // an unknown key answers itself.
    static std::string localizedString(const std::string& key);

    // ---- script (tests and the simulator) --------------------------------
    void setFollowAnswer(bool success);
    // The next sheet's outcome; a sheet shown before any is scripted waits for it.
    void scriptShareResult(const Result& result);
    bool isSheetShowing() const { return sheets_.hasPending(); }
    const CallLog& log() const { return log_; }
    void reset();

private:
    void connect(Platform platform, nlohmann::json args, const std::string& returnScheme);
    bool openURL(const std::string& url, nlohmann::json args, std::weak_ptr<ReturnDelegate> wxDelegate);

    mutable std::mutex mutex_;
    std::set<Platform> connected_;
    std::map<std::string, Platform> returnSchemes_;  // lower-case scheme -> platform
    bool followAnswer_ = true;
    AnswerQueue<Result> sheets_;
    SheetPresenter presenter_;
    CallLog log_;
};

}  // namespace platform
