// What the service operations do to the user record and the notices they post.

#include "ServiceTestEnv.h"
#include "core/service/VNAccountService.h"
#include "core/service/VNUserService.h"
#include "core/store/VNUserModel.h"
#include "core/util/NSDateUtils.h"
#include "platform/InFlight.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

using namespace strido;

using namespace servicetest;
using nlohmann::json;
using testsupport::Reply;

namespace {

// Builds the content object of a login or autoLogin reply. It holds the expiry text under
// tokenExpireTime, the token nested inside a userToken object, and a fixed last-login text. The
// tests read these values back from the user record.
json loginContent(const std::string& token, const std::string& expiry) {
    return {{"tokenExpireTime", expiry}, {"userToken", {{"token", token}}}, {"lastLoginTime", "2026-12-12 08:00:00"}};
}

// Formats the main run loop's wall time, moved by offsetSeconds, as "yyyy-MM-dd HH:mm:ss", which
// is the text form of the stored expiry and income time. For example, -1.0 gives a time one second
// in the past, which is what the "expired" case relies on.
std::string wallText(double offsetSeconds) {
    return NSDateUtils::stringFromDateformatter(platform::RunLoop::main().wallTime() + offsetSeconds,
                                                "yyyy-MM-dd HH:mm:ss");
}

}  // namespace

// A successful login is checked against what was saved, not against the live record. Resetting the
// shared record and reloading it shows that the token, the expiry, the last-login time and the
// reply's top-level access_token were all persisted.
TEST_F(ServiceTest, LoginFillsAndSavesTheRecordAndKeepsTheReplysTicket) {
    json reply = {{"code", 0}, {"desc", ""}, {"access_token", "AT-1"}, {"content", loginContent("tok-1", "2027-01-01 00:00:00")}};
    server->script("/hadrixApp/user/api/login", Reply::json(reply));
    Capture capture;
    VNUserService::userLoginWithMobileNopasswordcallback("13800138000", "secret1", capture.block());
    ASSERT_TRUE(await(capture));

    // reset empties the in-memory record first. Without it, the snapshot could pass on the live
    // fields even if nothing had been saved.
    VNUserModel::shareInstance().reset();
    VNUserModel::loadLoginUserInfo();  // what was saved
    const auto f = VNUserModel::shareInstance().snapshot();
    EXPECT_TRUE(f.isLogined);
    EXPECT_TRUE(f.isNeedUploadSteps);
    EXPECT_EQ(f.token, "tok-1");
    EXPECT_EQ(f.expireTime, "2027-01-01 00:00:00");
    EXPECT_EQ(f.lastLoginTime, "2026-12-12 08:00:00");
    EXPECT_EQ(f.accessToken, "AT-1");

    // A later call must send the saved access_token as its vnTicket header, so the login's ticket
    // is the one used by the requests that follow.
    Capture next;
    VNUserService::getUserInforCallBack(next.block());
    ASSERT_TRUE(await(next));
    EXPECT_EQ(server->requests().back().header("vnTicket"), "AT-1");
}

// Code 1001 is a refused login. The block still gets the reply's desc as responseContent, and the
// record must equal a default Fields, so none of the content's token or expiry is taken.
TEST_F(ServiceTest, FailedLoginStoresNothing) {
    server->script("/hadrixApp/user/api/login", Reply::envelope(1001, "密码错误", loginContent("tok", "x")));
    Capture capture;
    VNUserService::userLoginWithMobileNopasswordcallback("13800138000", "bad", capture.block());
    ASSERT_TRUE(await(capture));
    EXPECT_EQ(capture.response().responseContent, "密码错误");
    EXPECT_EQ(VNUserModel::shareInstance().snapshot(), VNUserModel::Fields{});
}

