// The bill screen: pages and the load-more footer, the kind menu, the totals
// in the footer, and what a failed page leaves on screen.
#include "MoneyTestSupport.h"
#include "core/widgets/VNProgress.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/controls/Refresh.h"
#include "wallet/VNBillViewController.h"

using namespace moneytest;

namespace {

// Requests to this path are the bill-list pages. params() reads only these requests, so totals
// requests to kTotals do not mix into the page history.
const std::string kList = kCash + "cashList";

// Each generated row has the same action code and amount text. The day digit cycles through 1 to 9
// by i % 9 + 1, so every date string keeps a single-digit day after the leading zero.
nlohmann::json rows(int count, int action = 1, const std::string& amount = "100.00") {
    nlohmann::json out = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        out.push_back({{"action", action}, {"amt", amount}, {"date", "2026-12-0" + std::to_string(i % 9 + 1) + " 08:00:00"},
                       {"balance", "1.00"}});
    return out;
}

// The footer shows one field of this reply, chosen by kind. The tests show balance for the whole
// list, withrawAmt for kind 2, income for 收益 and rewardAmt for 奖励.
nlohmann::json totals() {
    return {{"balance", "12345.67"}, {"income", "3.21"}, {"rechargeAmt", "500.00"}, {"withrawAmt", "120.50"},
            {"rewardAmt", "5.00"}};
}

class BillsScreenTest : public MoneyTest {
protected:
    // settle lets the first list and totals replies arrive. advance(0.5) then lets half a second
    // pass, so timed UI work started on load has run before the test looks.
    std::shared_ptr<VNBillViewController> open() {
        auto screen = push(std::make_shared<VNBillViewController>());
        settle();
        advance(0.5);
        return screen;
    }
    // Collects one parameter from every list request in send order, with "?" where a request lacks
    // that parameter. Tests compare the whole history, so an extra or missing request shows up.
    std::vector<std::string> params(const char* key) {
        std::vector<std::string> out;
        for (const auto& r : server->requestsTo(kList)) out.push_back(sentParams(r).value(key, "?"));
        return out;
    }
    // The amount texts of the rows on screen, top down.
    std::vector<std::string> shownAmounts(VNBillViewController& screen) {
        std::vector<std::string> out;
        // Every visible cell is cast to VNBillCell, so the table must hold only bill cells here.
        for (const auto& c : screen.tableView()->visibleCells())
            out.push_back(std::static_pointer_cast<VNBillCell>(c)->tradeAmtLabel->text());
        return out;
    }
    // A missing footer reads as Idle, so "not refreshing" holds whether or not a footer exists.
    ui::RefreshState footerState(VNBillViewController& screen) {
        auto f = screen.tableView()->footer();
        return f ? f->state() : ui::RefreshState::Idle;
    }
    bool footerShown(VNBillViewController& screen) {
        auto f = screen.tableView()->footer();
        return f && !f->isHidden();
    }
};

// Three pages are scripted with 10, 10 and 3 rows, and every totals request gets the default
// reply. Opening asks for type "0" with size "10". The two load-more pulls ask for pages 2 and 3.
// The 3-row page is shorter than 10, so it ends the list: 10+10+3 = 23 rows and a NoMoreData
// footer.
TEST_F(BillsScreenTest, PagesOfTenLoadMoreUntilAShortPageEndsTheList) {
    server->script(kList, Reply::envelope(0, "", rows(10)));
    server->script(kList, Reply::envelope(0, "", rows(10, 2, "12.5")));
    server->script(kList, Reply::envelope(0, "", rows(3, 3, "1234567.5")));
    server->setDefault(Reply::envelope(0, "", totals()));
    auto screen = open();
    EXPECT_EQ(params("type"), std::vector<std::string>({"0"}));
    EXPECT_EQ(params("size"), std::vector<std::string>({"10"}));
    EXPECT_FALSE(screen->tableView()->isHidden());
    EXPECT_EQ(screen->titleLabel()->text(), "全部");
    EXPECT_EQ(screen->fotterTitleLabel()->text(), "账户金额：");
    EXPECT_EQ(screen->balanceLabel()->text(), "12345.67元");
    // The figures in the large face, the decimals and "元" in the small one.
    const auto& amount = *screen->balanceLabel()->attributedText();
    EXPECT_EQ(amount.fontAt(0).name(), "Eurostile");
    EXPECT_EQ(amount.fontAt(amount.length() - 1).pointSize(), 10);
    auto first = std::static_pointer_cast<VNBillCell>(screen->tableView()->visibleCells().front());
    // Action 1 rows are titled 转入 and signed "+". "100.00" splits into "+100." and "00" across two
    // labels.
    EXPECT_EQ(first->titleLabel->text(), "转入");
    EXPECT_EQ(first->tradeAmtLabel->text(), "+100.");
    EXPECT_EQ(first->decimalAmtLabel->text(), "00");
    EXPECT_TRUE(footerShown(*screen));

    screen->tableView()->footer()->beginRefreshing();
    settle();
    screen->tableView()->footer()->beginRefreshing();
    settle();
    EXPECT_EQ(params("page"), std::vector<std::string>({"1", "2", "3"}));
    EXPECT_EQ(screen->currentShowArray.size(), 23u);
    EXPECT_EQ(footerState(*screen), ui::RefreshState::NoMoreData);
    // Row 22 is the last of the 23. Its amount 1234567.5 is grouped as "+1 234 567.", and the
    // decimals sit in the other label.
    screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(22, 0), ui::TableViewScrollPosition::Bottom, false);
    window->layoutTree();
    EXPECT_EQ(shownAmounts(*screen).back(), "+1 234 567.");
}

