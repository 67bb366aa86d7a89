// Push client, analytics client and share kit.

#include <string>
#include <vector>

#include "KitTest.h"
#include "platform/NotificationCenter.h"

namespace {

using nlohmann::json;
using platform::KitCall;

class MessagingKitsTest : public KitTest {
protected:
    // Every notification delivered to observers added through watch, in arrival order.
    std::vector<platform::Notification> notices;
    // Registers this fixture as the observer for one name. Several names can be watched at the
    // same time.
    void watch(const char* name) {
        platform::NotificationCenter::defaultCenter().addObserver(
            this, name, [this](const platform::Notification& n) { notices.push_back(n); });
    }
    void TearDown() override {
        // Removed before the kits reset, because the observer lambda captures this fixture and
        // must not outlive it.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        KitTest::TearDown();
    }
};

TEST_F(MessagingKitsTest, PushClientRecordsTheAppAndPlaysItsServer) {
    auto& push = platform::PushClient::shared();
    watch(platform::kPushNetworkDidLoginNotification);
    watch(platform::kPushNetworkDidReceiveMessageNotification);

    push.registerForRemoteNotificationTypes(platform::PushClient::Badge | platform::PushClient::Sound |
                                            platform::PushClient::Alert);
    push.setupWithOption(json::object(), "push-app-key", "App Store");
    push.registerDeviceToken(std::string(32, '\x7f'));
    push.handleRemoteNotification({{"aps", {{"alert", "收益到账"}}}});
    // registeredTypes keeps the OR of the flags that were passed; these three together give 7.
    EXPECT_EQ(push.registeredTypes(), 7u);
    EXPECT_TRUE(push.isSetUp());
    EXPECT_EQ(push.log().names(), (std::vector<std::string>{"registerForRemoteNotificationTypes", "setupWithOption",
                                                            "registerDeviceToken", "handleRemoteNotification"}));
    EXPECT_EQ(push.log().calls().back().args["aps"]["alert"], "收益到账");

    // There is no registration ID until the simulated server login supplies one.
    EXPECT_EQ(push.registrationID(), "");
    push.simulateServerLogin("1a0018970a4c0e5d2e3");
    EXPECT_EQ(push.registrationID(), "1a0018970a4c0e5d2e3");
    // Both simulated events reach observers with no run of the loop, so their notifications are
    // posted synchronously.
    push.simulateMessage("今日步数已上传");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].name, platform::kPushNetworkDidLoginNotification);
    // The message text reaches observers under the content key of userInfo.
    EXPECT_EQ(notices[1].userInfo["content"], "今日步数已上传");

    push.setBadge(3);
    push.resetBadge();
    EXPECT_EQ(push.badge(), 0);
    // resetBadge logs with null arguments and brings the badge to 0 even after setBadge(3).
    EXPECT_EQ(push.log().calls().back(), (KitCall{"resetBadge", nullptr}));
}

TEST_F(MessagingKitsTest, AnalyticsKeepsEveryCallInOrder) {
    auto& analytics = platform::AnalyticsClient::shared();
    analytics.start("analytics-id", "lendmoor");
    analytics.setLogEnabled(false);
    analytics.beginLogPageView("首页");
    analytics.beginLogPageView("分享");
    analytics.event("分享");
    analytics.endLogPageView("分享");
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_FALSE(analytics.logEnabled());
    // Only pages begun and not yet ended stay open: the second page was ended, the first was not.
    EXPECT_EQ(analytics.openPages(), std::vector<std::string>{"首页"});
    // Each call is logged with its arguments as JSON: start as an object, the others as a bare
    // value.
    const std::vector<KitCall> expected = {
        {"start", {{"appId", "analytics-id"}, {"channelId", "lendmoor"}}}, {"setLogEnabled", false},
        {"beginLogPageView", "首页"}, {"beginLogPageView", "分享"}, {"event", "分享"}, {"endLogPageView", "分享"},
    };
    EXPECT_EQ(analytics.log().calls(), expected);
}

