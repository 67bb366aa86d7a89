// The home screen: when today's steps are reported, the income and figures
// it shows, the refresh button, a lost login, the add menu's routes, the
// advertisement, the guide, the first-login coins and the step panel.

#include <cmath>

#include "HomeTestSupport.h"
#include "core/service/VNAccountService.h"
#include "core/store/VNUserModel.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Application.h"
#include "core/widgets/ShellNotifications.h"
#include "steps/StepsSetup.h"
#include "steps/VNHomeService.h"
#include "account/VNRejisterViewController.h"
#include "app/VNWelcomeViewController.h"
#include "core/util/StringUtils.h"
#include "platform/ui/controls/WebView.h"

using namespace hometest;

namespace {

class HomeScreenTest : public HomeTest {};

// The cases pin the edge: with interval 0, growth of 50 is not reported and 51 is; with interval
// 100, growth of 100 is not and 101 is, so the growth must go past the limit.
TEST_F(HomeScreenTest, StepsAreReportedOnlyWhenTheyGrewBeyondTheInterval) {
    launchLoggedIn();
    const struct {
        std::int32_t interval;
        double grownBy;
        bool reported;
    } cases[] = {{0, 50, false}, {0, 51, true}, {100, 100, false}, {100, 101, true}};
    double base = 1000;
    for (const auto& c : cases) {
        VNUserModel::shareInstance().setStepInterval(c.interval);
        walk(base);  // the count so far is reported or not; make it the day's reported count
        pass(0.6);
        // Storing base under today's step key makes it the day's last reported count, so the next
        // walk's growth is measured from it.
        VNSaveDataUtils::saveToUserDefaultsWithIntandKey(static_cast<long long>(base),
                                                         todayText() + "|step|13800000000");
        // Counts are taken before the second walk, so each case checks only the requests it
        // caused.
        const std::size_t reports = count(kReport), incomes = count(kIncome);
        walk(base + c.grownBy);
        pass(0.6);
        EXPECT_EQ(count(kReport) - reports, c.reported ? 1u : 0u) << c.interval << " +" << c.grownBy;
        EXPECT_EQ(count(kIncome) - incomes, 1u) << c.interval << " +" << c.grownBy;  // the figures come either way
        // Each case starts 1000 higher, so the step count keeps rising from one case to the next.
        base += 1000;
    }
    const nlohmann::json body = server->requestsTo(kReport).back().jsonBody();
    // After the loop base is 5000; the last case walked 4000 + 101 = 4101, which is the count the
    // last report must carry.
    EXPECT_EQ(body["content"][0]["steps"], std::to_string(static_cast<long>(base - 1000 + 101)));
    EXPECT_EQ(body["content"][0]["date"], todayText());
}

TEST_F(HomeScreenTest, TheIncomeReplyFillsGaugePanelAndFooter) {
    server->script(kIncome, Reply::envelope(0, "", {{"rate", 8.0}, {"income", 1.23}, {"rank", "5"},
                                                     {"balance", "1234.50"}, {"experienceMoney", 100}, {"notification", 0}}));
    launchLoggedIn();
    walk(2000);
    pass(2);
    auto h = home();
    // The gauge's daily maximum is the income from the reply, 1.23.
    EXPECT_FLOAT_EQ(h->chartView->everyDayMaxYield(), 1.23f);
    EXPECT_EQ(h->chartView->needleLabel(), "8.00%");  // the pointer has sprung to the rate
    EXPECT_FALSE(h->chartView->isSpringing());
    EXPECT_TRUE(onScreen("2000 步"));
    EXPECT_TRUE(onScreen("5 位"));
    // The balance "1234.50" is shown grouped with a space.
    EXPECT_TRUE(onScreen("1 234.50元"));
    EXPECT_TRUE(onScreen(" 体验金: 100 元"));
    EXPECT_TRUE(onScreen("账户金额："));
    EXPECT_FALSE(onScreen("登录"));

    // The trial money runs out: the service says so once.
    server->replaceScript(kIncome, Reply::envelope(0, "", {{"rate", 8.0}, {"income", 1.5}, {"rank", "5"},
                                                     {"balance", "1234.50"}, {"experienceMoney", 100}, {"notification", 1}}));
    // The refresh notification sends a second income request, whose notification flag of 1 raises
    // the alert and clears the trial money.
    platform::NotificationCenter::defaultCenter().post(kNotificationRefreshBalanceAmt);
    settleAll();
    ASSERT_TRUE(systemAlert());
    EXPECT_EQ(systemAlert()->message(), "您有一份体验金已到期。");
    EXPECT_FALSE(onScreen(" 体验金: 100 元"));
    // The stored trial amount is zeroed as well as hidden.
    EXPECT_EQ(VNUserModel::shareInstance().expAmt(), 0);
}

TEST_F(HomeScreenTest, TapsOnRefreshWithinASecondSendOneReportASecondAfterTheLast) {
    launchLoggedIn();
    walk(3000);
    pass(1);
    auto update = home()->chartView->updateBtn();
    ASSERT_TRUE(shown(*update));  // an automatic refresh shows it
    const std::size_t before = count(kReport);
    for (int i = 0; i < 3; ++i) {
        // The taps fall at 0, 0.4 and 0.8 s, each inside a second of the one before it.
        if (i > 0) advance(0.4);
        delegate->window()->tapView(*update);
    }
    // 0.95 s after the third tap nothing has been sent, because the waiting period restarts with
    // each tap.
    pass(0.95);
    EXPECT_EQ(count(kReport), before);
    pass(0.1);  // one second after the third tap
    EXPECT_EQ(count(kReport), before + 1);
    // Another second adds no report, so the three taps give only one.
    pass(1);
    EXPECT_EQ(count(kReport), before + 1);
    EXPECT_TRUE(onScreen("刷新今日收益成功"));
    EXPECT_FALSE(shown(*update));  // back only 300 s after a manual refresh
    pass(2);
    // The button comes back once 300 s have passed since the manual refresh.
    advance(300);
    EXPECT_TRUE(shown(*update));
}

TEST_F(HomeScreenTest, ALostLoginShowsTheTextLogsOutAndResetsTheFigures) {
    launchLoggedIn();
    // Code 9902 with its text is the service's reply for a lost login.
    server->replaceScript(kIncome, Reply::envelope(9902, "登录已失效，请重新登录"));
    // Clearing the list first means the count below covers only this refresh.
    posted.clear();
    platform::NotificationCenter::defaultCenter().post(kNotificationRefreshBalanceAmt);
    settleAll();
    EXPECT_TRUE(onScreen("登录已失效，请重新登录"));
    EXPECT_EQ(count("/hadrixApp/user/api/logout"), 1u);
    EXPECT_GE(std::count(posted.begin(), posted.end(), "kNotificationRefreshLeftMenu"), 1);
    EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
    auto h = home();
    // The gauge falls back to the 4 to 12 pair and a daily maximum of 0.
    EXPECT_EQ(h->chartView->minYield(), 4);
    EXPECT_EQ(h->chartView->maxYield(), 12);
    EXPECT_EQ(h->chartView->everyDayMaxYield(), 0);
    // After 4 s the toast has gone, and the footer shows the login link, rank 0 and the needle at
    // the 4.00% minimum.
    pass(4);
    EXPECT_TRUE(onScreen("登录"));
    EXPECT_TRUE(onScreen("0 位"));
    EXPECT_EQ(h->chartView->needleLabel(), "4.00%");
}

TEST_F(HomeScreenTest, AReplyToTheLastLoginsRequestIsDroppedAfterALogout) {
    launchLoggedIn();
    server->replaceScript(kIncome, Reply::envelope(9902, "登录已失效，请重新登录"));
    platform::NotificationCenter::defaultCenter().post(kNotificationRefreshBalanceAmt);  // on its way
    // The logout comes before the reply is handled, so the 9902 reply belongs to a login that has
    // ended.
    VNUserModel::clearForLogout();
    platform::NotificationCenter::defaultCenter().post(kNotificationLoginOut);
    settleAll();
    // The dropped reply shows no text and sends no second logout.
    EXPECT_FALSE(onScreen("登录已失效，请重新登录"));
    EXPECT_EQ(count("/hadrixApp/user/api/logout"), 0u);
    EXPECT_TRUE(onScreen("登录"));
}

TEST_F(HomeScreenTest, AVisitorsStepsAreShownButNeverReported) {
    launchVisitor();
    walk(5000);
    pass(2);
    EXPECT_TRUE(onScreen("5000 步"));
    // Called directly, the income request still sends nothing for a visitor.
    home()->getIncome();  // the refresh, had it been shown
    pass(2);
    EXPECT_EQ(count(kReport), 0u);
    EXPECT_EQ(count(kIncome), 0u);
}

// The registration screen opened from the footer has the home screen as its
// delegate, which takes the registration screen off without animation.
TEST_F(HomeScreenTest, TheRegistrationScreenHasTheHomeScreenAsItsDelegate) {
    launchVisitor();
    ASSERT_TRUE(tapId("footerRegister"));
    pass(1);
    auto registration = std::dynamic_pointer_cast<VNRejisterViewController>(top());
    ASSERT_TRUE(registration);
    // The delegate is compared by address with the home screen that is on the navigation stack.
    auto told = registration->delegate();
    ASSERT_TRUE(told);
    EXPECT_EQ(dynamic_cast<VNHomeViewController*>(told.get()), home().get());
    told->ChangeToUploadHeadVC();
    EXPECT_EQ(top(), home());
}

TEST_F(HomeScreenTest, TheAddMenuGoesWhereTheCardAndPayPasswordAllow) {
    launchLoggedIn();
    const struct {
        const char* bankNo;
        int verified;
        int statusCode;
        int tag;
        const char* screen;        // the title on top afterwards, or nothing
        const char* toast;         // a text shown instead
        bool statusAsked;
        std::optional<bool> easy;  // the easy-password flag afterwards (unchanged when nothing)
    } cases[] = {
        {nullptr, 0, 9103, 100, "设置支付密码", nullptr, true, true},
        {nullptr, -1, 9104, 101, "身份认证", nullptr, true, false},
        {nullptr, -1, 9105, 100, "身份认证", nullptr, true, true},
        {nullptr, 0, 1020, 100, nullptr, "网络异常，请检查您的网络设置", true, std::nullopt},
        {"6222000011112222", 0, 9104, 100, "银行卡绑定", nullptr, false, std::nullopt},
        {"6222000011112222", 1, 1020, 100, "转入", nullptr, true, std::nullopt},
        {"6222000011112222", 1, 9105, 101, "转出", nullptr, true, true},
        {nullptr, 0, 0, 102, "全部", nullptr, false, std::nullopt},
    };
    // Without a card, tags 100 and 101 ask for the pay status: 9103 opens the pay-password screen
    // and sets the easy flag, 9104 and 9105 open identity checking with the flag false or true,
    // and 1020 stays home with its text; with an unverified card, tag 100 opens card binding
    // without asking; with a verified card, the transfer screens open even on 1020; tag 102 opens
    // the details without asking.
    for (const auto& c : cases) {
        delegate->navigationVC()->popToRootViewControllerAnimated(false);
        pass(3);  // no toast left over
        auto& r = VNUserModel::shareInstance();
        r.setBankNo(c.bankNo ? std::optional<std::string>(c.bankNo) : std::nullopt);
        r.setBankVerfiy(c.verified);
        // Every case starts with the easy flag false, so before is always false.
        r.setIsEasyPassword(false);
        const bool before = r.isEasyPassword();
        // Only code 1020 carries a description, the network text that case expects as a toast.
        server->replaceScript(kPayStatus, Reply::envelope(c.statusCode, c.statusCode == 1020 ? "网络异常，请检查您的网络设置" : ""));
        const std::size_t asked = count(kPayStatus);
        home()->didSelectedMenuButtontitle(c.tag, "x");
        settleAll();
        advance(0.5);
        EXPECT_EQ(count(kPayStatus) - asked, c.statusAsked ? 1u : 0u) << c.tag << " " << c.statusCode;
        if (c.screen) {
            EXPECT_EQ(top()->title(), c.screen) << c.statusCode;
        } else {
            EXPECT_EQ(top(), home()) << c.statusCode;
        }
        if (c.toast) {
            EXPECT_TRUE(onScreen(c.toast)) << c.statusCode;
        }
        // When a case leaves the flag unchanged, value_or expects the false it started with.
        EXPECT_EQ(r.isEasyPassword(), c.easy.value_or(before)) << c.statusCode;
    }
}

TEST_F(HomeScreenTest, TheAddMenuOpensUpwardsAndClosesAfterAChoiceOrATouchOutside) {
    launchLoggedIn();
    auto menu = home()->upMenuView;
    ASSERT_TRUE(menu);
    const ui::Rect closed = menu->frame();
    ASSERT_TRUE(tapId("addMenu"));
    pass(0.5);
    EXPECT_FALSE(menu->isCollapsed());
    // The opened menu's top sits more than 3 × 47 = 141 points above its closed top, so it grows
    // upwards.
    EXPECT_LT(menu->frame().minY(), closed.minY() - 3 * 47);
    EXPECT_TRUE(onScreen("转入") && onScreen("转出") && onScreen("详情"));
    // A tap at a point outside the opened menu closes it and puts its frame back exactly as it
    // was.
    delegate->window()->tap({60, 400});  // outside the menu
    pass(0.5);
    EXPECT_TRUE(menu->isCollapsed());
    EXPECT_FALSE(onScreen("详情"));
    EXPECT_EQ(menu->frame(), closed);

    ASSERT_TRUE(tapId("addMenu"));
    pass(0.5);
    // The details button is found by its title, not by its place in the menu.
    auto details = std::find_if(menu->buttons().begin(), menu->buttons().end(),
                                [](const ui::ButtonPtr& b) { return b->currentTitle() == "详情"; });
    ASSERT_NE(details, menu->buttons().end());
    delegate->window()->tapView(**details);
    pass(1);
    EXPECT_EQ(top()->title(), "全部");
    EXPECT_TRUE(menu->isCollapsed());
}

class AdvertisementTest : public HomeTest {
protected:
    // The picture is a plain 200 × 300 PNG served by the scripted server, so the popup has
    // something to load.
    void storeAdvertisement(const std::string& url) {
        const std::string png =
            gfx::Image::draw({200, 300}, 1, [](gfx::GraphicsContext& c) { c.setFillColor(ui::Color::rgb(230, 120, 30)); c.fillRect(ui::Rect::make(0, 0, 200, 300)); })
                .pngData();
        server->script("/pictures/ad.png", Reply::raw(png, "image/png"));
        VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(
            nlohmann::json{{"id", "7"}, {"pic", server->baseURL("/pictures/ad.png")}, {"url", url}}, "ADDDIC");
        // The stored id is the same as the one the launch query returns.
        VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(nlohmann::json("YES"), "ADDID");
        VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(nlohmann::json("YES"), "ISSHOWADD");
        // The launch's own query finds the same advertisement: nothing new.
        server->script("/stridoApp/strido/common/getAd",
                       Reply::envelope(0, "", {{"advertisement", nlohmann::json::array({{{"id", "YES"}}})}}));
    }
};

TEST_F(AdvertisementTest, ShownOnceItOpensItsWebLinkAndCloses) {
    storeAdvertisement("https://act.example.com/spring");
    launchVisitor();
    ASSERT_TRUE(byId("adPopup"));
    EXPECT_TRUE(byId("adClose"));  // it came once the picture had opened
    ASSERT_TRUE(tapId("adPicture"));
    settleAll();
    EXPECT_FALSE(byId("adPopup"));
    // Tapping the picture opens exactly one address, the stored link.
    ASSERT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    EXPECT_EQ(ui::Application::shared().openedURLs()[0], "https://act.example.com/spring");
    auto show = VNSaveDataUtils::getDataFromUserDefaultsForKey("ISSHOWADD");
    // The show flag switches to "NO" after the tap, which is why the launch below shows no popup.
    EXPECT_EQ(*show, "NO");

    // The application state is reset so the second launch starts with no opened addresses.
    ui::Application::resetShared();
    launch();
    advance(2);
    settleAll();
    EXPECT_FALSE(byId("adPopup"));
}

TEST_F(AdvertisementTest, OnlyWebAddressesLeaveTheAppAndTheCloseButtonOpensNothing) {
    // For each link that is not an http or https address, including the empty one, tapping the
    // picture closes the popup and opens nothing.
    for (const char* url : {"file:///etc/passwd", "tel:10086", "javascript:alert(1)", ""}) {
        storeAdvertisement(url);
        launchVisitor();
        ASSERT_TRUE(byId("adPopup")) << url;
        ASSERT_TRUE(tapId("adPicture"));
        EXPECT_FALSE(byId("adPopup"));
        EXPECT_TRUE(ui::Application::shared().openedURLs().empty()) << url;
        ui::Application::resetShared();
    }
    // Even with a web link, the close button only closes the popup.
    storeAdvertisement("http://act.example.com/a");
    launchVisitor();
    auto popup = byId("adPopup");
    ASSERT_TRUE(popup);
    ASSERT_TRUE(tapId("adClose"));
    EXPECT_FALSE(byId("adPopup"));
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

TEST_F(AdvertisementTest, NoPictureNoPopUp) {
    storeAdvertisement("https://act.example.com/");
    // When the picture request returns 404, the popup never appears.
    server->replaceScript("/pictures/ad.png", Reply::statusOnly(404));
    launchVisitor();
    EXPECT_FALSE(byId("adPopup"));
}

TEST_F(HomeScreenTest, TheGuideShowsOnTheFirstStartAndGoesAfterItsTwoPages) {
    storeRecord(false);
    launch();
    // After 3.6 s the window's root is the welcome screen.
    advance(3.6);
    // Through the introduction to the home screen.
    auto welcome = std::dynamic_pointer_cast<VNWelcomeViewController>(delegate->window()->rootViewController());
    ASSERT_TRUE(welcome);
    welcome->startEnjoyBTNPress();
    pass(1);
    ASSERT_TRUE(byId("guide"));
    ASSERT_TRUE(tapId("guideNext"));
    pass(0.3);
    EXPECT_TRUE(byId("guide"));
    // The second page has no next button, only the done button.
    EXPECT_FALSE(byId("guideNext"));
    ASSERT_TRUE(tapId("guideDone"));
    pass(0.3);
    EXPECT_FALSE(byId("guide"));
    // The first-start flag is cleared, so the guide does not come back on a later start.
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("ISFIRSTJOIN"));
}

TEST_F(HomeScreenTest, TheFirstLoginRainsCoinsAndThenAnnouncesTheTrialMoney) {
    // The first-login flag is set for the logged-in number before launch.
    VNSaveDataUtils::saveToUserDefaultsWithBoolandKey(true, firstLoginKey("13800000000"));
    notFirstStart();
    storeRecord(true, false, false, "2099-01-01 00:00:00");
    launch();
    ASSERT_TRUE(byId("coinRain"));
    pass(1);
    // The rain is still on screen at 1 s.
    EXPECT_TRUE(byId("coinRain"));
    pass(0.6);  // the last coin started at 0.954 s and flew 0.6 s
    EXPECT_FALSE(byId("coinRain"));
    EXPECT_TRUE(onScreen("10000元体验金已入账,有效期一周"));
    // The flag is cleared, so the rain happens only once for that login.
    EXPECT_FALSE(VNSaveDataUtils::getUserDefaultsBoolForKey(firstLoginKey("13800000000")));
}

TEST_F(HomeScreenTest, ThePanelStartsAtNothingAndNoStepsLeadToTheirHelpPage) {
    launchVisitor();
    EXPECT_TRUE(onScreen("0 步"));
    EXPECT_TRUE(onScreen("0 Kcal"));
    EXPECT_TRUE(onScreen("0 位"));
    EXPECT_TRUE(onScreen("今日步数") && onScreen("燃烧热量") && onScreen("当前排名"));
    // With no steps, the step column opens the help page for that topic.
    ASSERT_TRUE(tapId("stepColumn"));
    pass(0.5);
    EXPECT_EQ(top()->title(), "帮助");
    // The help page on screen asks for the topic, escaped.
    auto webs = top()->view()->findAllViews([](const ui::View& v) { return dynamic_cast<const ui::WebView*>(&v); });
    ASSERT_FALSE(webs.empty());
    // The whole address, base, path and topic together, is escaped as one string.
    EXPECT_EQ(std::static_pointer_cast<ui::WebView>(webs.front())->request().url,
              StringUtils::escapeURL(server->baseURL("/stridoApp") + "/strido/web/help?search=步数为0"));
    delegate->navigationVC()->popToRootViewControllerAnimated(false);
    // With steps, the same column asks for the history, which needs a login.
    walk(40);
    // A visitor with steps who taps a column is sent to login, because the history needs it.
    ASSERT_TRUE(tapId("kcalColumn"));
    pass(0.5);
    EXPECT_EQ(top()->title(), "登录");
}

// Figures the service sends that are no sum or count in range never reach the
// screen: the home keeps its own (income 0, rank "0", balance "0.00", no
// trial money), and a sum in range is shown exactly.
TEST_F(HomeScreenTest, IncomeFiguresThatAreNoNumbersInRangeAreNeverShown) {
    const char* thirty = "123456789012345678901234567890";
    // The cases cover NaN, values at or past the double range, infinities, thirty digits, negative
    // values, and text that only begins like a number or is blank.
    const std::string hostile[] = {
        R"({"rate":"NaN","income":"NaN","rank":"NaN","balance":"NaN","experienceMoney":"NaN"})",
        R"({"rate":1e308,"income":1e308,"rank":1e308,"balance":1e308,"experienceMoney":1e308})",
        R"({"rate":"inf","income":"1e309","rank":"1e309","balance":"1e309","experienceMoney":"-inf"})",
        std::string(R"({"income":)") + thirty + R"(,"rank":)" + thirty + R"(,"balance":")" + thirty +
            R"(","experienceMoney":)" + thirty + "}",
        R"({"income":-5,"rank":-3,"balance":"-5.00","experienceMoney":-100})",
        R"({"income":"0x10","rank":"12abc","balance":"1 000","experienceMoney":" "})",
    };
    launchLoggedIn();
    for (const auto& content : hostile) {
        // A raw body sends each case's content exactly as written, non-numeric strings included.
        server->replaceScript(kIncome, Reply::raw(R"({"code":0,"desc":"","content":)" + content + "}",
                                                  "application/json"));
        platform::NotificationCenter::defaultCenter().post(kNotificationRefreshBalanceAmt);
        settleAll();
        EXPECT_EQ(home()->chartView->everyDayMaxYield(), 0.0f) << content;
        EXPECT_TRUE(onScreen("0 位")) << content;
        EXPECT_TRUE(onScreen("0.00元")) << content;
        EXPECT_FALSE(byId("trialMoney")) << content;
        // Every text on screen is searched for any fragment those values could leave behind if one
        // got through.
        for (const auto& text : screenTexts())
            for (const char* bad : {"NaN", "nan", "inf", "e+", "1e309", "12345678901", "-5", "-3", "-1", "0x"})
                EXPECT_EQ(text.find(bad), std::string::npos) << content << " shows " << text;
    }
    // Sums in range, up to the largest, are shown to the fen.
    server->replaceScript(kIncome, Reply::raw(R"({"code":0,"desc":"","content":{"income":"12.34","rank":"7",)"
                                              R"("balance":"999999999999.99","experienceMoney":"10000"}})",
                                              "application/json"));
    platform::NotificationCenter::defaultCenter().post(kNotificationRefreshBalanceAmt);
    settleAll();
    EXPECT_FLOAT_EQ(home()->chartView->everyDayMaxYield(), 12.34f);
    EXPECT_TRUE(onScreen("7 位"));
    EXPECT_TRUE(onScreen("999 999 999 999.99元"));
    EXPECT_TRUE(onScreen(" 体验金: 10000 元"));
}

}  // namespace