// Nine rows on the first page show the footer but eight do not. The threshold is therefore nine
// rows, not the page size of ten. Each round replaces the script and pops to root, so the next
// screen starts clean.
TEST_F(BillsScreenTest, FootersFollowTheFirstPage) {
    struct Case {
        int count;
        bool footer;
    };
    for (const Case c : {Case{8, false}, Case{9, true}}) {
        server->replaceScript(kList, Reply::envelope(0, "", rows(c.count)));
        auto screen = open();
        EXPECT_EQ(footerShown(*screen), c.footer) << c.count;
        nav->popToRootViewControllerAnimated(false);
        advance(0.5);
    }
}

// The first tap on the title opens the menu 44 points from the top, the second closes it and the
// third opens it again. Picking row 2 closes the menu, ticks that row and retitles the screen. It
// also reloads from page 1 with type "2". Action 2 rows are signed "-", and the footer switches to
// withrawAmt, 120.50.
TEST_F(BillsScreenTest, TheTitleMenuChoosesTheKindAndReloadsItsFirstPage) {
    server->script(kList, Reply::envelope(0, "", rows(10)));
    server->script(kList, Reply::envelope(0, "", rows(2, 2, "120.50")));
    server->setDefault(Reply::envelope(0, "", totals()));
    auto screen = open();
    tap(screen->titleView());
    advance(0.5);
    EXPECT_TRUE(screen->isMenuShown());
    EXPECT_EQ(screen->menuView()->frame().minY(), 44);
    tap(screen->titleView());
    advance(0.5);
    EXPECT_FALSE(screen->isMenuShown());
    tap(screen->titleView());
    advance(0.5);
    screen->menuView()->tableView()->tapRowAtIndexPath(ui::IndexPath::forRow(2, 0));
    settle();
    advance(0.5);
    EXPECT_FALSE(screen->isMenuShown());
    EXPECT_EQ(screen->menuView()->tickedRow(), 2);
    EXPECT_EQ(screen->titleLabel()->text(), "转出");
    EXPECT_EQ(params("type"), std::vector<std::string>({"0", "2"}));
    EXPECT_EQ(params("page"), std::vector<std::string>({"1", "1"}));
    EXPECT_EQ(shownAmounts(*screen), std::vector<std::string>({"-120.", "-120."}));
    EXPECT_EQ(screen->fotterTitleLabel()->text(), "转出合计：");
    EXPECT_EQ(screen->balanceLabel()->text(), "120.50元");
}