// Each case sets the record to token "old" with an expiry offset from now, then runs autoLogin
// once. It checks whether a request went out, the single answer, the token and expiry afterwards,
// and the upload-steps flag.
TEST_F(ServiceTest, AutomaticLogin) {
    struct Case {
        const char* name;
        std::optional<double> expiryOffset;  // seconds from now; none = no expiry text
        Reply reply;
        bool requested;
        bool answer;
        const char* tokenAfter;
        bool keepsExpiry;
    };
    // When the expiry is still ahead, even by one second, no request is sent and the answer is
    // true. A missing or past expiry sends a request. Among these cases, only a success whose
    // content has a string expiry and a userToken object replaces the token and expiry. A 503, a
    // non-object content, an empty object or wrong-typed fields still answer true but keep "old".
    const Case cases[] = {
        {"expiry one second ahead", 1.0, Reply::envelope(0), false, true, "old", true},
        {"no expiry", std::nullopt, Reply::envelope(0, "", loginContent("new", "2027-02-02 00:00:00")), true, true,
         "new", false},
        {"expired", -1.0, Reply::envelope(0, "", loginContent("new", "2027-02-02 00:00:00")), true, true, "new", false},
        {"service down", -60.0, Reply::statusOnly(503), true, true, "old", true},
        {"success without a result object", -1.0, Reply::envelope(0, "", "x"), true, true, "old", true},
        {"success with an empty result", -1.0, Reply::envelope(0, "", json::object()), true, true, "old", true},
        {"token fields of the wrong type", -1.0,
         Reply::envelope(0, "", {{"tokenExpireTime", 20270202}, {"userToken", "new"}}), true, true, "old", true},
    };
    for (const auto& c : cases) {
        server->clear();
        server->script("/hadrixApp/user/api/autoLogin", c.reply);
        // The update after logIn overrides the token, the upload flag and the expiry for the case.
        // The upload flag starts false, so the check below can see whether autoLogin turned it on.
        logIn("ticket");
        VNUserModel::shareInstance().update([&](VNUserModel::Fields& f) {
            f.token = "old";
            f.isNeedUploadSteps = false;
            f.expireTime = c.expiryOffset ? std::optional<std::string>(wallText(*c.expiryOffset)) : std::nullopt;
        });
        // Keeps the exact expiry text written for this case, so the keepsExpiry cases compare
        // against that value, including nullopt in the "no expiry" case.
        const auto expiryBefore = VNUserModel::shareInstance().expireTime();
        std::vector<bool> answers;
        VNUserService::autoLoginOfUpdateTokenWithBlock([&](bool ok) { answers.push_back(ok); });
        // Waits up to 5 seconds of run-loop time for the first answer. The exact vector comparison
        // that follows then shows the block ran only once.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !answers.empty(); }, 5)) << c.name;
        EXPECT_EQ(answers, std::vector<bool>{c.answer}) << c.name;
        EXPECT_EQ(server->requestCount(), c.requested ? 1u : 0u) << c.name;
        const auto f = VNUserModel::shareInstance().snapshot();
        EXPECT_EQ(f.token, c.tokenAfter) << c.name;
        // Cases that replace the token also take the expiry from the reply content, "2027-02-02
        // 00:00:00". The other cases must still hold the text they started with.
        EXPECT_EQ(f.expireTime, c.keepsExpiry ? expiryBefore : std::optional<std::string>("2027-02-02 00:00:00"))
            << c.name;
        EXPECT_TRUE(f.isLogined) << c.name;
        // The upload flag is expected on only when the answer is true and the case's reply has
        // status 200. So the 503 case answers true yet leaves the flag off.
        EXPECT_EQ(f.isNeedUploadSteps, c.answer && (c.reply.status == 200)) << c.name;
        if (c.requested) {
            // The autoLogin body sends the token held before the call, so it must be "old" even in
            // cases where the reply then replaced it.
            const auto body = server->requests().at(0).jsonBody();
            EXPECT_EQ(body["phone"], "13800138000");
            EXPECT_EQ(body["userToken"], "old");
        }
    }
}

