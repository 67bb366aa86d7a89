// The shell's start-up, lifecycle and lock rules; the lock is driven through
// its views (strokes on the gesture grid, taps, fingerprint answers).
#include "AppTestSupport.h"
#include "Strokes.h"
#include "account/PCCircleViewConst.h"
#include "app/LaunchView.h"
#include "app/LeftSlideViewController.h"
#include "app/VNWelcomeViewController.h"
#include "core/util/AppSettings.h"
#include "core/widgets/VNCustomAlertView.h"
#include "platform/Files.h"
#include "platform/Sandbox.h"
#include "platform/ui/Button.h"
#include "platform/ui/controls/AlertController.h"

using namespace strido;
using namespace apptest;
using nlohmann::json;

namespace {
// Returns the first view under root whose dynamic type is T, or null. The predicate tests the
// type, and the outer cast only changes the pointer's static type.
template <class T>
std::shared_ptr<T> find(ui::View& root) {
    return std::dynamic_pointer_cast<T>(root.findView([](const ui::View& v) { return dynamic_cast<const T*>(&v); }));
}
// Gathers the shown text of every view under root that shows any. A test can then look for a
// string anywhere on screen without knowing which view holds it.
std::vector<std::string> texts(ui::View& root) {
    std::vector<std::string> out;
    for (auto& v : root.findAllViews([](const ui::View& v) { return !v.displayedText().empty(); }))
        out.push_back(v->displayedText());
    return out;
}
bool contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
// A lock view is up when it is in the window and not faded out.
bool isUp(const ui::ViewPtr& v) { return v && v->window() && v->alpha() > 0; }
int prompts() { return static_cast<int>(platform::LocalAuthentication::log().calls().size()); }
}  // namespace

// With no first-start mark, the welcome screen is the root. The gesture lock waits until the start
// button builds the normal root, even though the stored record has the gesture turned on.
TEST_F(ShellTest, FirstStartShowsIntroductionAndDefersTheLock) {
    storeRecord(true, /*gesture*/ true);
    launch();
    auto window = delegate->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(std::dynamic_pointer_cast<strido::VNWelcomeViewController>(window->rootViewController()));
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("ISFIRSTJOIN"));
    EXPECT_FALSE(delegate->gestureView());
    // Launch order: analytics with its channel and logging off, the share kit, the push client.
    auto& analytics = platform::AnalyticsClient::shared();
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_FALSE(analytics.logEnabled());
    // Checks only that the channel name appears somewhere in the first analytics call's arguments,
    // not which key carries it.
    EXPECT_EQ(analytics.log().calls().front().args.dump().find("lendmoor") != std::string::npos, true);
    EXPECT_TRUE(platform::ShareKit::shared().isConnected(platform::ShareKit::Platform::WeChatTimeline));
    EXPECT_EQ(platform::PushClient::shared().registeredTypes(), 7u);
    EXPECT_EQ(server->requestsTo("/stridoApp/strido/security/income/getRate").size(), 1u);
    EXPECT_EQ(server->requestsTo("/stridoApp/strido/common/getAd").size(), 1u);
    // The launch overlay lies over everything for 2.0 s and fades over 1.5 s.
    auto overlay = delegate->launchImageView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(window->subviews().back().get(), overlay.get());
    // The overlay lasts 3.5 s in all, a 2.0 s hold plus a 1.5 s fade. At 3.4 s it is still
    // attached, and the next 0.2 s passes its end, when it leaves the window.
    advance(3.4);
    EXPECT_EQ(overlay->superview(), window.get());
    advance(0.2);
    EXPECT_EQ(overlay->superview(), nullptr);
    // The start button records the first start and builds the normal root, which applies the lock.
    auto welcome = std::static_pointer_cast<strido::VNWelcomeViewController>(window->rootViewController());
    welcome->startEnjoyBTNPress();
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("EXITS"));
    EXPECT_TRUE(std::dynamic_pointer_cast<strido::LeftSlideViewController>(window->rootViewController()));
    // The lock is built only now, on the new root, rather than during launch.
    ASSERT_TRUE(isUp(delegate->gestureView()));
    EXPECT_EQ(delegate->gestureView()->lockLabel()->text(), "验证手势密码");
    // With the overlay gone, the lock is the window's topmost subview, above the new root.
    EXPECT_EQ(window->subviews().back(), delegate->gestureView());
}