TEST_F(BillsScreenTest, AnEmptyKindShowsItsOwnTextAndTotal) {
    server->script(kList, Reply::envelope(0, "", nlohmann::json::array()));
    server->setDefault(Reply::envelope(0, "", totals()));
    auto screen = push(std::make_shared<VNBillViewController>());
    // The kind is switched before the first reply is handled. An empty array hides the table and
    // shows that kind's own empty text, and the footer shows income, 3.21.
    screen->changeTitleAction("收益");
    settle();
    EXPECT_TRUE(screen->tableView()->isHidden());
    EXPECT_TRUE(shows("暂无收益流水记录^o^"));
    EXPECT_EQ(screen->fotterTitleLabel()->text(), "收益合计：");
    EXPECT_EQ(screen->balanceLabel()->text(), "3.21元");
}

TEST_F(BillsScreenTest, APageOfAKindNoLongerChosenIsDropped) {
    // The kind-0 first page is delayed 0.4 s. makeWindow and pushViewController replace open(), so
    // nothing settles before the kind changes to 奖励 (type 4). When the late kind-0 page lands, it
    // must not touch the list: only the one kind-4 row shows, and the footer shows rewardAmt,
    // 5.00.
    server->script(kList, Reply::envelope(0, "", rows(10)).after(0.4));
    server->script(kList, Reply::envelope(0, "", rows(1, 4, "5.00")));
    server->setDefault(Reply::envelope(0, "", totals()));
    makeWindow();
    auto screen = std::make_shared<VNBillViewController>();
    nav->pushViewController(screen, false);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return server->requestsTo(kList).size() == 1; }, 10));
    screen->changeTitleAction("奖励");
    settle();
    EXPECT_EQ(params("type"), std::vector<std::string>({"0", "4"}));
    EXPECT_EQ(screen->currentShowArray.size(), 1u);
    EXPECT_EQ(shownAmounts(*screen), std::vector<std::string>({"+5."}));
    EXPECT_EQ(screen->balanceLabel()->text(), "5.00元");
}

TEST_F(BillsScreenTest, ANextPageThatLandsAfterARefreshIsDropped) {
    server->script(kList, Reply::envelope(0, "", rows(10)));
    // Page 2 and the refresh's page 1 are both held. Releasing page 2 first must not add its 10
    // rows (the table stays at 10, not 20). When the refresh lands, its 2 rows replace the list,
    // the header goes Idle and the footer is not left Refreshing. The page history ends 1, 2, 1.
    server->script(kList, Reply::envelope(0, "", rows(10, 2, "12.5")).heldAs("next page"));
    server->script(kList, Reply::envelope(0, "", rows(2, 4, "5.00")).heldAs("refresh"));
    server->setDefault(Reply::envelope(0, "", totals()));
    auto screen = open();
    auto& loop = platform::RunLoop::main();
    screen->tableView()->footer()->beginRefreshing();
    ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("next page") == 1; }, 10));
    screen->tableView()->header()->beginRefreshing();
    loop.runUntilIdle();
    server->release("next page");
    ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("refresh") == 1; }, 10));
    loop.runUntilIdle();
    // The page asked for before the refresh adds nothing to the list.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 10);
    server->release("refresh");
    settle();
    advance(0.5);
    EXPECT_EQ(params("page"), std::vector<std::string>({"1", "2", "1"}));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(shownAmounts(*screen), std::vector<std::string>({"+5.", "+5."}));
    EXPECT_EQ(screen->tableView()->header()->state(), ui::RefreshState::Idle);
    EXPECT_NE(footerState(*screen), ui::RefreshState::Refreshing);
}

