/*
 * Drives the real left slide menu through the launched shell, with taps and drags made on the
 * window at set screen sizes. The fixture's `start` sizes the device, stores a record, launches,
 * and waits out the overlay. It then takes the slide controller and its menu. Tests check the
 * open/close thresholds, rows per login state and recommend status, row geometry, entry actions
 * and the invitation gate reached through `shellHooks`. Looping tests call
 * `Application::resetShared` after each case so the next `start` launches afresh.
 */
#include <algorithm>

#include "steps/VNHistoryViewController.h"
#include "AppTestSupport.h"
#include "core/service/VNResponse.h"
#include "app/LeftSlideViewController.h"
#include "app/VNLeftMenuController.h"
#include "core/widgets/VNHtml5ViewController.h"
#include "core/widgets/VNProgress.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/controls/TableView.h"
#include "usercentre/VNHelpViewController.h"
#include "usercentre/VNInviteRuleViewControllers.h"
#include "usercentre/VNinviteViewController.h"

using namespace strido;

using namespace apptest;

namespace {
// Gathers the text of every view under `root` that displays some text; used to find a toast among
// everything shown.
std::vector<std::string> texts(ui::View& root) {
    std::vector<std::string> out;
    for (auto& v : root.findAllViews([](const ui::View& v) { return !v.displayedText().empty(); }))
        out.push_back(v->displayedText());
    return out;
}
}  // namespace

class SlideMenuTest : public ShellTest {
protected:
    // The device size is set before `launch()` so the shell lays itself out for it. The record's
    // expiry is far in the future.
    void start(double width, double height, bool logged = false) {
        auto& d = platform::Device::current();
        d.screenWidth = width;
        d.screenHeight = height;
        notFirstStart();
        storeRecord(logged, false, false, "2099-01-01 00:00:00");
        launch();
        advance(4);  // the overlay has gone
        slide = delegate->leftSlide();
        // Cast unchecked: the tests rely on the slide's left controller being the menu controller.
        menu = std::static_pointer_cast<strido::VNLeftMenuController>(slide->leftVC());
    }
    // The navigation controller's view; its frame x shows how far the main screen has slid.
    ui::View& mainView() { return *delegate->navigationVC()->view(); }
    std::shared_ptr<strido::LeftSlideViewController> slide;
    std::shared_ptr<strido::VNLeftMenuController> menu;
};

TEST_F(SlideMenuTest, DragThresholdsOn320And375PointScreens) {
    struct Case {
        double width, height, threshold;
    } cases[] = {{320, 568, 80.5}, {375, 667, 108}};
    for (const auto& c : cases) {
        start(c.width, c.height);
        auto window = delegate->window();
        // The open position leaves a 53-pt strip visible: 322 on a 375-pt screen, 267 on a 320-pt
        // screen.
        const double R = c.width - 53;
        // Four points either side of the threshold, for example 104 and 112 on a 375-pt screen, so
        // only the second opens.
        for (double moved : {c.threshold - 4, c.threshold + 4}) {
            // Opening: the main screen moves 0.7 pt per finger point.
            const double finger = moved / 0.7;
            // A 10-step drag over 0.2 s starting at x 20; the 0.3 s advance below lets the snap
            // animation finish.
            window->drag({20, 300}, {20 + finger, 300}, 10, 0.2);
            advance(0.3);
            const bool opened = moved > c.threshold;
            EXPECT_EQ(slide->closed(), !opened) << c.width << " " << moved;
            EXPECT_DOUBLE_EQ(mainView().frame().x(), opened ? R : 0) << c.width << " " << moved;
            if (opened) {
                EXPECT_EQ(slide->contentView()->alpha(), 0);
                // Closing back by a leftward drag beyond the threshold.
                window->drag({R + 20, 300}, {R + 20 - (c.threshold + 4) / 0.7, 300}, 10, 0.2);
                advance(0.3);
                EXPECT_TRUE(slide->closed());
                EXPECT_DOUBLE_EQ(mainView().frame().x(), 0);
            }
        }
        // Resets the application so the next case's `start` launches a new shell at the next size.
        ui::Application::resetShared();
    }
}