TEST_F(ShellTest, LaterStartBuildsHomeAndLocksUnderTheOverlay) {
    notFirstStart();
    storeRecord(true, /*gesture*/ false, /*touchID*/ true);
    launch();
    auto window = delegate->window();
    auto slide = std::dynamic_pointer_cast<strido::LeftSlideViewController>(window->rootViewController());
    ASSERT_TRUE(slide);
    ASSERT_TRUE(delegate->navigationVC());
    auto home = delegate->navigationVC()->viewControllers().front();
    EXPECT_EQ(home->title(), "Strido");
    // The fingerprint panel covers the app at once, under the launch overlay;
    // its prompt starts 2.1 s later.
    ASSERT_TRUE(isUp(delegate->touchIDView()));
    // The overlay is still on top, and the fingerprint panel lies just beneath it.
    EXPECT_EQ(window->subviews().back(), delegate->launchImageView());
    EXPECT_EQ(prompts(), 0);
    // 2.05 s is just short of the 2.1 s delay, and 2.15 s is just past it.
    advance(2.05);
    EXPECT_EQ(prompts(), 0);
    advance(0.1);
    EXPECT_EQ(prompts(), 1);
    EXPECT_EQ(platform::LocalAuthentication::log().calls().back().args["reason"], "请验证已有指纹");
    // A later start writes no first-start key.
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("ISFIRSTJOIN"));
    // Nothing under the panel takes a tap: the home screen's menu button is covered.
    advance(2);
    auto menu = window->findView([](const ui::View& v) { return v.accessibilityIdentifier() == "homeMenu"; });
    ASSERT_TRUE(menu);
    auto hit = window->tap(menu->convertPointToView(menu->bounds().center(), nullptr));
    EXPECT_TRUE(hit && (hit == delegate->touchIDView() || hit->isDescendantOfView(delegate->touchIDView().get())));
    EXPECT_TRUE(delegate->leftSlide()->closed());
}

// A logged-in record with neither lock turned on. A background and foreground round trip, plus 3
// s, must build no lock and ask for no prompt.
TEST_F(ShellTest, NoLockWithoutGestureOrFingerprint) {
    notFirstStart();
    storeRecord(true);
    launch();
    // The background step calls this hook. An empty one lets it run, and the missing-hook test
    // shows what happens without it.
    shellHooks().uploadHistoryStepData = [] {};
    ui::Application::shared().enterBackground();
    ui::Application::shared().enterForeground();
    advance(3);
    EXPECT_FALSE(delegate->gestureView());
    EXPECT_FALSE(delegate->touchIDView());
    EXPECT_EQ(prompts(), 0);
}

