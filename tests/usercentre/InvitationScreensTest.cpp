// The invited friends list, inviting a friend from a contact card, and the
// two rule pages in the running shell.
#include "UserCentreTestSupport.h"
#include "core/widgets/VNHtml5ViewController.h"
#include "core/widgets/AppImages.h"
#include "platform/Device.h"
#include "platform/UserDefaults.h"
#include "platform/gfx/Text.h"
#include "platform/gfx/TextFrame.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/ContactCard.h"
#include "platform/ui/controls/Refresh.h"
#include "usercentre/VNInviteFriendController.h"
#include "usercentre/VNInviteRuleViewControllers.h"
#include "usercentre/VNinviteViewController.h"

using namespace uctest;
using nlohmann::json;

namespace {

// Builds n invited-friend entries in the server's shape. The first entry is the only bound one
// (bindResult 1), and its runResult is firstRunResult; every other entry has runResult 1.
// bindAmount 500 is expected on screen as "+5.00元", i.e. 500 / 100 with two decimals.
json friends(int n, int firstRunResult = 0) {
    json list = json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"name", "好友" + std::to_string(i + 1)},
                        {"mobile", "139****" + std::to_string(1000 + i)},
                        {"bindResult", i == 0 ? 1 : 0},
                        {"bindAmount", 500},
                        {"runAward", "0.50元"},
                        {"runResult", i == 0 ? firstRunResult : 1}});
    return list;
}

// The same entries under other names, to tell the pages apart on screen.
json named(json list, const std::string& prefix) {
    // The list is taken by value, so the caller's copy keeps its names. Entry i becomes prefix +
    // (i + 1); for example, named(friends(3), "次") yields 次1, 次2, 次3.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]["name"] = prefix + std::to_string(i + 1);
    return list;
}

}  // namespace