// A 200-pt drag moves the screen 140 pt, beyond the 108-pt threshold, so the menu opens and the
// strip's tap gesture is installed. Closing removes that gesture again. With another screen
// pushed, the same drag leaves the menu closed.
TEST_F(SlideMenuTest, TapOnTheStripClosesAndPushedScreensStopTheDrag) {
    start(375, 667);
    auto window = delegate->window();
    window->drag({20, 300}, {20 + 200, 300}, 10, 0.2);
    advance(0.3);
    ASSERT_FALSE(slide->closed());
    EXPECT_TRUE(slide->sideslipTapGes());
    // On a 375-pt screen the open strip spans x 322–375, so x 360 falls on it.
    window->tap({360, 400});  // the visible 53-pt strip
    advance(0.3);
    EXPECT_TRUE(slide->closed());
    EXPECT_FALSE(slide->sideslipTapGes());
    // Another screen on top: the drag does nothing.
    delegate->navigationVC()->pushViewController(std::make_shared<strido::VNPlaceholderViewController>("X", "X"), false);
    advance(0.5);
    window->drag({20, 300}, {300, 300}, 10, 0.2);
    advance(0.3);
    EXPECT_TRUE(slide->closed());
    EXPECT_DOUBLE_EQ(mainView().frame().x(), 0);
}

// The recommend status as set on the user model decides the last row. The number 1 and the texts
// "1", " 1" and "1.0" count. 1e300, 1.5, "1abc", an 11-digit text, null and "abc" don't. With no
// nickname set, the name field shows "Stridoer" when logged in and "未登录" when logged out.
TEST_F(SlideMenuTest, EntriesForBothLoginStates) {
    using V = std::vector<std::string>;
    struct Case {
        bool logged;
        nlohmann::json recommend;
        V titles;
        std::string name;
    } cases[] = {
        {false, 0, {"活动中心", "帮助中心", "关于我们"}, "未登录"},
        {false, 1, {"活动中心", "帮助中心", "关于我们", "友情推荐"}, "未登录"},
        {true, 1, {"我的Strido", "活动中心", "帮助中心", "关于我们", "邀请好友", "分享", "友情推荐"}, "Stridoer"},
        // The status as the rate reply may send it: a text counts, a figure out of range is none.
        {false, "1", {"活动中心", "帮助中心", "关于我们", "友情推荐"}, "未登录"},
        {true, 1e300, {"我的Strido", "活动中心", "帮助中心", "关于我们", "邀请好友", "分享"}, "Stridoer"},
        {false, " 1", {"活动中心", "帮助中心", "关于我们", "友情推荐"}, "未登录"},
        {false, "1.0", {"活动中心", "帮助中心", "关于我们", "友情推荐"}, "未登录"},
        // A status is a whole number: a text with more after it or a fraction is none.
        {false, "1abc", {"活动中心", "帮助中心", "关于我们"}, "未登录"},
        {false, 1.5, {"活动中心", "帮助中心", "关于我们"}, "未登录"},
        {false, "99999999999", {"活动中心", "帮助中心", "关于我们"}, "未登录"},
        {false, nullptr, {"活动中心", "帮助中心", "关于我们"}, "未登录"},
        {false, "abc", {"活动中心", "帮助中心", "关于我们"}, "未登录"},
    };
    for (const auto& c : cases) {
        start(375, 667, c.logged);
        // The status is changed after launch; the refresh notification rebuilds the menu, and
        // `settle` waits until that work is done.
        VNUserModel::shareInstance().setRecommendStatue(c.recommend);
        platform::NotificationCenter::defaultCenter().post("kNotificationRefreshLeftMenu");
        settle();
        auto view = menu->leftMenuView();
        EXPECT_EQ(view->titleArray(), c.titles);
        EXPECT_EQ(view->leftMenuTableView()->numberOfRowsInSection(0), static_cast<int>(c.titles.size()));
        // Lays the table out so `visibleCells` holds the rows about to be checked.
        view->leftMenuTableView()->layoutIfNeeded();
        EXPECT_EQ(view->nameTextField()->text(), c.name);
        // The badge sits on the invitation row only.
        int badges = 0;
        for (auto& cell : view->leftMenuTableView()->visibleCells()) {
            bool hasBadge = cell->viewWithTag(strido::VNLeftMenuView::kBadgeTag) != nullptr;
            badges += hasBadge;
            EXPECT_EQ(hasBadge, cell->textLabel().text() == "邀请好友") << cell->textLabel().text();
        }
        // Logged out there is no invite row, so no badge.
        EXPECT_EQ(badges, c.logged ? 1 : 0);
        ui::Application::resetShared();
    }
}