// The table puts the boundary at 1800 s: 0, 0.9 and 1799 s away keep the lock, while 1800 s locks.
// A missing background date counts as a long absence and also locks.
TEST_F(ShellTest, GraceRuleOnComingBack) {
    struct Case {
        std::optional<double> away;
        bool locks;
    } cases[] = {{0, false}, {0.9, false}, {1799, false}, {1800, true}, {std::nullopt, true}};
    notFirstStart();
    storeRecord(true, /*gesture*/ true);
    launch();
    advance(4);  // past the launch overlay
    shellHooks().uploadHistoryStepData = [] {};
    VNUserModel::shareInstance().setTimeInterval(0);  // after a failed or missing rate reply: 1800 s
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& c : cases) {
        const auto before = delegate->gestureView();
        // A wrong stroke on the lock now up spends an attempt.
        const int left = before->count();
        testenv::strokeThrough(*delegate->window(), testenv::tagCentres(*before->circleView(), "123"));
        ASSERT_EQ(before->count(), left - 1);
        ui::Application::shared().enterBackground();
        // Written after enterBackground, so it replaces the date the background step stores with a
        // chosen absence.
        if (c.away)
            defaults.setDate("EnterBackgroundDate", platform::RunLoop::main().wallTime() - *c.away);
        else
            defaults.removeObject("EnterBackgroundDate");
        ui::Application::shared().enterForeground();
        // On failure, the streamed value prints the absence in seconds, or -1 for the missing-date
        // case.
        EXPECT_EQ(delegate->gestureView() != before, c.locks) << (c.away ? *c.away : -1);
        // Coming to the foreground ends the background task every time, whether or not it locks.
        EXPECT_EQ(delegate->bgTask(), ui::kBackgroundTaskInvalid);
        // A new lock is a fresh view, fully visible with five attempts; the old one is gone.
        EXPECT_TRUE(isUp(delegate->gestureView()));
        if (c.locks) {
            EXPECT_EQ(delegate->gestureView()->count(), 5);
            EXPECT_EQ(delegate->gestureView()->lockLabel()->text(), "验证手势密码");
            EXPECT_FALSE(before->window());
        }
    }
}

// A grace time the rate reply sends that is no length of time in range is
// missing: the lock keeps its own grace of 1800 s.
TEST_F(ShellTest, AGraceTimeThatIsNoLengthOfTimeLeavesTheLockItsOwn) {
    // Every entry is malformed or out of range for a length of time: a quoted negative, a bare
    // negative, a string with trailing letters, an integer too long for any machine type, a quoted
    // NaN and 1e300.
    for (const char* grace : {R"("-5")", "-5", R"("12abc")", "123456789012345678901234567890", R"("NaN")", "1e300"}) {
        SCOPED_TRACE(grace);
        // Only pwdOutTimeInterval changes between launches. grace is pasted into the JSON raw, so
        // quoted entries arrive as strings and bare ones as numbers.
        server->replaceScript("/stridoApp/strido/security/income/getRate",
                              testsupport::Reply::raw(std::string(R"({"code":0,"desc":"","content":{"minRate":4,)") +
                                                          R"("maxRate":12,"pwdOutTimeInterval":)" + grace + "}}",
                                                      "application/json"));
        notFirstStart();
        storeRecord(true, /*gesture*/ true);
        launch();
        advance(4);  // past the launch overlay
        shellHooks().uploadHistoryStepData = [] {};
        auto& defaults = platform::UserDefaults::standard();
        // The expected boundary stays between 1799 and 1800 s, the lock's own grace, for every
        // grace value.
        for (const auto& [away, locks] : {std::pair{100.0, false}, std::pair{1799.0, false}, std::pair{1800.0, true}}) {
            const auto before = delegate->gestureView();
            ui::Application::shared().enterBackground();
            defaults.setDate("EnterBackgroundDate", platform::RunLoop::main().wallTime() - away);
            ui::Application::shared().enterForeground();
            EXPECT_EQ(delegate->gestureView() != before, locks) << "away " << away;
        }
        // Tears the app down so the next grace value is read by a fresh launch.
        ui::Application::resetShared();
        delegate.reset();
    }
}

// A logged-out record has no lock, so this test looks only at the background step: the hook runs,
// the ignore flag is cleared, the date is stored and a task starts.
TEST_F(ShellTest, BackgroundTaskEndsAfterSixtyTicksAndClearsTheIgnoreFlag) {
    notFirstStart();
    storeRecord(false);
    int uploads = 0;
    launch();
    strido::shellHooks().uploadHistoryStepData = [&] { ++uploads; };
    delegate->setIgnoreNextApplicationDidBecomeActive(true);
    ui::Application::shared().enterBackground();
    // The hook runs from queued work, so the test drains the loop before counting uploads.
    runUntilIdle();
    EXPECT_EQ(uploads, 1);
    EXPECT_FALSE(delegate->ignoreNextApplicationDidBecomeActive());
    EXPECT_TRUE(platform::UserDefaults::standard().dateForKey("EnterBackgroundDate"));
    EXPECT_NE(delegate->bgTask(), ui::kBackgroundTaskInvalid);
    // The task is still alive at 59.5 s and gone by 60.5 s. The application is left holding no
    // background task at all.
    advance(59.5);
    EXPECT_NE(delegate->bgTask(), ui::kBackgroundTaskInvalid);
    advance(1);
    EXPECT_EQ(delegate->bgTask(), ui::kBackgroundTaskInvalid);
    EXPECT_EQ(ui::Application::shared().activeBackgroundTaskCount(), 0u);
    // Termination removes the stored background date, so the next start sees no absence to
    // measure.
    ui::Application::shared().terminate();
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("EnterBackgroundDate"));
}