// The list asked for on opening and again by a pull to refresh: the older
// reply changes nothing and leaves the indicator up; the newer one shows its
// rows and takes the indicator down.
TEST_F(BillsScreenTest, AnOlderFirstPageChangesNothingAndLeavesTheIndicatorToTheNewer) {
    server->script(kList, Reply::envelope(0, "", rows(10)).heldAs("older"));
    server->script(kList, Reply::envelope(0, "", rows(2, 4, "5.00")).heldAs("newer"));
    server->setDefault(Reply::envelope(0, "", totals()));
    makeWindow();
    auto screen = std::make_shared<VNBillViewController>();
    nav->pushViewController(screen, false);
    auto& loop = platform::RunLoop::main();
    // Counts as shown only when the application's network activity indicator is visible and
    // progress::count finds at least one progress view in the screen's view.
    auto indicatorShown = [&] {
        return ui::Application::shared().isNetworkActivityIndicatorVisible() && progress::count(screen->view()) > 0;
    };
    ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("older") == 1; }, 10));
    const std::string totalBefore = screen->balanceLabel()->text();
    screen->tableView()->header()->beginRefreshing();
    loop.runUntilIdle();
    server->release("older");
    ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("newer") == 1; }, 10));
    loop.runUntilIdle();
    EXPECT_TRUE(indicatorShown());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(screen->tableView()->header()->state(), ui::RefreshState::Refreshing);
    EXPECT_EQ(screen->balanceLabel()->text(), totalBefore);
    // No totals request has gone out while the newer list reply is still held. The totals are
    // asked for only after the current list reply has been handled.
    EXPECT_TRUE(server->requestsTo(kTotals).empty());

    server->release("newer");
    settle();
    advance(0.5);
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    EXPECT_EQ(progress::count(screen->view()), 0);
    EXPECT_EQ(shownAmounts(*screen), std::vector<std::string>({"+5.", "+5."}));
    EXPECT_EQ(screen->tableView()->header()->state(), ui::RefreshState::Idle);
    EXPECT_EQ(screen->balanceLabel()->text(), "12345.67元");
}

// Page 2 fails with code 1000. Its desc shows as a toast, the 10 rows stay, and currPage stays 1,
// so the next pull asks for page 2 again. That 4-row page ends the list at 14 rows.
TEST_F(BillsScreenTest, AFailedPageKeepsTheRowsSaysSoAndIsAskedForAgain) {
    server->script(kList, Reply::envelope(0, "", rows(10)));
    server->script(kList, Reply::envelope(1000, "系统繁忙"));
    server->script(kList, Reply::envelope(0, "", rows(4, 3, "0.27")));
    server->setDefault(Reply::envelope(0, "", totals()));
    auto screen = open();
    letToastsGo();
    screen->tableView()->footer()->beginRefreshing();
    settle();
    EXPECT_EQ(toast(), "系统繁忙");
    EXPECT_FALSE(screen->tableView()->isHidden());
    EXPECT_EQ(screen->currentShowArray.size(), 10u);
    EXPECT_EQ(screen->currPage, 1);
    EXPECT_EQ(footerState(*screen), ui::RefreshState::Idle);
    screen->tableView()->footer()->beginRefreshing();
    settle();
    EXPECT_EQ(params("page"), std::vector<std::string>({"1", "2", "2"}));
    EXPECT_EQ(screen->currentShowArray.size(), 14u);
    EXPECT_EQ(footerState(*screen), ui::RefreshState::NoMoreData);
}

TEST_F(BillsScreenTest, WithoutNetworkTheErrorPageThenTheListAndFooterComeBack) {
    // With no network, opening shows the network error page and hides both the table and the
    // footer view, and no list request is sent at all. Restoring the network and pulling to
    // refresh brings both views back and removes the error text.
    platform::Reachability::setReachable(false);
    server->setDefault(Reply::envelope(0, "", totals()));
    auto screen = open();
    EXPECT_TRUE(shows("网络异常，请检查您的网络设置~"));
    EXPECT_TRUE(screen->tableView()->isHidden());
    EXPECT_TRUE(screen->fotterView()->isHidden());
    EXPECT_TRUE(server->requestsTo(kList).empty());
    platform::Reachability::setReachable(true);
    server->script(kList, Reply::envelope(0, "", rows(3)));
    screen->tableView()->header()->beginRefreshing();
    settle();
    advance(0.5);
    EXPECT_FALSE(screen->tableView()->isHidden());
    EXPECT_FALSE(screen->fotterView()->isHidden());
    EXPECT_FALSE(shows("网络异常，请检查您的网络设置~"));
    // A refresh that fails now keeps the rows and tells why.
    platform::Reachability::setReachable(false);
    // Once rows are on screen, a refresh without network keeps the 3 rows and toasts the same text
    // instead of going back to the error page.
    letToastsGo();
    screen->tableView()->header()->beginRefreshing();
    settle();
    EXPECT_EQ(toast(), "网络异常，请检查您的网络设置~");
    EXPECT_EQ(screen->currentShowArray.size(), 3u);
    EXPECT_FALSE(screen->tableView()->isHidden());
}