// Code 9902 makes autoLogin answer false and then log out. The logout request goes out once, and
// the saved step history key is removed.
TEST_F(ServiceTest, AutomaticLoginAnswered9902LogsOut) {
    server->script("/hadrixApp/user/api/autoLogin", Reply::envelope(9902, "登录已失效"));
    logIn("ticket");
    // A stored step history gives the logout something to clear, so its absence afterwards shows
    // the logout's cleanup ran.
    platform::UserDefaults::standard().setObject("kHistoryStepData", json::array({1}));
    std::vector<bool> answers;
    bool loggedInAtAnswer = false;
    VNUserService::autoLoginOfUpdateTokenWithBlock([&](bool ok) {
        answers.push_back(ok);
        loggedInAtAnswer = VNUserModel::shareInstance().isLogined();
    });
    // The wait needs both the answer and the logged-out state, because the block runs while the
    // user is still logged in and the logout finishes later.
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return !answers.empty() && !VNUserModel::shareInstance().isLogined(); }, 5));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(loggedInAtAnswer);  // the answer comes before the logout's reply
    EXPECT_EQ(server->requestsTo("/hadrixApp/user/api/logout").size(), 1u);
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("kHistoryStepData"));
}

// With no logged-in record, autoLogin neither sends a request nor calls its block. pumpFor gives
// any queued work 0.1 s to show up.
TEST_F(ServiceTest, AutomaticLoginWhileLoggedOutDoesNothing) {
    int answers = 0;
    VNUserService::autoLoginOfUpdateTokenWithBlock([&](bool) { ++answers; });
    pumpFor(0.1);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(server->requestCount(), 0u);
}

// Logout is tried against a success, a refusal code, a 500 and a dropped connection. In each of
// them, the record is already logged out when the block runs, and the step history is gone.
TEST_F(ServiceTest, LogoutClearsTheRecordWhateverTheAnswer) {
    const Reply replies[] = {Reply::envelope(0), Reply::envelope(7, "失败"), Reply::statusOnly(500), Reply::drop()};
    for (const auto& reply : replies) {
        server->clear();
        server->setDefault(reply);
        logIn("ticket");
        platform::UserDefaults::standard().setObject("kHistoryStepData", json::array({1}));
        bool loggedInAtBlock = true;
        Capture capture;
        auto block = capture.block();
        // The wrapper reads isLogined inside the block, so the test checks order: the record is
        // cleared before the caller is answered, not after.
        VNUserService::userLoginOutWithCallBack([&, block](const VNResponse& r) {
            loggedInAtBlock = VNUserModel::shareInstance().isLogined();
            block(r);
        });
        ASSERT_TRUE(await(capture));
        EXPECT_FALSE(loggedInAtBlock);
        EXPECT_FALSE(platform::UserDefaults::standard().hasKey("kHistoryStepData"));
    }
}