// The past-day upload belongs to the step work, which sets it at launch; were
// it missing, going to the background stops a debug build and is reported in
// a release build.
TEST_F(ShellTest, BackgroundWithoutThePastDayUploadFailsLoudly) {
    notFirstStart();
    storeRecord(false);
    launch();
    ASSERT_TRUE(strido::shellHooks().uploadHistoryStepData);
    // Clearing the hook after launch is the only way to reach the missing-hook path, since launch
    // sets it.
    strido::shellHooks().uploadHistoryStepData = nullptr;
#ifdef NDEBUG
    ::testing::internal::CaptureStderr();
    // In a release build, the missing hook is reported on stderr and the background step
    // continues.
    ui::Application::shared().enterBackground();
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("the shell hook uploadHistoryStepData is not set"), std::string::npos) << report;
    EXPECT_NE(delegate->bgTask(), ui::kBackgroundTaskInvalid);  // the rest of the background step goes on
#else
    // The threadsafe style re-runs the test binary for the death check, which suits a process with
    // other threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ui::Application::shared().enterBackground(), "the shell hook uploadHistoryStepData is not set");
#endif
}

TEST_F(ShellTest, BecomingActivePostsLateFromSystemNine) {
    // Before system 9.0, the step-refresh notice is posted during launch. From 9.0 it comes later:
    // it is absent at 1.49 s and present at 1.51 s, so the delay is 1.5 s. Each system gets
    // exactly one notice.
    for (const char* version : {"8.4", "9.0"}) {
        const bool late = std::string(version) == "9.0";
        // Set before launch, because launch reads the version to choose between the two branches.
        platform::Device::current().systemVersion = version;
        notFirstStart();
        storeRecord(false);
        posted.clear();
        launch();
        EXPECT_EQ(count("kNotificationRefreshUserSteps"), late ? 0 : 1) << version;
        advance(1.49);
        EXPECT_EQ(count("kNotificationRefreshUserSteps"), late ? 0 : 1) << version;
        advance(0.02);
        EXPECT_EQ(count("kNotificationRefreshUserSteps"), 1) << version;
        EXPECT_EQ(count("kNotificationAutoLogined"), 0);  // logged out: no automatic login
        ui::Application::resetShared();
    }
}

// The token expires far in the future, so without the flag, becoming active could refresh and log
// in. With the flag set, the only notice is the badge step's, and its flag is stored.
TEST_F(ShellTest, IgnoreFlagSkipsRefreshAndLoginButNotTheBadgeStep) {
    notFirstStart();
    storeRecord(true, false, false, "2099-01-01 00:00:00");
    // The home screen asks the service about unread messages when told of them.
    server->script("/stridoApp/strido/common/hasReadMessage",
                   testsupport::Reply::envelope(0, "", {{"hasReadMessage", 1}}));
    launch();
    advance(2);
    posted.clear();
    delegate->setIgnoreNextApplicationDidBecomeActive(true);
    // A nonzero badge is set before the app becomes active again.
    ui::Application::shared().setApplicationIconBadgeNumber(2);
    ui::Application::shared().resignActive();
    ui::Application::shared().becomeActive();
    advance(2);
    EXPECT_EQ(posted, std::vector<std::string>{"kInformationSetState"});
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("kInformationSetState"));
}