TEST_F(MessagingKitsTest, ShareKitConnectsWithIdsAndNeverKeepsSecrets) {
    auto& kit = platform::ShareKit::shared();
    kit.registerApp("share-key");
    kit.connectSinaWeibo("weibo-key", "weibo-SECRET", "https://example.test/web/weiboCallback", true);
    kit.connectQZone("qq-id", "qq-SECRET");
    kit.connectQQ("qq-id");
    kit.connectWeChatSession("wx-id", "wx-SECRET");
    kit.connectWeChatTimeline("wx-id");
    kit.connectRenren("rr-id", "rr-api", "rr-SECRET");
    using P = platform::ShareKit::Platform;
    for (P p : {P::SinaWeibo, P::QZone, P::QQ, P::WeChatSession, P::WeChatTimeline, P::Renren})
        EXPECT_TRUE(kit.isConnected(p));
    std::string recorded;
    // All logged argument objects go into one string, so a single search covers every call.
    for (const auto& call : kit.log().calls()) recorded += call.args.dump();
    EXPECT_NE(recorded.find("wx-id"), std::string::npos);
    // Ids passed to connect calls are recorded, but no secret passed to any of them appears in the
    // log.
    EXPECT_EQ(recorded.find("SECRET"), std::string::npos);

    // A scheme that matches no connected id is refused. The connected WeChat id used as the scheme
    // is taken, and its source application is logged.
    EXPECT_FALSE(kit.handleOpenURL("wxapp://oauth"));
    EXPECT_TRUE(kit.handleOpenURL("wx-id://oauth", "com.tencent.xin", json::object()));
    EXPECT_EQ(kit.log().calls().back().args["sourceApplication"], "com.tencent.xin");
}

// A social app returns to the app through a URL of its connector's scheme;
// what WeChat brings back reaches the WeChat delegate on the main loop, once.
TEST_F(MessagingKitsTest, ShareKitHandsReturnedURLsToTheWeChatDelegate) {
    // Records each callback as req or resp with its payload, in delivery order.
    struct Delegate : platform::ShareKit::ReturnDelegate {
        std::vector<std::pair<std::string, json>> got;
        void onReq(const json& request) override { got.push_back({"req", request}); }
        void onResp(const json& response) override { got.push_back({"resp", response}); }
    };
    auto& kit = platform::ShareKit::shared();
    kit.connectQQ("1104");
    kit.connectSinaWeibo("2233", "s", "https://example.test/web/weiboCallback", false);
    kit.connectWeChatSession("wxd930ea5d5a258f4f", "s");
    kit.connectRenren("rr7", "api", "s");
    auto delegate = std::make_shared<Delegate>();

    // Each URL is paired with whether handleOpenURL should take it. WeChat matches the bare id as
    // the scheme in any case, QQ the id after tencent, Weibo after wb and Renren after rm. The
    // scheme of an unconnected id, the web callback, no scheme and an empty string are all
    // refused.
    const std::vector<std::pair<std::string, bool>> urls = {
        {"wxd930ea5d5a258f4f://platformId=wechat?errCode=-2&errStr=%E5%8F%96%E6%B6%88", true},
        {"WXD930EA5D5A258F4F://showmessage?lang=zh_CN", true},
        {"tencent1104://response_from_qq?source=qq", true},
        {"wb2233://response?id=1", true},
        {"rmrr7://share", true},
        {"wxother://platformId=wechat", false},
        {"tencent9://x", false},
        {"https://example.test/web/weiboCallback", false},
        {"no scheme", false},
        {"", false},
    };
    for (const auto& [url, taken] : urls) EXPECT_EQ(kit.handleOpenURL(url, delegate), taken) << url;
    EXPECT_TRUE(delegate->got.empty());  // not before the main loop runs
    runUntilIdle();
    // Of the five URLs taken, only the two with the WeChat scheme reach the delegate: the
    // platformId=wechat route as a response, showmessage as a request.
    ASSERT_EQ(delegate->got.size(), 2u);
    EXPECT_EQ(delegate->got[0].first, "resp");
    // Query values are decoded: errCode arrives as the number -2, and the percent-escaped errStr
    // arrives as text.
    EXPECT_EQ(delegate->got[0].second["errCode"], -2);
    EXPECT_EQ(delegate->got[0].second["errStr"], "取消");
    // The part between the scheme and the query is kept under route.
    EXPECT_EQ(delegate->got[0].second["route"], "platformId=wechat");
    EXPECT_EQ(delegate->got[1].first, "req");
    EXPECT_EQ(delegate->got[1].second["params"]["lang"], "zh_CN");

    // A delegate gone by then hears nothing; none at all is fine too.
    auto gone = std::make_shared<Delegate>();
    // Taken at once but handed over only when the main loop runs. The next call has no delegate at
    // all.
    EXPECT_TRUE(kit.handleOpenURL("wxd930ea5d5a258f4f://oauth?code=1", gone));
    EXPECT_TRUE(kit.handleOpenURL("wxd930ea5d5a258f4f://oauth?code=1"));
    // Only a weak reference survives the reset below, so the delegate is destroyed before
    // delivery; expired then shows the kit did not keep it alive.
    std::weak_ptr<Delegate> watch = gone;
    gone.reset();
    runUntilIdle();
    EXPECT_TRUE(watch.expired());
    // The first delegate heard nothing of these two URLs.
    EXPECT_EQ(delegate->got.size(), 2u);
}