class InvitedListTest : public UserCentreTest {
protected:
    // Asks the table itself for row `row` of section 0 and downcasts it. The result is null when
    // the cast fails, which is why callers ASSERT on it before reading labels.
    std::shared_ptr<VNInviteTableViewCell> cell(int row) {
        return std::dynamic_pointer_cast<VNInviteTableViewCell>(
            list->myTableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }
    std::shared_ptr<VNinviteViewController> list;
};

// Replies to the same path are queued in order. The first answers the initial load, the second the
// load-more and the third the pull-to-refresh, so the order of the steps below must match.
TEST_F(InvitedListTest, PagesRingsRewardsAndTheTotal) {
    start();
    const std::string users = "strido/invite/acquireInvitedUsers";
    // Ten entries make a full page, so a load-more footer is expected. The first row's runResult 9
    // is expected to show the finished run icon ("runOver").
    json first = friends(10, 9);
    // A name of only spaces is expected to show as "未知".
    first[1]["name"] = "  ";
    // This row's runResult 7 is expected as the ring's day count.
    first[2]["runResult"] = 7;
    reply(users, 0, {{"invitedUsers", first}, {"refNo", "88"}});
    reply(users, 0, {{"invitedUsers", friends(3)}, {"refNo", "88"}});
    // The refresh reply has nine entries, one fewer than the page size. The footer is therefore
    // hidden, and its no-more state must not carry over from the load-more.
    reply(users, 0, {{"invitedUsers", friends(9, 3)}, {"refNo", "91"}});
    // totalIncome is in fen: 1234 / 100 gives "12.34元".
    reply("strido/invite/acquireInviteSum", 0, {{"totalIncome", 1234}, {"totalValidInvite", 2}});
    list = std::make_shared<VNinviteViewController>();
    nav()->pushViewController(list, false);
    EXPECT_EQ(list->title(), "邀请好友");
    // Nothing stored yet: "0.00元" until the total arrives.
    EXPECT_EQ(list->bottomView()->balanceLabel->text(), "0.00元");
    settleAndWait(0.5);
    EXPECT_EQ(list->bottomView()->balanceLabel->text(), "12.34元");
    // The amount is styled per character. Position 0 is in Eurostile and position 2 is in the
    // system font.
    EXPECT_EQ(list->bottomView()->balanceLabel->attributedText()->fontAt(0).name(), "Eurostile");
    EXPECT_EQ(list->bottomView()->balanceLabel->attributedText()->fontAt(2).name(), "system");
    // The shown total is stored as its display text. The failed-load test seeds this key to prove
    // the last total appears before any reply.
    EXPECT_EQ(platform::UserDefaults::standard().object("INVITETOTALAMOUT"), json("12.34元"));

    // The first page: ten friends, the load-more footer shown.
    auto firstAsk = sent(users).at(0).jsonBody();
    // The first request carries no refNo, because none has arrived yet.
    EXPECT_EQ(firstAsk, json({{"pageNo", "1"}, {"pageSize", "10"}, {"channel", "STRIDO"}}));
    EXPECT_EQ(list->inviteFriendsArray.size(), 10u);
    EXPECT_FALSE(list->myTableView()->footer()->isHidden());
    EXPECT_EQ(cell(0)->nameLabel->text(), "好友1");
    EXPECT_EQ(cell(0)->moneyLabel->text(), "+5.00元");
    EXPECT_EQ(cell(0)->realNameImageView->image().name(), "realNameOver");
    EXPECT_EQ(cell(0)->runImageView->image().name(), "runOver");
    EXPECT_EQ(cell(1)->nameLabel->text(), "未知");
    EXPECT_EQ(cell(1)->realNameImageView->image().name(), "realName");
    EXPECT_EQ(cell(2)->clcyeView->inviteDays(), 7);

    // The next page: three more, appended; the footer has no more.
    list->myTableView()->footer()->beginRefreshing();
    settleAndWait(0.3);
    // The load-more asks page 2 and echoes the refNo "88" from the first reply.
    EXPECT_EQ(sent(users).at(1).jsonBody(), json({{"pageNo", "2"}, {"pageSize", "10"}, {"refNo", "88"}, {"channel", "STRIDO"}}));
    EXPECT_EQ(list->inviteFriendsArray.size(), 13u);
    // Three entries, fewer than the page size of ten, put the footer into NoMoreData.
    EXPECT_EQ(list->myTableView()->footer()->state(), ui::RefreshState::NoMoreData);

    // Pull to refresh: page one again, the footer reset; a row reused keeps nothing of before.
    list->myTableView()->header()->beginRefreshing();
    settleAndWait(0.5);
    EXPECT_EQ(sent(users).at(2).jsonBody()["pageNo"], "1");
    // The refresh replaces the list rather than appending to it: 13 rows become 9.
    EXPECT_EQ(list->inviteFriendsArray.size(), 9u);
    EXPECT_TRUE(list->myTableView()->footer()->isHidden());  // fewer than ten
    EXPECT_NE(list->myTableView()->footer()->state(), ui::RefreshState::NoMoreData);
    // Row 0 now holds an entry with runResult 3. Its ring shows 3 and its icon is back to "run",
    // so a reused cell keeps nothing from the row that had "runOver".
    EXPECT_EQ(cell(0)->clcyeView->inviteDays(), 3);
    EXPECT_EQ(cell(0)->runImageView->image().name(), "run");

    // A tap on a row's right part explains the icons over the whole window.
    ASSERT_TRUE(delegate->window()->tapView(*cell(0)->backImageView));
    EXPECT_TRUE(shows(VNInviteAlertView::kRunText));
    EXPECT_TRUE(shows(VNInviteAlertView::kRealNameText));
    ASSERT_TRUE(tapId("inviteAlertClose"));
    EXPECT_FALSE(shows(VNInviteAlertView::kRunText));

    // Back goes home, not to the screen before.
    nav()->pushViewController(std::make_shared<VNViewController>(), false);
    nav()->pushViewController(list, false);
    settle();
    list->doBack();
    settleAndWait(0.5);
    EXPECT_EQ(nav()->viewControllers().size(), 1u);
}

// The explanation panel on each screen size: each text, laid out in its label, takes no more
// than its two lines, and its lines lie within the panel and clear of the close button (whose
// picture would cover them).
TEST_F(UserCentreTest, TheExplanationPanelsTextsFitClearOfTheCloseButton) {
    // Registers the images so the close button's picture has its real size in the layout.
    registerAppImages();
    const ui::Size sizes[] = {{320, 480}, {320, 568}, {375, 667}, {414, 736}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height)));
        // The device's screen size is set before the panel is built, so each iteration lays out
        // the panel for that size.
        auto& d = platform::Device::current();
        d.screenWidth = size.width;
        d.screenHeight = size.height;
        auto panel = VNInviteAlertView::make()->alertView();
        // The close button is found by its accessibility identifier, so the check does not depend
        // on its place among the subviews.
        auto close = panel->findView([](const ui::View& v) { return v.accessibilityIdentifier() == "inviteAlertClose"; });
        ASSERT_TRUE(close);
        int texts = 0;
        for (const auto& v : panel->subviews()) {
            auto label = std::dynamic_pointer_cast<ui::Label>(v);
            // Only labels are checked. Other subviews, such as the close button and backgrounds,
            // are skipped.
            if (!label) continue;
            ++texts;
            SCOPED_TRACE(label->text());
            const ui::Rect f = label->frame();
            const gfx::AttributedString text = label->effectiveText();
            // The text wrapped at the label's width must need no more lines than the label allows,
            // or the label would cut it off.
            EXPECT_LE(gfx::lineCount(text, f.width()), label->numberOfLines());
            // The lines as drawn: from the label's left edge, centred on its height.
            const gfx::Size extent = gfx::TextFrame(text, f.width(), label->numberOfLines()).extent();
            EXPECT_LE(extent.width, f.width());
            // The drawn lines start at the label's left edge and are centred on its height. This
            // is the rectangle that must sit inside the panel and clear of the close button.
            const ui::Rect lines =
                ui::Rect::make(f.x(), f.midY() - extent.height / 2, extent.width, extent.height);
            EXPECT_TRUE(panel->bounds().contains(lines));
            EXPECT_FALSE(lines.intersects(close->frame()))
                << "the close button at (" << close->frame().x() << ", " << close->frame().y() << ") covers the text at ("
                << lines.x() << ", " << lines.y() << ", " << lines.width() << " x " << lines.height() << ")";
        }
        // Exactly two labels are expected, one for the run text and one for the real-name text.
        EXPECT_EQ(texts, 2);
    }
}