TEST_F(ShellTest, AutomaticLoginOutcomes) {
    using testsupport::Reply;
    struct Case {
        const char* name;
        std::string expire;
        std::optional<Reply> reply;
        size_t requests;
        std::vector<std::string> notices;
        bool loggedIn;
    } cases[] = {
        {"still valid", "2099-01-01 00:00:00", std::nullopt, 0,
         {"kNotificationRefreshUserSteps", "kNotificationAutoLogined"}, true},
        {"renewed", "2000-01-01 00:00:00",
         Reply::envelope(0, "", {{"userToken", "new"}, {"tokenExpireTime", "2099-01-01 00:00:00"}}), 1,
         {"kNotificationRefreshUserSteps", "kNotificationAutoLogined"}, true},
        {"9902", "2000-01-01 00:00:00", Reply::envelope(9902, "登录已失效"), 1,
         {"kNotificationRefreshUserSteps", "kNotificationLoginOut", "kNotificationRefreshLeftMenu"}, false},
    };
    // There are three outcomes. A valid token sends no request, and an expired one sends one
    // autoLogin request. That request can succeed with a new token, or fail with code 9902 and log
    // the user out.
    for (const auto& c : cases) {
        server->clear();
        if (c.reply) server->script("/hadrixApp/user/api/autoLogin", *c.reply);
        notFirstStart();
        storeRecord(true, false, false, c.expire);
        launch();
        advance(1.6);
        settle();
        std::vector<std::string> seen;
        // The rate-refresh notice is always dropped. The menu refresh is dropped here only when
        // logged in; for the logout case it is removed below and checked on its own.
        for (auto& n : posted)
            if (n != "kNotificationRefreshMinRateAndMaxRate" && !(n == "kNotificationRefreshLeftMenu" && c.loggedIn))
                seen.push_back(n);
        EXPECT_EQ(server->requestsTo("/hadrixApp/user/api/autoLogin").size(), c.requests) << c.name;
        // The home screen's place posts its own menu refresh; count only the shell's notices here.
        auto shellNotices = seen;
        shellNotices.erase(std::remove(shellNotices.begin(), shellNotices.end(), "kNotificationRefreshLeftMenu"),
                           shellNotices.end());
        auto expected = c.notices;
        expected.erase(std::remove(expected.begin(), expected.end(), "kNotificationRefreshLeftMenu"), expected.end());
        EXPECT_EQ(shellNotices, expected) << c.name;
        if (!c.loggedIn) {
            // A logout must post at least one menu refresh, whichever place posts it.
            EXPECT_GE(count("kNotificationRefreshLeftMenu"), 1);
        }
        EXPECT_EQ(VNUserModel::shareInstance().isLogined(), c.loggedIn) << c.name;
        posted.clear();
        ui::Application::resetShared();
    }
}