// The menu's rows as the user sees them on each screen: the small height
// class (the 3.5-inch phone too) takes the short rows under the taller head.
TEST_F(SlideMenuTest, RowsFollowTheScreensHeightClass) {
    // For heights 480 and 568 the first row sits at 20 + height/2.5, for example 20 + 227.2 =
    // 247.2, with 40-pt rows and the badge 12 pt down. For 667 it sits at 20 + 667/3, about 242.3,
    // with 50-pt rows and the badge 17 pt down.
    struct Case {
        double width, height;
        double firstRowTop, rowHeight, badgeTop;  // in the menu; the badge in its row
    } cases[] = {
        {320, 480, 20 + 480 / 2.5, 40, 12},
        {320, 568, 20 + 568 / 2.5, 40, 12},
        {375, 667, 20 + 667 / 3.0, 50, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        start(c.width, c.height, true);
        auto view = menu->leftMenuView();
        auto table = view->leftMenuTableView();
        table->layoutIfNeeded();
        std::vector<ui::Rect> rows;
        std::vector<double> badgeTops;
        for (auto& cell : table->visibleCells()) {
            // Row frames are converted into the menu view's coordinates, so they can be compared
            // with `firstRowTop`.
            rows.push_back(cell->convertRectToView(cell->bounds(), view.get()));
            if (auto badge = cell->viewWithTag(strido::VNLeftMenuView::kBadgeTag))
                badgeTops.push_back(badge->convertRectToView(badge->bounds(), cell.get()).y());
        }
        // Sorted by top, so the check does not depend on the order `visibleCells` returns.
        std::sort(rows.begin(), rows.end(), [](const ui::Rect& a, const ui::Rect& b) { return a.y() < b.y(); });
        ASSERT_GE(rows.size(), 3u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The expected tops come from divisions, so they are compared within 1e-6.
            EXPECT_NEAR(rows[i].y(), c.firstRowTop + static_cast<double>(i) * c.rowHeight, 1e-6) << "row " << i;
            EXPECT_DOUBLE_EQ(rows[i].height(), c.rowHeight) << "row " << i;
        }
        // Logged in, exactly one badge appears, at the expected offset within its row.
        EXPECT_EQ(badgeTops, std::vector<double>{c.badgeTop});
        ui::Application::resetShared();
    }
}

// Logged in, row 2 is "帮助中心" and row 4 is "邀请好友". Tapping an entry closes the menu before the page
// is pushed.
TEST_F(SlideMenuTest, EntryActionsCloseTheMenuAndPush) {
    start(375, 667, true);
    VNUserModel::shareInstance().setNickName(std::string("小明"));
    slide->openLeftView();
    advance(0.3);
    auto table = menu->leftMenuView()->leftMenuTableView();
    table->tapRowAtIndexPath(ui::IndexPath::forRow(2, 0));  // 帮助中心
    advance(1);
    EXPECT_TRUE(slide->closed());
    auto top = delegate->navigationVC()->topViewController();
    auto page = std::dynamic_pointer_cast<strido::VNHelpViewController>(top);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "帮助");
    EXPECT_NE(page->webUrl.find("/strido/web/help"), std::string::npos);
    // No ID number: the invitation gate opens rule page A without a request.
    delegate->navigationVC()->popToRootViewControllerAnimated(false);
    int queries = 0;
    long long total = 0;
    // Stands in for the invite-total query. It answers at once with `total` and counts each call,
    // so the gate's choice can be read straight after the tap.
    strido::shellHooks().queryForInviteSum = [&](std::function<void(const VNResponse&)> reply) {
        ++queries;
        VNResponse r;
        r.isSuccess = true;
        r.result = nlohmann::json{{"totalValidInvite", total}};
        reply(r);
    };
    auto topScreen = [&] {
        auto s = delegate->navigationVC()->topViewController();
        if (std::dynamic_pointer_cast<strido::VNInviteRuleAViewController>(s)) return std::string("VNInviteRuleAViewController");
        if (std::dynamic_pointer_cast<strido::VNInviteRuleBViewController>(s)) return std::string("VNInviteRuleBViewController");
        if (std::dynamic_pointer_cast<strido::VNinviteViewController>(s)) return std::string("VNinviteViewController");
        return std::string();
    };
    // The user has no ID number here, so rule page A opens and the hook is never called.
    table->tapRowAtIndexPath(ui::IndexPath::forRow(4, 0));
    advance(1);
    EXPECT_EQ(topScreen(), "VNInviteRuleAViewController");
    EXPECT_EQ(queries, 0);
    // With an ID number the totals decide: none yet -> rule page B, some -> the friends list.
    VNUserModel::shareInstance().setIdNo(std::string("110101199001011234"));
    // With an ID number each tap queries once: a total of 0 leads to rule page B, and 3 leads to
    // the friends list. That makes two queries in all.
    for (auto [sum, screen] : {std::pair{0LL, "VNInviteRuleBViewController"}, {3LL, "VNinviteViewController"}}) {
        total = sum;
        delegate->navigationVC()->popToRootViewControllerAnimated(false);
        table->tapRowAtIndexPath(ui::IndexPath::forRow(4, 0));
        advance(1);
        EXPECT_EQ(topScreen(), screen);
    }
    EXPECT_EQ(queries, 2);
}