TEST_F(InvitedListTest, AFailedLoadMoreIsAskedForAgain) {
    start();
    // A total cached from an earlier visit is stored before the screen opens.
    platform::UserDefaults::standard().setObject("INVITETOTALAMOUT", "3.50元");
    const std::string users = "strido/invite/acquireInvitedUsers";
    // Queued in order: a full first page with refNo "7", a failed load-more (1020), and then a
    // two-entry page with no refNo for the retry.
    reply(users, 0, {{"invitedUsers", friends(10)}, {"refNo", "7"}});
    reply(users, 1020, nullptr, "网络异常，请检查您的网络设置");
    reply(users, 0, {{"invitedUsers", friends(2)}});
    // The sum request fails with 9902. Its message is expected as a toast while the cached "3.50元"
    // stays shown.
    reply("strido/invite/acquireInviteSum", 9902, nullptr, "登录已失效，请重新登录");
    list = open<VNinviteViewController>();
    EXPECT_EQ(list->bottomView()->balanceLabel->text(), "3.50元");  // the last total, at once
    EXPECT_TRUE(shows("登录已失效，请重新登录"));
    EXPECT_EQ(list->bottomView()->balanceLabel->text(), "3.50元");
    list->myTableView()->footer()->beginRefreshing();
    settleAndWait(0.3);
    EXPECT_TRUE(shows("网络异常，请检查您的网络设置"));
    // The failed load-more leaves the ten rows as they were.
    EXPECT_EQ(list->inviteFriendsArray.size(), 10u);
    list->myTableView()->footer()->beginRefreshing();
    settleAndWait(0.3);
    auto asks = sent(users);
    ASSERT_EQ(asks.size(), 3u);
    // The failed load-more must not advance the page counter, so both the failed ask and the retry
    // ask for page 2.
    EXPECT_EQ(asks[1].jsonBody()["pageNo"], "2");
    EXPECT_EQ(asks[2].jsonBody()["pageNo"], "2");  // the same page again, not the one after it
    EXPECT_EQ(asks[2].jsonBody()["refNo"], "7");
    EXPECT_EQ(list->inviteFriendsArray.size(), 12u);
    EXPECT_EQ(list->refNoString, "");  // a reply without a reference clears it
}