// Both replies must be stored before their blocks run. Each wrapper takes a snapshot at call time,
// so a store made after the block would fail the checks.
TEST_F(ServiceTest, UserInfoAndIncomeAreStoredBeforeTheBlockRuns) {
    logIn("ticket");
    server->script("/stridoApp/strido/userInfo/baseInfo",
                   Reply::envelope(0, "", {{"phone", "13900139000"}, {"headUrl", "http://h/1.jpg"}, {"name", "张三"},
                                           {"nickName", "小张"}, {"bankNo", "6222***445"}, {"bankName", "工商银行"},
                                           {"idNo", "1101**34"}, {"issueBank", "3"}, {"bankVerfiy", 1}}));
    // The income fields come in mixed types: the rate as text, income and rank as numbers, the
    // balance kept as the text sent, and experienceMoney as text read into a float.
    server->script("/stridoApp/strido/security/income/getIncome",
                   Reply::envelope(0, "", {{"rate", "6.5"}, {"income", 0.12}, {"rank", 17}, {"balance", "100.50"},
                                           {"experienceMoney", "88"}}));
    VNUserModel::Fields atInfo, atIncome;
    Capture info, income;
    auto infoBlock = info.block();
    auto incomeBlock = income.block();
    VNUserService::getUserInforCallBack([&, infoBlock](const VNResponse& r) {
        atInfo = VNUserModel::shareInstance().snapshot();
        infoBlock(r);
    });
    VNAccountService::getIncomeWithCallback([&, incomeBlock](const VNResponse& r) {
        atIncome = VNUserModel::shareInstance().snapshot();
        incomeBlock(r);
    });
    // Both calls are under way at once, and the wait ends only when both captures hold a reply.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !info.got->empty() && !income.got->empty(); }, 5));
    EXPECT_EQ(atInfo.mobileNo, "13900139000");
    EXPECT_EQ(atInfo.headUrl, "http://h/1.jpg");
    EXPECT_EQ(atInfo.userName, "张三");
    EXPECT_EQ(atInfo.nickName, "小张");
    EXPECT_EQ(atInfo.bankNo, "6222***445");
    EXPECT_EQ(atInfo.bankName, "工商银行");
    EXPECT_EQ(atInfo.idNo, "1101**34");
    // issueBank arrives as the text "3" and is stored as the integer 3.
    EXPECT_EQ(atInfo.issueBank, 3);
    EXPECT_EQ(atInfo.bankVerfiy, 1);
    EXPECT_FLOAT_EQ(atIncome.currRate, 6.5f);
    EXPECT_FLOAT_EQ(atIncome.currIncome, 0.12f);
    EXPECT_EQ(atIncome.currRank, "17");
    EXPECT_EQ(atIncome.balanceAmt, "100.50");
    EXPECT_FLOAT_EQ(atIncome.expAmt, 88.f);
    // The income store also stamps lastComputingIncomeTime with the current wall time to the
    // second, in the format wallText produces.
    EXPECT_EQ(atIncome.lastComputingIncomeTime, wallText(0));
}

// A success whose content is null, a string, an array or a number still reports isSuccess. The
// record must equal the snapshot taken just before, so the nickName and bankVerfiy set above
// survive.
TEST_F(ServiceTest, UserInfoWithoutAProfileObjectLeavesTheRecordAlone) {
    const json contents[] = {nullptr, "x", json::array({1}), 7};
    for (const auto& content : contents) {
        server->clear();
        server->setDefault(Reply::envelope(0, "", content));
        logIn("ticket");
        VNUserModel::shareInstance().update([](VNUserModel::Fields& f) {
            f.nickName = "小张";
            f.bankVerfiy = 1;
        });
        const auto before = VNUserModel::shareInstance().snapshot();
        Capture capture;
        VNUserService::getUserInforCallBack(capture.block());
        ASSERT_TRUE(await(capture)) << content;
        EXPECT_TRUE(capture.response().isSuccess) << content;
        EXPECT_EQ(VNUserModel::shareInstance().snapshot(), before) << content;
    }
}