// The invitation totals query belongs to the user-centre work; until it is
// set, the gate stops a debug build and is reported in a release build.
TEST_F(SlideMenuTest, InvitationGateWithoutItsQueryFailsLoudly) {
    // With the hook unset, a release build writes the report to stderr, pushes nothing and leaves
    // no progress view. A debug build dies with the same message.
    start(375, 667, true);
    strido::shellHooks().queryForInviteSum = nullptr;  // as if the invitation service were not in the app
    VNUserModel::shareInstance().setIdNo(std::string("110101199001011234"));
    auto table = menu->leftMenuView()->leftMenuTableView();
    auto home = delegate->navigationVC()->topViewController();
#ifdef NDEBUG
    ::testing::internal::CaptureStderr();
    table->tapRowAtIndexPath(ui::IndexPath::forRow(4, 0));
    advance(1);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("the shell hook queryForInviteSum is not set"), std::string::npos) << report;
    EXPECT_EQ(delegate->navigationVC()->topViewController(), home);  // nothing pushed, no progress left over
    EXPECT_EQ(strido::progress::count(delegate->window()), 0);
#else
    // The "threadsafe" style runs the death test in a freshly started copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(table->tapRowAtIndexPath(ui::IndexPath::forRow(4, 0)), "the shell hook queryForInviteSum is not set");
#endif
}

// Nothing in the menu sends these; they still do what they say.
TEST_F(SlideMenuTest, HistoryIncomeScreenAndButtonPressDown) {
    // Calls that nothing in the menu makes. A press-down leaves the menu open with one controller
    // on the stack. `skipToHistoryIncomeView` closes the menu and pushes the history screen.
    start(375, 667, true);
    slide->openLeftView();
    advance(0.3);
    // A button pressed down on the menu: its controller does not take it up.
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Called through the delegate interface, as a button on the menu view would call it.
    static_cast<strido::VNLeftMenuDelegate&>(*menu).buttonPressDown(*button);
    advance(1);
    EXPECT_FALSE(slide->closed());
    EXPECT_EQ(delegate->navigationVC()->viewControllers().size(), 1u);

    menu->skipToHistoryIncomeView();
    advance(1);
    EXPECT_TRUE(slide->closed());
    // The history screen itself, now that the step road registers it.
    auto top = std::dynamic_pointer_cast<strido::VNHistoryViewController>(delegate->navigationVC()->topViewController());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->title(), "历史运动收益");
}

TEST_F(SlideMenuTest, LoggedOutHeadTapToastsAndHintShowsOnce) {
    // Logged out, tapping the head shows a login toast. Once logged in with a nickname, the hint
    // view appears on the first refresh. After it is removed, a second refresh does not add it
    // back.
    start(375, 667, false);
    menu->changeHeadImage();
    auto shown = texts(*menu->view());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "只有登录后才能修改头像，请登录!"), shown.end());
    // A logged-in user without a head image sees the hint once per number.
    auto& r = VNUserModel::shareInstance();
    r.setIsLogined(true);
    r.setNickName(std::string("小明"));
    platform::NotificationCenter::defaultCenter().post("kNotificationRefreshLeftMenu");
    settle();
    auto hint = menu->leaderView();
    EXPECT_TRUE(hint->superview());
    hint->removeFromSuperview();
    platform::NotificationCenter::defaultCenter().post("kNotificationRefreshLeftMenu");
    settle();
    EXPECT_FALSE(hint->superview());
}

TEST_F(SlideMenuTest, BadgeFollowsItsRowWhenCellsAreReused) {
    // Toggles the login state over refreshes so cells are reused between row sets. The badge must
    // stay on "邀请好友" alone and vanish while logged out.
    start(375, 667, true);
    auto view = menu->leftMenuView();
    auto badgeRows = [&] {
        std::vector<std::string> rows;
        view->leftMenuTableView()->layoutIfNeeded();
        for (auto& cell : view->leftMenuTableView()->visibleCells())
            if (cell->viewWithTag(strido::VNLeftMenuView::kBadgeTag)) rows.push_back(cell->textLabel().text());
        return rows;
    };
    EXPECT_EQ(badgeRows(), std::vector<std::string>{"邀请好友"});
    for (bool logged : {false, true, false}) {
        VNUserModel::shareInstance().setIsLogined(logged);
        platform::NotificationCenter::defaultCenter().post("kNotificationRefreshLeftMenu");
        settle();
        EXPECT_EQ(badgeRows(), logged ? std::vector<std::string>{"邀请好友"} : std::vector<std::string>{});
    }
}