// Rewards and the total that are no sums in range are missing: "+0.00元" and
// "0.00元", never the text sent nor digits a double made up.
TEST_F(InvitedListTest, RewardsAndTheTotalThatAreNoSumsInRangeAreNeverShown) {
    // Each figure below is spliced unquoted into raw JSON, so quoted entries arrive as strings and
    // the others as JSON numbers. They cover non-numbers, infinities, values beyond a double's
    // range, negatives, hex text and integers too long for 64 bits.
    start();
    const std::string hostile[] = {
        R"("NaN")", R"("inf")", R"("1e309")", "1e308", R"("-500")", "-500", R"("0x10")",
        R"("123456789012345678901234567890")", "123456789012345678901234567890", "18446744073709551615",
    };
    for (const auto& figure : hostile) {
        SCOPED_TRACE(figure);
        // The same figure is used as both bindAmount and runResult, so the reward and the ring are
        // checked against it together.
        const std::string user = R"({"name":"好友","mobile":"139****1000","bindResult":1,"bindAmount":)" + figure +
                                 R"(,"runAward":"0.50元","runResult":)" + figure + "}";
        // replaceScript swaps the canned reply for each figure. Raw bodies are used because some
        // figures are not valid as a json value built in C++.
        server->replaceScript("/stridoApp/strido/invite/acquireInvitedUsers",
                              testsupport::Reply::raw(R"({"code":0,"desc":"","content":{"invitedUsers":[)" + user +
                                                          R"(],"refNo":"88"}})",
                                                      "application/json"));
        server->replaceScript("/stridoApp/strido/invite/acquireInviteSum",
                              testsupport::Reply::raw(R"({"code":0,"desc":"","content":{"totalIncome":)" + figure +
                                                          R"(,"totalValidInvite":1}})",
                                                      "application/json"));
        // A fresh controller is opened for each figure, so no earlier reply's rows or total
        // remain.
        list = std::make_shared<VNinviteViewController>();
        nav()->pushViewController(list, false);
        settleAndWait(0.5);
        EXPECT_EQ(list->bottomView()->balanceLabel->text(), "0.00元");
        ASSERT_TRUE(cell(0));
        EXPECT_EQ(cell(0)->moneyLabel->text(), "+0.00元");
        // A runResult that is not a number in range gives the ring zero days.
        EXPECT_EQ(cell(0)->clcyeView->inviteDays(), 0);
        // Returns to the root so the next iteration pushes a new list.
        nav()->popToRootViewControllerAnimated(false);
        settleAndWait(0.5);
    }
    // A total in range is shown to the fen, far beyond a float's digits.
    server->replaceScript("/stridoApp/strido/invite/acquireInviteSum",
                          testsupport::Reply::envelope(0, "", {{"totalIncome", 9999999999999LL}, {"totalValidInvite", 1}}));
    list = std::make_shared<VNinviteViewController>();
    nav()->pushViewController(list, false);
    settleAndWait(0.5);
    EXPECT_EQ(list->bottomView()->balanceLabel->text(), "99999999999.99元");
}

// A friend's walking award is a sum in yuan: one that is no sum in range
// shows no award (the plain runner, no ring), and one in range is shown to
// the fen with its unit.
TEST_F(InvitedListTest, AWalkingAwardThatIsNoSumInRangeIsNeverShown) {
    start();
    // Each pair is the raw JSON for runAward and the text timeLabel must show. An empty
    // expectation means no award and no ring.
    const std::pair<std::string, std::string> awards[] = {
        {R"("NaN元")", ""},
        {"123456789012345678901234567890", ""},
        {"1.2345678901234568e+29", ""},
        {"-5", ""},
        {R"("-5元")", ""},
        {R"("12abc元")", ""},
        {R"("inf")", ""},
        {R"("1.2元")", "1.2元"},
        {R"("1.234元")", "1.23元"},
        {"0.5", "0.50元"},
    };
    // bindResult 0 and no bindAmount keep the reward out of this check, so only runAward varies.
    for (const auto& [award, shown] : awards) {
        SCOPED_TRACE(award);
        const std::string user = R"({"name":"好友","mobile":"139****1000","bindResult":0,"runAward":)" + award +
                                 R"(,"runResult":3})";
        server->replaceScript("/stridoApp/strido/invite/acquireInvitedUsers",
                              testsupport::Reply::raw(R"({"code":0,"desc":"","content":{"invitedUsers":[)" + user +
                                                          R"(],"refNo":"88"}})",
                                                      "application/json"));
        list = std::make_shared<VNinviteViewController>();
        nav()->pushViewController(list, false);
        settleAndWait(0.5);
        ASSERT_TRUE(cell(0));
        // "1.234元" is expected as "1.23元", cut to the fen. The bare number 0.5 is expected as
        // "0.50元" with the unit added. "1.2元" is expected as sent.
        EXPECT_EQ(cell(0)->timeLabel->text(), shown);
        // runResult is always 3 here. The ring shows it only when the award is valid; otherwise it
        // shows 0.
        EXPECT_EQ(cell(0)->clcyeView->inviteDays(), shown.empty() ? 0 : 3);
        nav()->popToRootViewControllerAnimated(false);
        settleAndWait(0.5);
    }
}

