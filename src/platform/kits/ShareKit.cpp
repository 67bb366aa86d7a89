/*
 * Connects the social platforms, routes URLs that social apps hand back, and scripts the share
 * sheet and follow outcomes, recording each call in `log_`. Each connect call marks its platform
 * connected and maps its lower-cased return scheme to that platform, all under `mutex_`. `openURL`
 * parses a URL and answers true only when its scheme is mapped. For the two WeChat platforms it
 * also posts a request or response message to the weakly held delegate on the main loop.
 * `showShareActionSheet` waits in `sheets_` for the result that `scriptShareResult` supplies, and
 * `reset` restores the starting state.
 */
#include "platform/kits/ShareKit.h"

#include <cctype>
#include <cstdlib>

#include "platform/RunLoop.h"

namespace platform {

namespace {

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Decodes "%XX" only when two hex digits follow, and turns '+' into a space: "a%20b+c" becomes "a
// b c", while "50%" and "%zz" keep their '%'.
std::string percentDecoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i] == '+' ? ' ' : s[i];
        }
    }
    return out;
}

// "scheme://route?a=1&b=2" -> scheme, route, params.
struct ReturnURL {
    std::string scheme, route;
    nlohmann::json params = nlohmann::json::object();
};
ReturnURL parseReturnURL(const std::string& url) {
    ReturnURL r;
    auto colon = url.find(':');
    if (colon == std::string::npos) return r;
    r.scheme = lowered(url.substr(0, colon));
    std::string rest = url.substr(colon + 1);
    // The "//" is optional, so "wx1:oauth" yields the same route.
    if (rest.rfind("//", 0) == 0) rest = rest.substr(2);
    auto q = rest.find('?');
    r.route = rest.substr(0, q);
    if (q == std::string::npos) return r;
    std::string query = rest.substr(q + 1);
    std::size_t start = 0;
    // The `<=` lets a trailing empty part after the last '&' be visited; empty parts are skipped
    // rather than stored.
    while (start <= query.size()) {
        auto amp = query.find('&', start);
        std::string pair = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        if (!pair.empty()) {
            auto eq = pair.find('=');
            r.params[percentDecoded(pair.substr(0, eq))] =
                eq == std::string::npos ? std::string() : percentDecoded(pair.substr(eq + 1));
        }
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return r;
}

}  // namespace

ShareKit& ShareKit::shared() {
    static ShareKit kit;
    return kit;
}

void ShareKit::registerApp(const std::string& appKey) { log_.record("registerApp", {{"appKey", appKey}}); }

// The scheme is lower-cased so that `openURL` matches it whatever case the URL uses. Connectors
// that build the same scheme overwrite each other's mapping: QQ and QZone with the same id both
// use "tencent" plus that id, so the later call decides the platform.
void ShareKit::connect(Platform platform, nlohmann::json args, const std::string& returnScheme) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connected_.insert(platform);
        if (!returnScheme.empty()) returnSchemes_[lowered(returnScheme)] = platform;
    }
    // The log entry is built after the lock is released; the call is recorded even when the scheme
    // is empty.
    args["platform"] = static_cast<int>(platform);
    log_.record("connect", std::move(args));
}

void ShareKit::connectSinaWeibo(const std::string& appKey, const std::string& appSecret,
                                const std::string& redirectUri, bool withClient) {
    // Only whether a secret was given is recorded, never the secret itself.
    connect(Platform::SinaWeibo,
            {{"appKey", appKey}, {"hasSecret", !appSecret.empty()}, {"redirectUri", redirectUri},
             {"withClient", withClient}},
            "wb" + appKey);
}

void ShareKit::connectQZone(const std::string& appKey, const std::string& appSecret) {
    connect(Platform::QZone, {{"appKey", appKey}, {"hasSecret", !appSecret.empty()}}, "tencent" + appKey);
}

void ShareKit::connectQQ(const std::string& appId) { connect(Platform::QQ, {{"appId", appId}}, "tencent" + appId); }

void ShareKit::connectWeChatSession(const std::string& appId, const std::optional<std::string>& appSecret) {
    connect(Platform::WeChatSession, {{"appId", appId}, {"hasSecret", appSecret.has_value() && !appSecret->empty()}},
            appId);
}

void ShareKit::connectWeChatTimeline(const std::string& appId, const std::optional<std::string>& appSecret) {
    connect(Platform::WeChatTimeline, {{"appId", appId}, {"hasSecret", appSecret.has_value() && !appSecret->empty()}},
            appId);
}

void ShareKit::connectRenren(const std::string& appId, const std::string& apiKey, const std::string& secretKey) {
    connect(Platform::Renren, {{"appId", appId}, {"apiKey", apiKey}, {"hasSecret", !secretKey.empty()}}, "rm" + appId);
}

bool ShareKit::isConnected(Platform platform) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connected_.count(platform) > 0;
}