namespace {

// Rates the gauge cannot run between - a rate that is no figure in range, a
// maximum of 0, a pair a run of an older version stored as 0 and 0 - leave it
// on the default pair, with its needle where that pair puts it.
TEST_F(HomeScreenTest, RatesTheGaugeCannotRunBetweenLeaveTheDefaultPair) {
    launchLoggedIn();
    auto expectDefaultPair = [&](const std::string& what) {
        EXPECT_EQ(home()->chartView->minYield(), 4.0f) << what;
        EXPECT_EQ(home()->chartView->maxYield(), 12.0f) << what;
        // Whatever was sent, the needle's angle stays a finite number.
        EXPECT_TRUE(std::isfinite(home()->chartView->angleValue())) << what;
    };
    // Each pair has a min that is not a number, a max that is not a usable number, a max of 0, or
    // both at 0.
    const std::pair<const char*, const char*> pairs[] = {
        {"4", R"("NaN")"}, {"4", R"("1e309")"}, {R"("NaN")", "12"}, {"4", "0"},
        {"0", "0"},        {"4", "null"},       {"4", R"("12abc")"}, {"4", "123456789012345678901234567890"},
    };
    for (const auto& [min, max] : pairs) {
        const std::string content = std::string(R"({"activityNo":"1","minRate":)") + min + R"(,"maxRate":)" + max +
                                    R"(,"stepInterval":0,"pwdOutTimeInterval":3600})";
        server->replaceScript(kRate, Reply::raw(R"({"code":0,"desc":"","content":)" + content + "}", "application/json"));
        // The rate request is sent here, and its reply is applied only once settleAll has run.
        VNAccountService::getMinRateAndMaxRate();
        settleAll();
        expectDefaultPair(content);
    }
    // A usable pair is taken as sent.
    server->replaceScript(kRate, Reply::envelope(0, "", {{"activityNo", "1"}, {"minRate", "3.5"}, {"maxRate", 9}}));
    VNAccountService::getMinRateAndMaxRate();
    settleAll();
    EXPECT_EQ(home()->chartView->minYield(), 3.5f);
    EXPECT_EQ(home()->chartView->maxYield(), 9.0f);
    // A record stored by an older run with no pair.
    VNUserModel::shareInstance().setMinRate(0);
    VNUserModel::shareInstance().setMaxRate(0);
    // Stored 0 and 0 followed by the refresh notification brings back the default pair.
    platform::NotificationCenter::defaultCenter().post(VNAccountService::kNotificationRefreshMinRateAndMaxRate);
    settleAll();
    expectDefaultPair("a stored pair of 0 and 0");
}

}  // namespace