// A totals reply with a non-zero code leaves the footer at "0.00元" and toasts its desc.
TEST_F(BillsScreenTest, AFailedTotalShowsNothingOwedAndItsText) {
    server->script(kList, Reply::envelope(0, "", rows(2)));
    server->script(kTotals, Reply::envelope(1001, "查询失败"));
    auto screen = open();
    EXPECT_EQ(screen->balanceLabel()->text(), "0.00元");
    EXPECT_EQ(toast(), "查询失败");
}

// A bill amount or a total that is no sum in range is missing: the row shows
// no figure and the footer its "0.00元"; nothing the service made up is shown.
TEST_F(BillsScreenTest, AmountsAndTotalsThatAreNoSumsInRangeAreNeverShown) {
    // Each figure is spliced raw into the row's amt and balance and into both totals fields, so
    // JSON numbers and strings are both tried. They cover NaN and infinity text, 1e309 (past
    // double range), negatives, hex, grouped text and integers past 64 bits. 18446744073709551615
    // is 2^64−1. Even 1e308, a finite double, must count as out of range.
    const std::string hostile[] = {
        R"("NaN")", R"("inf")", R"("1e309")", "1e308", R"("-5.00")", "-5", R"("0x10")", R"("1 000")",
        R"("123456789012345678901234567890")", "123456789012345678901234567890", "18446744073709551615",
    };
    for (const auto& figure : hostile) {
        const std::string row = R"({"action":1,"amt":)" + figure + R"(,"date":"2026-12-01 08:00:00","balance":)" +
                                figure + "}";
        server->replaceScript(kList, Reply::raw(R"({"code":0,"desc":"","content":[)" + row + "]}", "application/json"));
        server->replaceScript(kTotals, Reply::raw(R"({"code":0,"desc":"","content":{"balance":)" + figure +
                                                      R"(,"income":)" + figure + "}}",
                                                  "application/json"));
        letToastsGo();
        auto screen = open();
        ASSERT_EQ(screen->tableView()->visibleCells().size(), 1u) << figure;
        auto cell = std::static_pointer_cast<VNBillCell>(screen->tableView()->visibleCells().front());
        // The row shows "+." and "00", and no toast appears for any figure.
        EXPECT_EQ(cell->tradeAmtLabel->text(), "+.") << figure;  // as for a row without an amount
        EXPECT_EQ(cell->decimalAmtLabel->text(), "00") << figure;
        EXPECT_EQ(screen->balanceLabel()->text(), "0.00元") << figure;
        EXPECT_EQ(toast(), "") << figure;
        nav->popViewControllerAnimated(false);
        advance(0.5);
    }
    // A sum in range is shown exactly, however it came.
    server->replaceScript(kList, Reply::raw(R"({"code":0,"desc":"","content":[{"action":2,"amt":1.5e3,)"
                                            R"("date":"2026-12-01 08:00:00","balance":"0"}]})",
                                            "application/json"));
    server->replaceScript(kTotals, Reply::raw(R"({"code":0,"desc":"","content":{"balance":"999999999999.99"}})",
                                              "application/json"));
    auto screen = open();
    auto cell = std::static_pointer_cast<VNBillCell>(screen->tableView()->visibleCells().front());
    // The JSON number 1.5e3 on an action-2 row reaches the screen as 1500, grouped and signed as
    // "-1 500." with "00".
    EXPECT_EQ(cell->tradeAmtLabel->text(), "-1 500.");
    EXPECT_EQ(cell->decimalAmtLabel->text(), "00");
    // The totals string 999999999999.99 keeps all fourteen digits, so it does not lose precision
    // on the way.
    EXPECT_EQ(screen->balanceLabel()->text(), "999999999999.99元");
}

}  // namespace