// A refresh and a load-more both on their way: each reply is applied as the
// page it asked for, and a reply to a request made before the newest refresh
// changes nothing.
TEST_F(InvitedListTest, ARefreshAndALoadMoreOnTheirWayEndWithTheNewestList) {
    // One race order per case. The expected names come in two snapshots, one after the first held
    // reply is released and one after the second.
    struct Case {
        const char* name;
        bool loadMoreFirst;                      // else the refresh goes out first
        std::vector<std::string> afterFirstReply;  // the rows' names once the first reply is in
        std::vector<std::string> atTheEnd;
        std::vector<std::string> pagesAsked;     // "pageNo" of the two requests, in order
    };
    // Builds prefix1 … prefixN. For example, names("旧", 2) gives 旧1, 旧2.
    auto names = [](const std::string& prefix, int n) {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) out.push_back(prefix + std::to_string(i));
        return out;
    };
    // Takes `a` by value and appends b to that copy.
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        // The page-2 reply lands after the refresh was asked for: it is dropped,
        // the rows stay until the new first page comes.
        {"load-more then refresh", true, names("旧", 10), names("新", 10), {"2", "1"}},
        // The first page lands while the load-more is on its way: it replaces the
        // list, and the next page is appended to it.
        {"refresh then load-more", false, names("新", 10), join(names("新", 10), names("次", 3)), {"1", "2"}},
    };
    const std::string users = "strido/invite/acquireInvitedUsers";
    const std::string path = "/stridoApp/" + users;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears every scripted reply before each case. The default reply then answers the sum
        // request, so only the users path is scripted.
        server->clear();
        server->setDefault(testsupport::Reply::envelope(0, "", {{"totalIncome", 0}}));
        reply(users, 0, {{"invitedUsers", named(friends(10), "旧")}, {"refNo", "8"}});
        const json refreshed = {{"invitedUsers", named(friends(10), "新")}, {"refNo", "9"}};
        const json next = {{"invitedUsers", named(friends(3), "次")}, {"refNo", "9"}};
        // Whichever request goes out first receives `second`. When the load-more goes first, that
        // is a three-entry page 2 without a refNo; otherwise it is the refreshed first page.
        const json second = c.loadMoreFirst ? json{{"invitedUsers", named(friends(3), "次")}} : refreshed;
        const json third = c.loadMoreFirst ? refreshed : next;
        // heldAs keeps each reply on the server until release(name), which lets the test choose
        // when each request is answered.
        server->script(path, testsupport::Reply::envelope(0, "", second).heldAs("first"));
        server->script(path, testsupport::Reply::envelope(0, "", third).heldAs("second"));
        // start() runs only for the first case. Later cases reuse the running shell and only push
        // a new list.
        if (!list) start();
        list = std::make_shared<VNinviteViewController>();
        nav()->pushViewController(list, false);
        settleAndWait(0.5);
        ASSERT_EQ(list->inviteFriendsArray.size(), 10u);
        // Asks the controller's data source for every row, including rows off screen. The names
        // come from the data, not from whichever cells happen to be visible.
        auto shownNames = [&] {
            std::vector<std::string> out;
            auto table = list->myTableView();
            // Each row as the table would show it when scrolled to.
            for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
                auto shown = std::dynamic_pointer_cast<VNInviteTableViewCell>(
                    list->tableViewCellForRowAtIndexPath(*table, ui::IndexPath::forRow(row, 0)));
                out.push_back(shown ? shown->nameLabel->text() : "");
            }
            return out;
        };
        auto& loop = platform::RunLoop::main();
        if (c.loadMoreFirst) {
            list->myTableView()->footer()->beginRefreshing();
            // The first request must be held at the server before the second action begins;
            // otherwise the two would not overlap. The timeout is 10.
            ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("first") == 1; }, 10));
            list->myTableView()->header()->beginRefreshing();
        } else {
            list->myTableView()->header()->beginRefreshing();
            ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("first") == 1; }, 10));
            list->myTableView()->footer()->beginRefreshing();
        }
        // Lets the second action run up to its waiting point before the first reply is released.
        loop.runUntilIdle();
        server->release("first");
        // The second request goes out once the first reply is in, and held there.
        ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("second") == 1; }, 10));
        loop.runUntilIdle();
        EXPECT_EQ(shownNames(), c.afterFirstReply);
        server->release("second");
        settleAndWait(0.5);
        EXPECT_EQ(shownNames(), c.atTheEnd);
        // After either order, the header must end idle, with no refresh left spinning.
        EXPECT_EQ(list->myTableView()->header()->state(), ui::RefreshState::Idle);
        const auto asks = sent(users);
        // Three requests in all: the initial load plus the two in the race, with the page numbers
        // checked in send order.
        ASSERT_EQ(asks.size(), 3u);
        EXPECT_EQ(asks[1].jsonBody()["pageNo"], c.pagesAsked[0]);
        EXPECT_EQ(asks[2].jsonBody()["pageNo"], c.pagesAsked[1]);
        nav()->popToRootViewControllerAnimated(false);
        settleAndWait(0.5);
    }
}