// An empty array writes no keys. A new item writes all three keys, with its id and dictionary. An
// item whose id matches the stored ADDID writes no ISSHOWADD, and a value that is not an array
// writes nothing.
TEST_F(ShellTest, AdvertisementKeys) {
    using testsupport::Reply;
    struct Case {
        json content;
        std::optional<std::string> storedId;
        bool shows;
    } cases[] = {
        {{{"advertisement", json::array()}}, std::nullopt, false},
        {{{"advertisement", json::array({{{"id", "5"}, {"imgUrl", "x"}}})}}, std::nullopt, true},
        {{{"advertisement", json::array({{{"id", "5"}}})}}, "5", false},
        {{{"advertisement", "broken"}}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto& d = platform::UserDefaults::standard();
        // Cleared on every pass, so a key left by an earlier case cannot satisfy a check.
        d.removeObject("ADDID");
        d.removeObject("ADDDIC");
        d.removeObject("ISSHOWADD");
        if (c.storedId) d.setString("ADDID", *c.storedId);
        server->clear();
        server->script("/stridoApp/strido/common/getAd", Reply::envelope(0, "", c.content));
        notFirstStart();
        storeRecord(false);
        launch();
        EXPECT_EQ(d.hasKey("ISSHOWADD"), c.shows) << c.content.dump();
        if (c.shows) {
            EXPECT_EQ(d.stringForKey("ADDID"), "5");
            EXPECT_EQ(d.object("ADDDIC")->at("imgUrl"), "x");
        }
        ui::Application::resetShared();
    }
}

TEST_F(ShellTest, FifthFailedGestureLogsOutLocallyEvenWhenTheRequestFails) {
    using testsupport::Reply;
    notFirstStart();
    storeRecord(true, /*gesture*/ true, false, "2099-01-01 00:00:00");
    // The stored pattern is 1236, and every stroke below draws 1478, so each stroke is wrong.
    ASSERT_TRUE(PCCircleViewConst::saveGestureKey(std::string("1236"), kGestureFinalSaveKey));
    launch();
    advance(4);
    auto lock = delegate->gestureView();
    ASSERT_TRUE(isUp(lock));
    delegate->navigationVC()->pushViewController(std::make_shared<ui::ViewController>(), false);
    posted.clear();
    server->script("/hadrixApp/user/api/logout", Reply::envelope(5001, "退出失败"));
    auto& window = *delegate->window();
    const std::vector<std::string> seen = {"密码错误,还可以再输入4次", "密码错误,还可以再输入3次",
                                           "密码错误,还可以再输入2次", "密码错误,还可以再输入1次",
                                           "验证次数超限,请重新登录"};
    // Each wrong stroke lowers the count by one. The fifth shows the over-limit text in place of a
    // count. advance(1.1) lets each stroke's display clear before the next one.
    for (const auto& text : seen) {
        testenv::strokeThrough(window, testenv::tagCentres(*lock->circleView(), "1478"));
        EXPECT_EQ(lock->lockLabel()->text(), text);
        advance(1.1);
    }
    // No sixth stroke counts, and one logout request goes out.
    testenv::strokeThrough(window, testenv::tagCentres(*lock->circleView(), "1478"));
    // A sixth stroke selects no circles at all.
    EXPECT_TRUE(lock->circleView()->circleSet().empty());
    settle();
    EXPECT_EQ(server->requestsTo("/hadrixApp/user/api/logout").size(), 1u);
    // Home once the gesture view has faded out.
    EXPECT_EQ(delegate->navigationVC()->viewControllers().size(), 2u);
    advance(0.3);
    EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
    EXPECT_FALSE(isUp(lock));
    EXPECT_EQ(delegate->navigationVC()->viewControllers().size(), 1u);
    EXPECT_EQ(count("kNotificationLoginOut"), 1);
    // The failed reply's desc is still shown somewhere in the window.
    EXPECT_TRUE(contains(texts(window), "退出失败"));
}

TEST_F(ShellTest, TheRightGestureUnlocksAfterWrongOnes) {
    notFirstStart();
    storeRecord(true, /*gesture*/ true, false, "2099-01-01 00:00:00");
    ASSERT_TRUE(PCCircleViewConst::saveGestureKey(std::string("14789"), kGestureFinalSaveKey));
    launch();
    advance(4);
    auto lock = delegate->gestureView();
    auto& window = *delegate->window();
    // Three short wrong strokes leave two attempts, as the label checked below shows.
    for (int i = 0; i < 3; ++i) {
        testenv::strokeThrough(window, testenv::tagCentres(*lock->circleView(), "147"));
        advance(1.1);
    }
    EXPECT_EQ(lock->lockLabel()->text(), "密码错误,还可以再输入2次");
    testenv::strokeThrough(window, testenv::tagCentres(*lock->circleView(), "14789"));
    advance(0.3);
    // The right stroke starts a 0.5 s fade. At 0.3 s the view is still attached, and by 0.6 s it
    // is gone, with the user still logged in and no logout sent.
    EXPECT_TRUE(lock->window());  // fading over 0.5 s
    advance(0.3);
    EXPECT_FALSE(lock->window());
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());
    settle();
    EXPECT_EQ(server->requestsTo("/hadrixApp/user/api/logout").size(), 0u);
}