// Each case resets the record, runs getMinRateAndMaxRate and waits for the rate notice. It then
// checks the notices in order, the stored min and max rates, the step interval, the grace time and
// the activity number.
TEST_F(ServiceTest, RateQueryStoresSettingsOrDefaultsAndPostsItsNotices) {
    struct Case {
        std::string name;
        Reply reply;
        float minRate, maxRate;
        int stepInterval;
        float grace;
        const char* activityNo;
        std::vector<std::string> notices;
        bool timesOut = false;  // no answer within the call's 10 s
    };
    // The good settings mix text and numbers: minRate and stepInterval are sent as text, while
    // maxRate and pwdOutTimeInterval are sent as numbers.
    const json settings = {{"activityNo", "A7"}, {"minRate", "3.5"}, {"maxRate", 9}, {"stepInterval", "80"},
                           {"pwdOutTimeInterval", 600}};
    json recommended = settings;
    // recommendStatus "1" adds a left-menu notice, which is posted before the rate notice.
    recommended["recommendStatus"] = "1";
    // A refusal or a timeout stores the defaults: rates 4 and 12, step interval 50, grace 3600 and
    // activity "0". Every case still posts the rate notice.
    const Case cases[] = {
        {"settings", Reply::envelope(0, "", settings), 3.5f, 9.f, 80, 600.f, "A7",
         {"kNotificationRefreshMinRateAndMaxRate"}},
        {"recommended", Reply::envelope(0, "", recommended), 3.5f, 9.f, 80, 600.f, "A7",
         {"kNotificationRefreshLeftMenu", "kNotificationRefreshMinRateAndMaxRate"}},
        {"refused", Reply::envelope(5, "no"), 4.f, 12.f, 50, 3600.f, "0", {"kNotificationRefreshMinRateAndMaxRate"}},
        {"no network", Reply::envelope(0).after(30), 4.f, 12.f, 50, 3600.f, "0",
         {"kNotificationRefreshMinRateAndMaxRate"}, true},
    };
    // Rates and grace times that are no figures in range: the default pair of
    // rates, and no grace time (0, which the lock reads as its own default).
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Each pair is tried twice. As maxRate with grace, the bad maxRate falls back to the default
    // pair 4 and 12, and the bad grace gives 0. As minRate alone, the grace stays 600 and the step
    // interval and activity are kept.
    const std::pair<json, json> hostile[] = {
        {"NaN", "-5"},
        {"1e309", "12abc"},
        {nullptr, "123456789012345678901234567890"},
        {"12%", json::parse("1e29")},
        {-1, "inf"},
        {"0", nullptr},  // a maximum of 0 leaves the gauge nothing to run over
    };
    for (const auto& [rate, grace] : hostile) {
        json bad = settings;
        bad["maxRate"] = rate;
        bad["pwdOutTimeInterval"] = grace;
        all.push_back({"maxRate " + rate.dump() + ", grace " + grace.dump(), Reply::envelope(0, "", bad), 4.f, 12.f,
                       80, 0.f, "A7",
                       {"kNotificationRefreshMinRateAndMaxRate"}});
        bad = settings;
        bad["minRate"] = rate;
        // A minRate of "0" is a valid figure, so it is kept together with the sent maxRate 9.
        // Every other bad minRate gives the default pair 4 and 12, so one bad rate replaces both.
        all.push_back({"minRate " + rate.dump(), Reply::envelope(0, "", bad), rate == "0" ? 0.f : 4.f, rate == "0" ? 9.f : 12.f,
                       80, 600.f, "A7", {"kNotificationRefreshMinRateAndMaxRate"}});
    }
    for (const auto& c : all) {
        server->clear();
        server->setDefault(c.reply);
        // reset clears the previous case's stored values, so a failing case cannot match its
        // defaults from leftovers.
        VNUserModel::shareInstance().reset();
        std::vector<std::string> notices;
        auto& center = platform::NotificationCenter::defaultCenter();
        center.removeAll();
        for (const char* name : {"kNotificationRefreshLeftMenu", "kNotificationRefreshMinRateAndMaxRate"}) {
            center.addObserver(this, name, [&](const platform::Notification& n) { notices.push_back(n.name); });
        }
        VNAccountService::getMinRateAndMaxRate();
        // awaitRequests makes sure the request reached the server. advance then moves the loop's
        // time past the call's 10 s, so the call fails while the 30 s reply is still pending.
        if (c.timesOut) {
            // Under way at the server; the phone's time runs past the call's 10 s.
            ASSERT_TRUE(awaitRequests(1)) << c.name;
            platform::RunLoop::main().advance(10.5);
        }
        // The wait stops on the rate notice because it is posted last. The left-menu notice, when
        // there is one, comes before it.
        ASSERT_TRUE(platform::RunLoop::main().runUntil(
            [&] { return !notices.empty() && notices.back() == "kNotificationRefreshMinRateAndMaxRate"; }, 5))
            << c.name;
        const auto f = VNUserModel::shareInstance().snapshot();
        EXPECT_EQ(notices, c.notices) << c.name;
        EXPECT_FLOAT_EQ(f.minRate, c.minRate) << c.name;
        EXPECT_FLOAT_EQ(f.maxRate, c.maxRate) << c.name;
        EXPECT_EQ(f.stepInterval, c.stepInterval) << c.name;
        EXPECT_FLOAT_EQ(f.timeInterval, c.grace) << c.name;
        EXPECT_EQ(f.activityNo, c.activityNo) << c.name;
    }
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// The older query is held at the server while the newer one fails at once for lack of network. The
// newer failure stores the defaults and posts the notice. When the held reply is released it must
// change nothing: there is still one request, one notice, and activity "0" with rates 4 and 12 and
// interval 50.
TEST_F(ServiceTest, AnOlderRateReplyNeverOverridesTheNewestQuerys) {
    const std::string path = "/stridoApp/strido/security/income/getRate";
    const json settings = {{"activityNo", "A7"}, {"minRate", "6"}, {"maxRate", 9}, {"stepInterval", "80"},
                           {"pwdOutTimeInterval", 600}};
    // heldAs keeps the reply back until release is called, so the test decides when it lands.
    server->script(path, Reply::envelope(0, "", settings).heldAs("older"));
    std::vector<std::string> notices;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, "kNotificationRefreshMinRateAndMaxRate",
                       [&](const platform::Notification& n) { notices.push_back(n.name); });
    auto& loop = platform::RunLoop::main();
    VNAccountService::getMinRateAndMaxRate();
    ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("older") == 1; }, 5));
    // The network goes off for a moment: the newer query fails at once, before
    // the older one's answer lands.
    platform::Reachability::setReachable(false);
    // With the network off, this query sends no request, which is why only one request is counted
    // on the path.
    VNAccountService::getMinRateAndMaxRate();
    platform::Reachability::setReachable(true);
    ASSERT_TRUE(loop.runUntil([&] { return notices.size() == 1; }, 5)) << notices.size();
    server->release("older");
    // Waits up to 10 s for in-flight work, so the released reply is fully handled before the
    // checks.
    ASSERT_TRUE(platform::InFlight::settle(10));
    EXPECT_EQ(server->requestsTo(path).size(), 1u);
    EXPECT_EQ(notices.size(), 1u);
    const auto f = VNUserModel::shareInstance().snapshot();
    EXPECT_EQ(f.activityNo, "0");
    EXPECT_FLOAT_EQ(f.minRate, 4.f);
    EXPECT_FLOAT_EQ(f.maxRate, 12.f);
    EXPECT_EQ(f.stepInterval, 50);
    center.removeObserver(this);
}

// The unread flag starts at a given value. On success it becomes true only for hasReadMessage 1,
// while "0" or a missing key set it false. A failed reply leaves the start value whatever its
// content holds.
TEST_F(ServiceTest, ReadStatusSetsTheUnreadFlagOnlyOnSuccess) {
    struct Case {
        Reply reply;
        bool before, after;
    };
    const Case cases[] = {
        {Reply::envelope(0, "", {{"hasReadMessage", 1}}), false, true},
        {Reply::envelope(0, "", {{"hasReadMessage", "0"}}), true, false},
        {Reply::envelope(0, "", {{"other", 1}}), true, false},
        {Reply::envelope(4, "x", {{"hasReadMessage", 1}}), false, false},
        {Reply::envelope(4, "x"), true, true},
    };
    for (const auto& c : cases) {
        server->clear();
        server->setDefault(c.reply);
        platform::UserDefaults::standard().setBool("kInformationSetState", c.before);
        Capture capture;
        VNAccountService::getReadStatusCallback(capture.block());
        ASSERT_TRUE(await(capture));
        EXPECT_EQ(platform::UserDefaults::standard().boolForKey("kInformationSetState"), c.after);
    }
}