class InviteFormTest : public UserCentreTest {
protected:
    void SetUp() override {
        UserCentreTest::SetUp();
        // One contact with a dashed mobile number, a number with a country prefix, and an email
        // address. These cover the accepted, refused and non-phone picks.
        platform::Contacts::Contact zhang{"c1", "张", "三", {{"mobile", "138-0013-8001"}, {"home", "+86 139 0013 8002"}}, {"z@example.com"}};
        platform::Contacts::shared().setContacts({zhang});
        // Contacts access is granted here, and the permission case later denies it.
        platform::Contacts::shared().setAuthorizationStatus(platform::Contacts::Authorization::Authorized);
    }
    // Both helpers read through the current `screen`, so they must only be called after `screen`
    // is set.
    std::shared_ptr<VNInviteFriendView> form() { return screen->inviteFriendView(); }
    std::string field() { return form()->phoneNumTextField()->text(); }
    std::shared_ptr<VNInviteFriendController> screen;
};

TEST_F(InviteFormTest, ANumberFromAContactCardIsInvitedWithTheName) {
    start();
    screen = open<VNInviteFriendController>();
    EXPECT_EQ(screen->title(), "邀请好友");
    // With an empty field, the invite button starts disabled.
    EXPECT_FALSE(form()->isInviteEnabled());
    ASSERT_TRUE(tapId("inviteContacts"));
    EXPECT_TRUE(platform::Contacts::shared().isPickerShowing());
    platform::Contacts::shared().pickContact("c1");
    settleAndWait(0.5);
    auto card = topAs<ui::ContactViewController>();
    ASSERT_TRUE(card);
    // The card is expected to be read-only and without actions, so a tap on a number selects it
    // rather than calling.
    EXPECT_FALSE(card->allowsEditing);
    EXPECT_FALSE(card->allowsActions);
    EXPECT_TRUE(shows("张三"));
    // A number with a country prefix is refused; the field stays as it was.
    ASSERT_TRUE(tap("+86 139 0013 8002"));
    // The prefixed number is refused with a system alert. Dismissing it leaves the field empty and
    // the card on top.
    ASSERT_TRUE(systemAlert());
    EXPECT_EQ(systemAlert()->message(), "请选择正确的手机号");
    systemAlert()->tapButtonAtIndex(0);
    EXPECT_EQ(field(), "");
    EXPECT_EQ(top(), card);
    // The dashed one is taken: eleven digits, the button active, the card gone.
    ASSERT_TRUE(tap("138-0013-8001"));
    settleAndWait(0.5);
    // Dashes are stripped, leaving eleven digits: "138-0013-8001" becomes "13800138001".
    EXPECT_EQ(field(), "13800138001");
    EXPECT_TRUE(form()->isInviteEnabled());
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());  // the card never dialled

    // Two replies are queued. Only one request may go out per tap, and the spare answers the
    // typed-number invite further down.
    reply("strido/invite/sendInvitation", 0);
    reply("strido/invite/sendInvitation", 0);
    ASSERT_TRUE(tap("确定"));
    auto invites = sent("strido/invite/sendInvitation");
    ASSERT_EQ(invites.size(), 1u);
    // The name sent is family name then given name, as picked from the card, with the channel.
    EXPECT_EQ(invites[0].jsonBody(), json({{"mobile", "13800138001"}, {"name", "张三"}, {"channel", "STRIDO"}}));
    ASSERT_TRUE(overlay());
    EXPECT_TRUE(shows("邀请好友成功"));
    ASSERT_TRUE(tap("继续邀请"));
    advance(0.5);
    // "继续邀请" clears the form and disables the button again.
    EXPECT_EQ(field(), "");
    EXPECT_FALSE(form()->isInviteEnabled());

    // A number the user typed goes without a name; "确定" opens the invited list.
    form()->phoneNumTextField()->becomeFirstResponder();
    type("13800138009");
    EXPECT_TRUE(form()->isInviteEnabled());
    form()->phoneNumTextField()->resignFirstResponder();
    ASSERT_TRUE(tap("确定"));
    // A typed number has no contact, so an empty name is sent.
    EXPECT_EQ(sent("strido/invite/sendInvitation").at(1).jsonBody()["name"], "");
    ASSERT_TRUE(tap("确定"));  // the alert's button
    settleAndWait(0.5);
    EXPECT_TRUE(topAs<VNinviteViewController>());
}