// An item of a kind the app never writes, found in the keychain beside the
// pattern's digest, does not cost the pattern: after a long absence the lock
// takes the right one.
TEST_F(ShellTest, AForeignKeychainItemLeavesThePatternThatUnlocks) {
    notFirstStart();
    storeRecord(true, /*gesture*/ true, false, "2099-01-01 00:00:00");
    ASSERT_TRUE(PCCircleViewConst::saveGestureKey(std::string("14789"), kGestureFinalSaveKey));
    launch();
    advance(4);
    auto& window = *delegate->window();
    testenv::strokeThrough(window, testenv::tagCentres(*delegate->gestureView()->circleView(), "14789"));
    advance(0.6);
    ASSERT_FALSE(isUp(delegate->gestureView()));
    shellHooks().uploadHistoryStepData = [] {};

    ui::Application::shared().enterBackground();
    // The item is written straight into the keychain's backing file while the app is in the
    // background, so it is there when the lock that comes back checks the stroke.
    const std::string keychain = platform::Sandbox::keychainDir() + "/items.json";
    auto items = json::parse(platform::files::readFile(keychain).value_or("{}"));
    items[""]["note"] = 7;
    ASSERT_TRUE(platform::files::atomicWrite(keychain, items.dump()));
    // 4000 s is well past the 1800 s grace, so coming back builds a new lock.
    advance(4000);
    ::testing::internal::CaptureStderr();
    ui::Application::shared().enterForeground();
    auto lock = delegate->gestureView();
    ASSERT_TRUE(isUp(lock));
    testenv::strokeThrough(window, testenv::tagCentres(*lock->circleView(), "14789"));
    ::testing::internal::GetCapturedStderr();
    // The right pattern costs no attempt, and the label never shows the first wrong-stroke count.
    EXPECT_EQ(lock->count(), 5);
    EXPECT_NE(lock->lockLabel()->text(), "密码错误,还可以再输入4次");
    advance(0.6);
    EXPECT_FALSE(lock->window());
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());
}

TEST_F(ShellTest, AnAcceptedFingerprintUnlocksAndSkipsTheNextBecomingActive) {
    notFirstStart();
    storeRecord(true, false, /*touchID*/ true, "2099-01-01 00:00:00");
    launch();
    advance(4);
    auto panel = delegate->touchIDView();
    ASSERT_TRUE(isUp(panel));
    ASSERT_TRUE(platform::LocalAuthentication::isPromptShowing());
    // A cancelled prompt leaves the panel up; a tap on the fingerprint prompts again.
    platform::LocalAuthentication::scriptPromptAnswer(platform::AuthError::UserCancel);
    settle();
    EXPECT_TRUE(isUp(panel));
    EXPECT_FALSE(delegate->ignoreNextApplicationDidBecomeActive());
    delegate->window()->tapView(*panel->fingerprintImageView());
    // The launch prompt plus the one from the tap make two.
    EXPECT_EQ(prompts(), 2);
    platform::LocalAuthentication::scriptPromptAnswer(std::nullopt);
    settle();
    // An accepted fingerprint sets the ignore flag. The next resign and become-active round then
    // posts nothing at all.
    EXPECT_TRUE(delegate->ignoreNextApplicationDidBecomeActive());
    advance(0.3);
    EXPECT_FALSE(panel->window());
    posted.clear();
    ui::Application::shared().resignActive();
    ui::Application::shared().becomeActive();
    advance(2);
    EXPECT_TRUE(posted.empty());
}