bool ShareKit::openURL(const std::string& url, nlohmann::json args, std::weak_ptr<ReturnDelegate> wxDelegate) {
    // The call is logged before the scheme check, so rejected URLs appear in the log too.
    log_.record("handleOpenURL", std::move(args));
    const ReturnURL ret = parseReturnURL(url);
    Platform platform = Platform::Unknown;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = returnSchemes_.find(ret.scheme);
        if (ret.scheme.empty() || it == returnSchemes_.end()) return false;
        platform = it->second;
    }
    // The URL is claimed, but for non-WeChat platforms no delegate is told.
    if (platform != Platform::WeChatSession && platform != Platform::WeChatTimeline) return true;

    nlohmann::json message = {{"route", ret.route}, {"params", ret.params}, {"url", url}};
    // The prefix test ignores case, so a route such as "ShowMessageFromWX" counts as a request.
    const bool request = lowered(ret.route).rfind("showmessage", 0) == 0;
    if (!request) {
        long errCode = 0;
        if (auto it = ret.params.find("errCode"); it != ret.params.end()) {
            const std::string text = it->get<std::string>();
            char* end = nullptr;
            long v = std::strtol(text.c_str(), &end, 10);
            // `errCode` takes the value only when the whole text is a base-10 integer: "-2" gives
            // -2, while "" or "12x" leave it at 0.
            if (end && *end == '\0' && !text.empty()) errCode = v;
        }
        message["errCode"] = errCode;
        message["errStr"] = ret.params.value("errStr", std::string());
    }
    RunLoop::main().post([wxDelegate, message, request] {
        // If the delegate is gone by the time the main loop runs this task, the message is
        // dropped.
        auto delegate = wxDelegate.lock();
        if (!delegate) return;
        if (request)
            delegate->onReq(message);
        else
            delegate->onResp(message);
    });
    return true;
}

bool ShareKit::handleOpenURL(const std::string& url, std::weak_ptr<ReturnDelegate> wxDelegate) {
    return openURL(url, {{"url", url}}, std::move(wxDelegate));
}

bool ShareKit::handleOpenURL(const std::string& url, const std::string& sourceApplication,
                             const nlohmann::json& annotation, std::weak_ptr<ReturnDelegate> wxDelegate) {
    return openURL(url, {{"url", url}, {"sourceApplication", sourceApplication}, {"annotation", annotation}},
                   std::move(wxDelegate));
}

void ShareKit::setiPadContainer(const std::string& anchorView, int arrowDirection) {
    log_.record("setiPadContainer", {{"anchorView", anchorView}, {"arrowDirection", arrowDirection}});
}

void ShareKit::setSheetPresenter(SheetPresenter presenter) {
    std::lock_guard<std::mutex> lock(mutex_);
    presenter_ = std::move(presenter);
}

void ShareKit::showShareActionSheet(const Content& content, ResultHandler handler) {
    log_.record("showShareActionSheet", {{"text", content.text}, {"defaultText", content.defaultText},
                                         {"imagePath", content.imagePath}, {"title", content.title},
                                         {"url", content.url}, {"description", content.description},
                                         {"mediaType", content.mediaType}});
    // The result reaches the handler through a post to the main loop; with an empty handler, the
    // result is discarded.
    sheets_.ask([handler = std::move(handler)](const Result& result) {
        if (handler) RunLoop::main().post([handler, result] { handler(result); });
    });
    SheetPresenter presenter;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The presenter is copied under the lock and called outside it on the main loop, so a
        // presenter that calls back into the kit does not deadlock.
        presenter = presenter_;
    }
    // The sheet is presented only while `sheets_` still reports one pending.
    if (presenter && sheets_.hasPending()) RunLoop::main().post([presenter, content] { presenter(content); });
}

void ShareKit::followUser(Platform platform, const std::string& account, std::function<void(bool)> completion) {
    log_.record("followUser", {{"platform", static_cast<int>(platform)}, {"account", account}});
    bool success;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Success is fixed when the call is made, requiring both the scripted answer and a
        // connected platform; later changes do not affect a completion already posted.
        success = followAnswer_ && connected_.count(platform) > 0;
    }
    if (completion) RunLoop::main().post([completion, success] { completion(success); });
}

std::string ShareKit::localizedString(const std::string& key) {
    // Only this key has its own text; every other key is returned unchanged.
    if (key == "TEXT_FOLLOW_SUC") return "关注成功";
    return key;
}

void ShareKit::setFollowAnswer(bool success) {
    std::lock_guard<std::mutex> lock(mutex_);
    followAnswer_ = success;
}

void ShareKit::scriptShareResult(const Result& result) { sheets_.answer(result); }

void ShareKit::reset() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connected_.clear();
        returnSchemes_.clear();
        presenter_ = nullptr;
        // The follow outcome returns to its starting value of success.
        followAnswer_ = true;
    }
    // The sheet queue and the log are cleared outside `mutex_`, as they are not guarded by it.
    sheets_.clear();
    log_.clear();
}

}  // namespace platform