// The name sent with a picked number: the address book's composite name
// before system 9.0, the contact store's family name then given name after.
TEST_F(InviteFormTest, ThePickedNameFollowsTheSystemsInterface) {
    // One contact with a Chinese name and one with a Latin name show how each system interface
    // composes names.
    platform::Contacts::Contact zhang{"c1", "张", "三", {{"mobile", "138-0013-8001"}}, {}};
    platform::Contacts::Contact smith{"c2", "Smith", "John", {{"mobile", "138-0013-8003"}}, {}};
    platform::Contacts::shared().setContacts({zhang, smith});
    struct Case {
        const char* system;
        const char* contact;
        const char* number;
        const char* name;
    } cases[] = {
        {"8.4", "c1", "138-0013-8001", "张三"},
        {"8.4", "c2", "138-0013-8003", "John Smith"},
        {"9.3", "c1", "138-0013-8001", "张三"},
        {"9.3", "c2", "138-0013-8003", "SmithJohn"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " " + c.name);
        // The system version decides which contacts interface the screen uses, so it is set before
        // each screen is opened.
        platform::Device::current().systemVersion = c.system;
        screen = open<VNInviteFriendController>();
        ASSERT_TRUE(tapId("inviteContacts"));
        platform::Contacts::shared().pickContact(c.contact);
        settleAndWait(0.5);
        // The card appears only for some system versions. On others the picker itself returns the
        // number, so the tap is conditional.
        if (topAs<ui::ContactViewController>()) {
            ASSERT_TRUE(tap(c.number));
            settleAndWait(0.5);
        }
        ASSERT_EQ(top(), screen);
        reply("strido/invite/sendInvitation", 0);
        ASSERT_TRUE(tap("确定"));
        const auto invites = sent("strido/invite/sendInvitation");
        ASSERT_FALSE(invites.empty());
        // Before 9.0 the composite name is expected ("John Smith"); from 9.0 on, family then given
        // with no space ("SmithJohn").
        EXPECT_EQ(invites.back().jsonBody()["name"], c.name);
        ASSERT_TRUE(tap("继续邀请"));
        advance(0.5);
        // Pops this screen so each case opens a new form.
        nav()->popViewControllerAnimated(false);
    }
}

TEST_F(InviteFormTest, TypingOwnNumberAndRefusals) {
    start();
    screen = open<VNInviteFriendController>();
    auto numberField = form()->phoneNumTextField();
    numberField->becomeFirstResponder();
    // While the field is being edited, its right view is shown and the address-book button is
    // hidden. The button comes back once the field loses focus.
    EXPECT_TRUE(numberField->rightView() && form()->rightAdressBookView()->isHidden());
    type("1380000000");
    // Ten digits are not enough, so the button stays disabled.
    EXPECT_FALSE(form()->isInviteEnabled());  // ten digits: grey and inert
    type("0");
    EXPECT_TRUE(form()->isInviteEnabled());
    // The field holds at most eleven digits, so a twelfth key press is dropped.
    type("7");  // eleven refuse more
    EXPECT_EQ(field(), "13800000000");
    numberField->resignFirstResponder();
    EXPECT_FALSE(form()->rightAdressBookView()->isHidden());
    ASSERT_TRUE(tap("确定"));
    // The typed number is refused as the user's own before any request is sent.
    EXPECT_TRUE(shows("不可邀请自己"));
    EXPECT_TRUE(sent("strido/invite/sendInvitation").empty());

    // Waits out the previous toast so the next one can be checked.
    advance(2.5);
    reply("strido/invite/sendInvitation", 8501, nullptr, "该好友已被邀请");
    numberField->becomeFirstResponder();
    // Ten deletes leave only the leading "1", and ten eights make "18888888888".
    pressDelete(10);
    type("8888888888");
    numberField->resignFirstResponder();
    ASSERT_TRUE(tap("确定"));
    EXPECT_TRUE(shows("该好友已被邀请"));
    // A server refusal (8501) shows its text and keeps the typed number.
    EXPECT_EQ(field(), "18888888888");
}