TEST_F(ShellTest, OtherAccountLogsOutOnceAndRemovesTheLock) {
    struct Case {
        bool fingerprint;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        server->clear();
        notFirstStart();
        storeRecord(true, /*gesture*/ !c.fingerprint, /*touchID*/ c.fingerprint, "2099-01-01 00:00:00");
        launch();
        advance(4);
        // Wraps either typed pointer as a plain view pointer, so the same checks run for both
        // kinds of lock.
        ui::ViewPtr lock = c.fingerprint ? ui::ViewPtr(delegate->touchIDView()) : ui::ViewPtr(delegate->gestureView());
        ASSERT_TRUE(isUp(lock));
        delegate->navigationVC()->pushViewController(std::make_shared<ui::ViewController>(), false);
        posted.clear();
        auto& window = *delegate->window();
        // Tapped twice before the answer comes: still one logout.
        auto other = lock->findView([](const ui::View& v) { return v.displayedText() == "登录其他账户"; });
        ASSERT_TRUE(other);
        // The second tap comes before settle() delivers the first reply. Only one logout request
        // may result.
        window.tapView(*other);
        window.tapView(*other);
        settle();
        EXPECT_EQ(server->requestsTo("/hadrixApp/user/api/logout").size(), 1u) << c.fingerprint;
        // Home at once; the view fades out over 0.2 s.
        EXPECT_EQ(delegate->navigationVC()->viewControllers().size(), 1u);
        EXPECT_EQ(count("kNotificationLoginOut"), 1);
        EXPECT_GE(count("kNotificationRefreshLeftMenu"), 1);  // the home screen posts one too
        EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
        advance(0.3);
        EXPECT_FALSE(lock->window());
        ui::Application::resetShared();
    }
}

TEST_F(ShellTest, PushMessagesInTheAlertOverlay) {
    notFirstStart();
    storeRecord(false);
    ui::Application::shared().setApplicationIconBadgeNumber(1);
    // A push payload in the launch options puts its alert text on screen during launch.
    launch({{"UIApplicationLaunchOptionsRemoteNotificationKey", {{"aps", {{"alert", "您有新消息"}}}}}});
    auto window = delegate->window();
    EXPECT_TRUE(contains(texts(*window), "您有新消息"));
    posted.clear();
    // Its one button runs the unread-message step.
    auto alert = find<strido::VNCustomAlertView>(*window);
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->buttons().size(), 1u);
    advance(0.3);
    // The alert's single button runs the unread-message step, which stores the flag and posts its
    // notice once.
    alert->buttons().front()->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("kInformationSetState"));
    EXPECT_EQ(count("kInformationSetState"), 1);
    // In-app messages and remote notifications come the same way; URLs go to the share kit.
    platform::PushClient::shared().simulateMessage("站内信");
    runUntilIdle();
    EXPECT_TRUE(contains(texts(*window), "站内信"));
    ui::Application::shared().receiveRemoteNotification({{"aps", {{"alert", "远程"}}}});
    EXPECT_TRUE(contains(texts(*window), "远程"));
    // A WeChat return URL is the share kit's (the app is its WeChat delegate); others are not.
    EXPECT_TRUE(ui::Application::shared().handleOpenURL(AppSettings::current().wechatAppId + "://oauth?code=1"));
    runUntilIdle();
    EXPECT_FALSE(ui::Application::shared().handleOpenURL("wx123://oauth"));
    platform::PushClient::shared().simulateServerLogin("reg-1");
    runUntilIdle();
    // A server login from the push client stores its registration id on the user model.
    EXPECT_EQ(VNUserModel::shareInstance().rejistrationID(), "reg-1");
}

TEST_F(ShellTest, StepReadAccessAlertOnTheFirstRunOnly) {
    auto& health = platform::HealthStore::shared();
    health.setAuthorizationAnswer(true);
    // Removing the key makes this launch count as the first run of the step-read check.
    platform::UserDefaults::standard().removeObject("SET_READ_ACCESS");  // a first run
    notFirstStart();
    storeRecord(false);
    launch();
    auto alert = ui::AlertController::visibleAlertIn(*delegate->window());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "打开“步数”开关");
    alert->tapButtonAtIndex(0);  // 确定: read access is requested and its answer kept
    settle();
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("SET_READ_ACCESS"));
    ui::Application::resetShared();
    // Access was granted on the earlier launch, so the second launch asks again straight away and
    // shows no alert.
    launch();  // granted before: asked again at once, without the alert
    EXPECT_FALSE(ui::AlertController::visibleAlertIn(*delegate->window()));
}