TEST_F(MessagingKitsTest, ShareSheetAnswersOnTheMainLoopAsScripted) {
    auto& kit = platform::ShareKit::shared();
    std::vector<platform::ShareKit::Result> results;
    platform::ShareKit::Content content;
    // The text and the URL are both set to the same link.
    content.text = content.url = "https://example.test/r";
    content.title = "Strido";
    // mediaType is passed through as a number, and the last log entry records it.
    content.mediaType = 2;
    auto show = [&] {
        kit.showShareActionSheet(content, [&](const platform::ShareKit::Result& r) { results.push_back(r); });
    };
    show();  // nothing scripted yet: the sheet waits for the user
    EXPECT_TRUE(kit.isSheetShowing());
    // Scripting a result while a sheet is showing answers that sheet.
    kit.scriptShareResult({platform::ShareKit::State::Fail, platform::ShareKit::Platform::WeChatSession, "未安装微信"});
    EXPECT_TRUE(results.empty());  // delivered by the main loop, not inside the call
    runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].state, platform::ShareKit::State::Fail);
    EXPECT_EQ(results[0].errorDescription, "未安装微信");

    // Scripted before showing, so the next sheet answers as soon as it opens, still through the
    // main loop.
    kit.scriptShareResult({platform::ShareKit::State::Success, platform::ShareKit::Platform::QQ, ""});
    show();
    runUntilIdle();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].state, platform::ShareKit::State::Success);
    EXPECT_EQ(kit.log().calls().back().args["mediaType"], 2);
}

TEST_F(MessagingKitsTest, FollowingAnAccountNeedsItsConnector) {
    auto& kit = platform::ShareKit::shared();
    using P = platform::ShareKit::Platform;
    std::vector<bool> outcomes;
    // Each attempt appends its outcome when the main loop delivers it.
    auto follow = [&] { kit.followUser(P::SinaWeibo, "Strido", [&](bool ok) { outcomes.push_back(ok); }); };
    follow();  // not connected: it fails
    kit.connectSinaWeibo("key", "secret", "https://example.test/cb", true);
    follow();
    // From here on, follows on a connected platform answer false.
    kit.setFollowAnswer(false);
    follow();
    EXPECT_TRUE(outcomes.empty());  // on the main loop
    runUntilIdle();
    // In call order: not connected, connected with the default answer, and connected after
    // setFollowAnswer(false).
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(kit.log().calls().back().args["account"], "Strido");
    // A known key gives its localized text, and an unknown key comes back unchanged.
    EXPECT_EQ(platform::ShareKit::localizedString("TEXT_FOLLOW_SUC"), "关注成功");
    EXPECT_EQ(platform::ShareKit::localizedString("TEXT_OTHER"), "TEXT_OTHER");
}

}  // namespace