TEST_F(InviteFormTest, ContactsByTheSystemsInterfaceAndWithoutPermission) {
    // The 8.4 cases use the picker's own property selection. Each case gives the property and
    // value index picked, the field text expected and whether the wrong-number alert appears.
    struct Case {
        std::string system;
        std::string property;
        std::size_t index;
        std::string field;
        bool wrongNumberAlert;
    } cases[] = {
        {"8.4", platform::Contacts::kPhoneNumbersProperty, 0, "13800138001", false},
        {"8.4", platform::Contacts::kEmailsProperty, 0, "", true},
        {"8.4", platform::Contacts::kPhoneNumbersProperty, 1, "", true},
    };
    start();
    for (const auto& c : cases) {
        platform::Device::current().systemVersion = c.system;
        screen = open<VNInviteFriendController>();
        ASSERT_TRUE(tapId("inviteContacts"));
        // Index 1 of the phone numbers is the number with the country prefix, so it is refused
        // like the email address.
        platform::Contacts::shared().pickContact("c1", c.property, c.index);
        settleAndWait(0.5);
        // On 8.4 no separate card is pushed, so the form stays on top.
        EXPECT_EQ(top(), screen) << "the card is the picker's own";
        EXPECT_EQ(field(), c.field);
        EXPECT_EQ(static_cast<bool>(systemAlert()), c.wrongNumberAlert);
        if (auto a = systemAlert()) a->tapButtonAtIndex(0);
        nav()->popViewControllerAnimated(false);
    }
    // One picker presentation per case, with no other contacts calls logged.
    EXPECT_EQ(platform::Contacts::shared().log().names(),
              (std::vector<std::string>{"presentPicker", "presentPicker", "presentPicker"}));

    for (const char* system : {"8.4", "9.3"}) {
        platform::Device::current().systemVersion = system;
        // Denied permission must stop the picker on both interfaces and show the two settings
        // hints instead.
        platform::Contacts::shared().setAuthorizationStatus(platform::Contacts::Authorization::Denied);
        screen = open<VNInviteFriendController>();
        ASSERT_TRUE(tapId("inviteContacts"));
        EXPECT_TRUE(shows("未授权通讯录"));
        EXPECT_TRUE(shows("请在设置-隐私-通讯录中开启授权"));
        EXPECT_FALSE(platform::Contacts::shared().isPickerShowing());
        nav()->popViewControllerAnimated(false);
        // Waits for the toast to go before the next version is tried.
        advance(2);
    }
}

TEST_F(UserCentreTest, RulePagesLeadOnByStatusOrToTheForm) {
    start();
    // checkStatus replies are queued in order: 9103 for the first tap, 9104 for the second and
    // 9301 for the third.
    reply("strido/security/trading/checkStatus", 9103);
    reply("strido/security/trading/checkStatus", 9104);
    reply("strido/security/trading/checkStatus", 9301, nullptr, "请稍后再试");
    auto a = open<VNInviteRuleAViewController>();
    EXPECT_EQ(a->title(), "邀请好友");
    EXPECT_FALSE(a->webView()->isScrollEnabled());
    EXPECT_NE(a->webView()->request().url.find("/strido/web/inviteRuleA"), std::string::npos);
    EXPECT_EQ(a->bottomButton()->currentTitle(), "点击进行实名认证");
    struct Case {
        std::string next;
        bool easy;
    } cases[] = {{"VNSetPayforPWDViewController", true}, {"VNIdentificationIDViewController", false}};
    for (const auto& c : cases) {
        // The flag starts opposite to what the reply should set, so the check shows that the reply
        // changes it.
        VNUserModel::shareInstance().setIsEasyPassword(!c.easy);
        ASSERT_TRUE(tap("点击进行实名认证"));
        settleAndWait(0.5);
        EXPECT_EQ(topClass(), c.next);
        EXPECT_EQ(VNUserModel::shareInstance().isEasyPassword(), c.easy);
        nav()->popViewControllerAnimated(false);
    }
    ASSERT_TRUE(tap("点击进行实名认证"));
    // 9301 shows the server's text as a toast and pushes nothing.
    EXPECT_TRUE(shows("请稍后再试"));
    EXPECT_EQ(top(), a);
    advance(2.5);  // the toast has gone

    auto b = open<VNInviteRuleBViewController>();
    EXPECT_NE(b->webView()->request().url.find("/strido/web/inviteRuleB"), std::string::npos);
    ui::ViewControllerPtr previous;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tap("立即邀请"));
        settleAndWait(0.5);
        ASSERT_TRUE(topAs<VNInviteFriendController>());
        // Each tap pushes a new form instance rather than reusing the one before.
        EXPECT_NE(top(), previous);
        previous = top();
        nav()->popViewControllerAnimated(false);
    }
    // The right bar button opens the rules page in the web controller.
    b->rightBarButtonItemClick();
    settleAndWait(0.5);
    auto rules = topAs<VNHtml5ViewController>();
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->title(), "规则说明");
    EXPECT_NE(rules->webUrl().find("/strido/web/inviteRule"), std::string::npos);
}
