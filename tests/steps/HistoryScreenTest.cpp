// The history, ranking and share screens as a user meets them: what the
// screens show, what goes on the wire, and where the user lands.

#include <cmath>
#include <tuple>

#include "HistoryTestSupport.h"

using namespace historytest;

namespace {

// ---- history ------------------------------------------------------------------------------------

TEST_F(HistoryTest, TheFirstPageFillsTheListAndTheTotalsTheBottomPanel) {
    // Replies scripted for the same path are handed out in the order they were scripted, which the
    // paging tests rely on.
    server->script(kList, Reply::envelope(0, "", page(0, 7)));
    // The principal 123.45 is cut at its point into the "123." and "45" checked below.
    server->script(kTotals, Reply::envelope(0, "", {{"principal", "123.45"}, {"steps", "98765"}}));
    auto h = openHistory();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->title(), "历史运动收益");
    ASSERT_EQ(listRequests().size(), 1u);
    EXPECT_FALSE(listRequests()[0].contains("timestamp")) << server->requestsTo(kList)[0].body;  // no cursor on the first page
    EXPECT_EQ(h->showTableView->numberOfRowsInSection(0), 7);
    EXPECT_TRUE(onScreen("03-02"));
    EXPECT_TRUE(onScreen("7.20%"));
    EXPECT_TRUE(onScreen("123."));
    EXPECT_TRUE(onScreen("45"));
    EXPECT_TRUE(onScreen("98765"));
    // The figure is wider than its title: the title moved left of where it stood.
    EXPECT_LT(h->messageView->title_steps_lable->frame().maxX(), 375 - 25);
}

TEST_F(HistoryTest, PagingFollowsTheCursorUntilNothingOlderIsLeft) {
    server->script(kList, Reply::envelope(0, "", page(0, 7)));
    server->script(kList, Reply::envelope(0, "", page(7, 7)));
    server->script(kList, Reply::envelope(9301, "没有更多数据"));
    auto h = openHistory();
    dragListUp();
    ASSERT_EQ(listRequests().size(), 2u);
    // The second request carries the first page's cursor, dayBefore(6); the request after it
    // carries dayBefore(13).
    EXPECT_EQ(listRequests()[1], (nlohmann::json{{"timestamp", dayBefore(6)}}));
    EXPECT_EQ(h->showTableView->numberOfRowsInSection(0), 14);
    // Moves the list so its bottom sits exactly at the end of its 14 rows of 70 points, which the
    // next drag passes.
    h->showTableView->setContentOffset({0, 14 * 70 - h->showTableView->frame().height()});
    dragListUp();
    ASSERT_EQ(listRequests().size(), 3u);
    EXPECT_EQ(listRequests()[2], (nlohmann::json{{"timestamp", dayBefore(13)}}));
    // The 9301 reply ends paging, and the toast is shown in its place.
    EXPECT_TRUE(onScreen("您没有更早的历史数据啦"));
    pass(3);
    // From now on a trigger shows the toast again and sends nothing.
    dragListUp();
    EXPECT_EQ(listRequests().size(), 3u);
    EXPECT_TRUE(onScreen("您没有更早的历史数据啦"));
    EXPECT_EQ(h->showTableView->numberOfRowsInSection(0), 14);
}

TEST_F(HistoryTest, APageWithoutANextCursorIsTheLastOne) {
    // Without a cursor an older page cannot be asked for: asking without one
    // would bring the newest page again and show its days twice.
    struct Case {
        const char* name;
        bool keep;  // the key stays, with null
    };
    // The cursor is missing in one case and null in the other; both are treated as the last page.
    for (const Case c : {Case{"no datetime", false}, Case{"null datetime", true}}) {
        SCOPED_TRACE(c.name);
        server->clear();
        nlohmann::json payload = page(0, 7);
        if (c.keep)
            payload["datetime"] = nullptr;
        else
            payload.erase("datetime");
        server->replaceScript(kList, Reply::envelope(0, "", payload));
        auto h = openHistory();
        EXPECT_EQ(h->showTableView->numberOfRowsInSection(0), 7);
        EXPECT_TRUE(onScreen("03-02"));
        dragListUp();
        EXPECT_EQ(listRequests().size(), 1u);
        EXPECT_TRUE(onScreen("您没有更早的历史数据啦"));
        EXPECT_EQ(h->showTableView->numberOfRowsInSection(0), 7);
        // The shared application and delegate are reset so that the next case opens the screen on
        // a fresh app.
        ui::Application::resetShared();
        delegate.reset();
    }
}

// Seven rows are the trigger for asking for more, as in the rule table; six never ask, whatever
// the drag.
TEST_F(HistoryTest, SixRowsNeverAskForMoreSevenDo) {
    for (int rows : {6, 7}) {
        server->clear();
        server->replaceScript(kList, Reply::envelope(0, "", page(0, rows)));
        auto h = openHistory();
        dragListUp();
        EXPECT_EQ(listRequests().size(), rows == 7 ? 2u : 1u) << rows;
        ui::Application::resetShared();
        delegate.reset();
    }
}

// An empty history on the first page shows the service's own text; a later trigger shows the toast
// without sending anything.
TEST_F(HistoryTest, NoHistoryAtAllShowsTheServicesTextThenTheToast) {
    server->script(kList, Reply::envelope(9301, "您还没有运动数据"));
    auto h = openHistory();
    EXPECT_TRUE(onScreen("您还没有运动数据"));
    h->getHistoryDataByDateandSize();
    pass(0.2);
    EXPECT_TRUE(onScreen("您没有更早的历史数据啦"));
    EXPECT_EQ(listRequests().size(), 1u);
}

TEST_F(HistoryTest, OnePageAtATimeAndAFailedPageKeepsItsCursor) {
    server->script(kList, Reply::envelope(0, "", page(0, 7)));
    // The failed page answers after 0.3 s, so both triggers below fall while it is still on its
    // way.
    server->script(kList, Reply::envelope(5000, "系统繁忙").after(0.3));
    server->script(kList, Reply::envelope(0, "", page(7, 7)));
    auto h = openHistory();
    // Two triggers while the page is on its way: one request.
    h->getHistoryDataByDateandSize();
    h->getHistoryDataByDateandSize();
    EXPECT_TRUE(h->isLoadingPage());
    settleAll();
    // Two requests in all: the first page and the one older page, the second trigger having sent
    // nothing.
    ASSERT_EQ(listRequests().size(), 2u);
    EXPECT_TRUE(onScreen("系统繁忙"));
    EXPECT_EQ(h->showTableView->numberOfRowsInSection(0), 7);
    // The next try asks for the same older page, and its rows come once.
    h->getHistoryDataByDateandSize();
    settleAll();
    ASSERT_EQ(listRequests().size(), 3u);
    // The retry sends the same body, so the failure did not move the cursor; its seven rows are
    // added once.
    EXPECT_EQ(listRequests()[2], listRequests()[1]);
    EXPECT_EQ(h->showTableView->numberOfRowsInSection(0), 14);
}

TEST_F(HistoryTest, TheChartTurnsIntoTheLandscapePanelAndBack) {
    server->script(kList, Reply::envelope(0, "", page(0, 7)));
    server->script(kList, Reply::envelope(0, "", page(7, 7)));
    server->script(kList, Reply::envelope(0, "", page(14, 7)));
    auto h = openHistory();
    h->getHistoryDataByDateandSize();
    settleAll();
    h->getHistoryDataByDateandSize();
    settleAll();
    // Three pages loaded give three seven-day summaries for the landscape panel.
    ASSERT_EQ(h->summaryDataArray.size(), 3u);
    // The rate chart cannot be tapped while the list tab is showing; the chart button must be
    // tapped first.
    ASSERT_TRUE(tapId(VNHistoryViewController::kRateChartId) == false);  // the list tab is showing
    auto window = delegate->window();
    ASSERT_TRUE(window->tapView(*h->dataChartButton));
    ASSERT_TRUE(tapId(VNHistoryViewController::kRateChartId));
    pass(0.5);
    auto panel = h->lanSpaceView;
    EXPECT_EQ(h->currentType, VNHistoryViewController::kLandscape);
    EXPECT_TRUE(delegate->navigationVC()->isNavigationBarHidden());
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
    // A quarter turn has sin 90° = 1 as its transform's b.
    EXPECT_NEAR(panel->transform().b, 1.0, 1e-9);  // a quarter turn
    // The panel opens at the newest page, the first one loaded.
    EXPECT_EQ(panel->currentContentViewIndex, 2);
    EXPECT_EQ(panel->pages()[2], h->summaryDataArray[2].rateView);
    EXPECT_EQ(panel->dataLable->text(), "7.70");
    EXPECT_EQ(panel->tip_lable->text(), "连续7天累计收益 ");

    // A tap on the turned steps button reaches it.
    ASSERT_TRUE(window->tapView(*panel->stepsControlButton));
    pass(0.1);
    EXPECT_EQ(panel->currentType, 0u);
    EXPECT_EQ(panel->tip_lable->text(), "连续7天累计步数 ");
    EXPECT_EQ(panel->dataLable->text(), "56000");
    EXPECT_EQ(panel->pages()[0], h->summaryDataArray[0].stepView);

    // A drag to the older page, then past the oldest asks for an older page.
    const auto before = listRequests().size();
    // Scrolls the panel to page 0, the oldest loaded, so that the drag below goes past it.
    panel->scrollToViewWithTag(0);
    // The panel is turned a quarter, so a drag down the screen moves it towards older pages.
    window->drag({187, 200}, {187, 500}, 10, 0.2);  // on the turned panel: towards older pages
    pass(1);
    EXPECT_EQ(listRequests().size(), before + 1);

    ASSERT_TRUE(tapId(VNLandSpaceHistoryView::kCloseId));
    pass(0.5);
    EXPECT_EQ(h->currentType, VNHistoryViewController::kPortrait);
    EXPECT_FALSE(panel->superview());
    EXPECT_FALSE(delegate->navigationVC()->isNavigationBarHidden());
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
}

// A 9902 answer shows the service's text with a confirm button; the confirm leads to one logout
// request, the logout and menu refresh notifications, and a return to the root screen.
TEST_F(HistoryTest, AnExpiredLoginLogsOutAndGoesHome) {
    server->script(kList, Reply::envelope(9902, "登录已失效"));
    auto h = openHistory();
    ASSERT_TRUE(onScreen("登录已失效"));
    ASSERT_TRUE(onScreen("确定"));
    posted.clear();
    // Only the visible confirm buttons are tapped, because the window can hold others that are not
    // shown.
    for (auto& v : delegate->window()->findAllViews([](const ui::View& v) { return v.displayedText() == "确定"; }))
        if (shown(*v)) delegate->window()->tapView(*v);
    pass(1);
    EXPECT_EQ(count(kLogout), 1u);
    EXPECT_NE(std::find(posted.begin(), posted.end(), "kNotificationLoginOut"), posted.end());
    EXPECT_NE(std::find(posted.begin(), posted.end(), "kNotificationRefreshLeftMenu"), posted.end());
    EXPECT_EQ(top(), delegate->navigationVC()->viewControllers().front());
}

// ---- ranking -------------------------------------------------------------------------------------

// Rows of a ranking, the i-th worth i times step (steps or a sum in yuan).
nlohmann::json rows(int n, double step) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 1; i <= n; ++i)
        list.push_back({{"headImg", nullptr}, {"nickname", "用户" + std::to_string(i)}, {"value", step * i}, {"rank", i}});
    return list;
}

TEST_F(HistoryTest, TheRankingShowsStepsThenIncome) {
    server->script(kRank, Reply::envelope(0, "", {{"rankList", rows(12, 3500)}, {"value", nullptr}, {"rank", nullptr},
                                                  {"nickname", "走路王"}}));
    server->script(kRank, Reply::envelope(0, "", {{"rankList", rows(2, 3.5)}, {"value", 3.5}, {"rank", "5"}}));
    auto r = open<VNRankingViewController>("VNRankingViewController");
    ASSERT_TRUE(r);
    // Opening the screen asks for both rankings at once: steps (type 0) first, then income (type
    // 1).
    auto requests = server->requestsTo(kRank);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].jsonBody(), (nlohmann::json{{"type", "0"}}));
    EXPECT_EQ(requests[1].jsonBody(), (nlohmann::json{{"type", "1"}}));
    EXPECT_TRUE(onScreen("走路王"));
    EXPECT_TRUE(onScreen("今日步数 3500 步"));
    EXPECT_TRUE(onScreen("用户1"));
    // The banner reads null figures as 0.
    auto figures = r->stepBanner->findAllViews([](const ui::View& v) { return v.displayedText() == "0"; });
    // Two zeros: the banner's value and its rank, both sent as null.
    EXPECT_EQ(figures.size(), 2u);
    // Crowns on the first three rows only; a reused cell loses its crown.
    auto cell = std::dynamic_pointer_cast<VNCustomerTableViewCell>(r->RankingTableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell && cell->crown);
    EXPECT_EQ(cell->crown->accessibilityIdentifier(), "Silver-crown");
    // Rows are 74 points high; scrolling six rows makes row seven come from a reused cell.
    r->RankingTableView->setContentOffset({0, 74 * 6});
    r->RankingTableView->layoutIfNeeded();
    auto seventh = std::dynamic_pointer_cast<VNCustomerTableViewCell>(r->RankingTableView->cellForRowAtIndexPath({0, 6}));
    ASSERT_TRUE(seventh);
    EXPECT_EQ(seventh->indexLable->text(), "7");
    EXPECT_FALSE(seventh->crown);
    // Matching "rown" catches both "crown" and "Crown" in any identifier, so no crown view is left
    // behind on a reused cell.
    EXPECT_FALSE(seventh->contentView().findView(
        [](const ui::View& v) { return v.accessibilityIdentifier().find("rown") != std::string::npos; }));

    // The income tab shows rows to the fen, the banner's 3.50, and rank "5" as sent, in a table of
    // two rows.
    ASSERT_TRUE(delegate->window()->tapView(*r->rateRankingButton));
    pass(0.1);
    EXPECT_TRUE(onScreen("今日收益 3.50 元"));
    EXPECT_TRUE(onScreen("今日收益 7.00 元"));
    EXPECT_TRUE(onScreen("3.50"));  // the banner's figure
    EXPECT_TRUE(onScreen("5")) << ::testing::PrintToString(screenTexts());
    EXPECT_EQ(r->RankingTableView->numberOfRowsInSection(0), 2);
}

// When the step ranking fails, the income ranking is never asked for and the table is never built.
TEST_F(HistoryTest, AFailedStepsRankingStopsThere) {
    server->script(kRank, Reply::envelope(5000, "排名暂不可用"));
    auto r = open<VNRankingViewController>("VNRankingViewController");
    EXPECT_TRUE(onScreen("排名暂不可用"));
    EXPECT_EQ(server->requestsTo(kRank).size(), 1u);
    EXPECT_FALSE(r->RankingTableView);
}

// ---- share -----------------------------------------------------------------------------------------

TEST_F(HistoryTest, TheShareCarriesAnEncodedLinkAndASuccessGoesHome) {
    // The share user has a space and an &, which the link must encode; null steps and rate show as
    // 0 and the 4% floor.
    server->script(kPreShare, Reply::envelope(0, "", {{"shareUserId", "S 1&2"}, {"steps", nullptr}, {"apr", nullptr},
                                                      {"date", "2016-03-02"}}));
    auto s = open<VNShareViewController>("VNShareViewController");
    ASSERT_TRUE(s);
    EXPECT_TRUE(onScreen("4%"));
    EXPECT_TRUE(onScreen("0"));
    EXPECT_TRUE(onScreen("每天15000步 = 12%年化收益率"));
    ASSERT_TRUE(tapId(VNShareView::kShareButtonId));
    pass(0.1);
    auto& kit = platform::ShareKit::shared();
    EXPECT_TRUE(kit.isSheetShowing());
    auto calls = kit.log().calls();
    ASSERT_FALSE(calls.empty());
    const auto& content = calls.back().args;
    // The link is built on the base address with /stridoApp, the share path, and the encoded
    // values.
    EXPECT_EQ(content["url"], server->baseURL("/stridoApp") + "/strido/web/shareResult?user=S%201%262&date=2016-03-02");
    EXPECT_EQ(content["text"], content["url"]);
    EXPECT_EQ(content["title"], "首款运动型理财APP——Strido，边走边赚！");
    EXPECT_EQ(content["mediaType"], 2);
    EXPECT_FALSE(content["imagePath"].get<std::string>().empty());
    // The tap is also logged as an analytics event whose arguments are the share text.
    const auto events = platform::AnalyticsClient::shared().log().calls();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "event");
    EXPECT_EQ(events.back().args, "分享");
    // A success scripted after the sheet is shown returns the user to the root screen.
    kit.scriptShareResult({platform::ShareKit::State::Success, platform::ShareKit::Platform::WeChatSession, ""});
    pass(1);
    EXPECT_EQ(top(), delegate->navigationVC()->viewControllers().front());
}

TEST_F(HistoryTest, AFailedShareStaysWithTheKitsReason) {
    server->script(kPreShare, Reply::envelope(0, "", {{"shareUserId", "S1"}, {"steps", "8000"}, {"apr", "7.2"},
                                                      {"date", "2016-03-02"}}));
    auto s = open<VNShareViewController>("VNShareViewController");
    EXPECT_TRUE(onScreen("7.2%"));
    EXPECT_TRUE(onScreen("8000"));
    // The failure is scripted before the tap, so the share kit reports it and its reason is shown
    // in an alert while the share screen stays on top.
    platform::ShareKit::shared().scriptShareResult({platform::ShareKit::State::Fail, {}, "网络不可用"});
    ASSERT_TRUE(tapId(VNShareView::kShareButtonId));
    pass(1);
    auto alert = systemAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "网络不可用");
    EXPECT_EQ(top(), s);
}

// Without share data the service's reason is shown and the share button is never created.
TEST_F(HistoryTest, NoShareDataShowsTheReasonAndNoButton) {
    server->script(kPreShare, Reply::envelope(9902, "登录已失效"));
    auto s = open<VNShareViewController>("VNShareViewController");
    EXPECT_TRUE(onScreen("登录已失效"));
    EXPECT_FALSE(byId(VNShareView::kShareButtonId));
}

// ---- figures that are no numbers in range ---------------------------------------------------

// What the history, ranking and share screens show for figures that are no
// sums or counts in range: the default of a missing value, never the text
// sent and never digits a double made up.
class HostileFiguresTest : public HistoryTest {
protected:
    // The content is spliced in as raw JSON text, so figures can be sent in forms a JSON writer
    // would not produce, such as 1e309 or numbers longer than a double holds.
    static Reply raw(const std::string& content) {
        return Reply::raw(R"({"code":0,"desc":"","content":)" + content + "}", "application/json");
    }
    // Looks for any trace of a hostile figure on screen: NaN or infinity texts, an exponent, an
    // overflowing number, its eleven leading digits, a minus sign or a hex prefix.
    void expectClean(const std::string& figure) {
        for (const auto& text : screenTexts())
            for (const char* bad : {"NaN", "nan", "inf", "e+", "1e309", "12345678901", "-5", "0x"})
                EXPECT_EQ(text.find(bad), std::string::npos) << figure << " shows " << text;
    }
    // The app launched once, then the screen pushed on the home screen.
    template <class T>
    std::shared_ptr<T> show(const char* className) {
        // The app is launched on the first call only; later calls just push another screen on the
        // home screen.
        if (!launched_) launchLoggedIn();
        launched_ = true;
        home()->pushViewControlleranimated(makeScreen(className, ""), false);
        pass(0.5);
        return std::dynamic_pointer_cast<T>(top());
    }
    bool launched_ = false;
    // Each figure comes as a quoted text and, where JSON can hold it, as a bare number; 1e308 is
    // within a double's range but far from any sum or count.
    const std::vector<std::string> hostile = {
        R"("NaN")", R"("inf")", R"("1e309")", "1e308", R"("-5")", "-5", R"("0x10")",
        R"("123456789012345678901234567890")", "123456789012345678901234567890",
    };
};

TEST_F(HostileFiguresTest, TheRankingShowsTheDefaults) {
    for (const auto& figure : hostile) {
        SCOPED_TRACE(figure);
        // The same figure goes into the row's value and rank and into the banner's, so every place
        // that shows a figure is tested.
        const std::string row = R"({"nickname":"甲","headImg":null,"value":)" + figure + R"(,"rank":)" + figure + "}";
        const std::string reply = R"({"rankList":[)" + row + R"(],"value":)" + figure + R"(,"rank":)" + figure + "}";
        server->replaceScript(kRank, raw(reply));
        auto r = show<VNRankingViewController>("VNRankingViewController");
        ASSERT_TRUE(r);
        EXPECT_TRUE(onScreen("今日步数 0.0 步"));
        EXPECT_EQ(r->totleStep, "0");
        EXPECT_EQ(r->stepRank, "0");
        expectClean(figure);
        ASSERT_TRUE(delegate->window()->tapView(*r->rateRankingButton));
        pass(0.1);
        EXPECT_TRUE(onScreen("今日收益 0.00 元"));
        EXPECT_EQ(r->totleRate, "0.00");
        EXPECT_EQ(r->rateRank, "0");
        expectClean(figure);
        // Back to the root so the next figure opens a fresh screen with its own reply.
        delegate->navigationVC()->popToRootViewControllerAnimated(false);
        pass(0.5);
    }
}

// Steps are whole counts and rates are shown to four decimals: a count sent
// with decimals is no count, and a long decimal never runs across a screen.
TEST_F(HostileFiguresTest, FractionalStepsAndLongDecimalsShowNothingMadeUp) {
    // Sixty zeros after the point then a 1: far below anything four decimals can show.
    const std::string tiny = "0." + std::string(60, '0') + "1";
    // The figure, then the rate the share card and the history list show for
    // it (a JSON number that small reads as 1e-61: no figure, the default).
    const std::tuple<std::string, std::string, std::string> figures[] = {
        {R"("0.005")", "0.005%", "0.005"},
        {"0.005", "0.005%", "0.005"},
        {R"(")" + tiny + R"(")", "0%", "0"},
        {tiny, "4%", "0.00"},
    };
    // Each figure goes through the ranking, the share card and the history list in turn.
    for (const auto& [figure, shareRate, listRate] : figures) {
        SCOPED_TRACE(figure);
        // The ranking shows no trace of the figure: neither the 0.005, nor a run of zeros, nor
        // text cut off with an ellipsis.
        auto clean = [&] {
            for (const auto& text : screenTexts()) {
                EXPECT_EQ(text.find("0.005"), std::string::npos) << text;
                EXPECT_EQ(text.find("0.0000"), std::string::npos) << text;
                EXPECT_EQ(text.find("…"), std::string::npos) << text;
            }
        };
        const std::string row = R"({"nickname":"甲","headImg":null,"value":)" + figure + R"(,"rank":1})";
        server->replaceScript(kRank, raw(R"({"rankList":[)" + row + R"(],"value":)" + figure + R"(,"rank":2})"));
        auto r = show<VNRankingViewController>("VNRankingViewController");
        ASSERT_TRUE(r);
        EXPECT_TRUE(onScreen("今日步数 0.0 步"));
        EXPECT_EQ(r->totleStep, "0");
        clean();
        delegate->navigationVC()->popToRootViewControllerAnimated(false);
        pass(0.5);

        server->replaceScript(kPreShare, raw(R"({"shareUserId":"S1","steps":)" + figure + R"(,"apr":)" + figure +
                                             R"(,"date":"2016-03-02"})"));
        auto s = show<VNShareViewController>("VNShareViewController");
        ASSERT_TRUE(s);
        // A fractional step figure is no count, so the card shows 0 steps whatever the figure.
        EXPECT_EQ(s->shareMoudle.stepsStr, "0");
        EXPECT_TRUE(onScreen(shareRate));
        for (const auto& text : screenTexts()) {
            EXPECT_EQ(text.find("0.0000"), std::string::npos) << text;
            EXPECT_EQ(text.find("…"), std::string::npos) << text;
        }
        delegate->navigationVC()->popToRootViewControllerAnimated(false);
        pass(0.5);

        const std::string item = R"({"principal":"1.00","date":"2016-03-02","steps":)" + figure +
                                 R"(,"income":"0.01","apr":)" + figure + "}";
        server->replaceScript(kList, raw(R"({"datetime":"2016-03-02","list":[)" + item + "]}"));
        auto h = show<VNHistoryViewController>("VNHistoryViewController");
        ASSERT_TRUE(h);
        ASSERT_EQ(h->dataArray.size(), 1u);
        EXPECT_EQ(h->dataArray[0]->stepNumberString, "0");
        EXPECT_EQ(h->dataArray[0]->rateRuturn, listRate);
        for (const auto& text : screenTexts()) EXPECT_EQ(text.find("0.0000"), std::string::npos) << text;
        delegate->navigationVC()->popToRootViewControllerAnimated(false);
        pass(0.5);
    }
}

TEST_F(HostileFiguresTest, AnIncomeInRangeIsShownToTheFen) {
    server->script(kRank, raw(R"({"rankList":[{"nickname":"甲","value":"999999999.99","rank":1}],"value":1.5e3})"));
    auto r = show<VNRankingViewController>("VNRankingViewController");
    ASSERT_TRUE(r);
    ASSERT_TRUE(delegate->window()->tapView(*r->rateRankingButton));
    pass(0.1);
    EXPECT_TRUE(onScreen("今日收益 999999999.99 元"));
    EXPECT_EQ(r->totleRate, "1500.00");
}

TEST_F(HostileFiguresTest, TheHistoryShowsTheDefaults) {
    for (const auto& figure : hostile) {
        SCOPED_TRACE(figure);
        const std::string item = R"({"principal":)" + figure + R"(,"date":"2016-03-02","steps":)" + figure +
                                 R"(,"income":)" + figure + R"(,"apr":)" + figure + "}";
        // Every figure in the page, the totals and the list row is hostile, so the row, the chart
        // and the bottom panel must all fall back to their defaults.
        server->replaceScript(kList, raw(R"({"datetime":"2016-03-02","list":[)" + item + R"(],"totalIncome":)" +
                                         figure + R"(,"maxIncome":)" + figure + R"(,"totalStep":)" + figure +
                                         R"(,"maxStep":)" + figure + "}"));
        server->replaceScript(kTotals, raw(R"({"principal":)" + figure + R"(,"steps":)" + figure + "}"));
        auto h = show<VNHistoryViewController>("VNHistoryViewController");
        ASSERT_TRUE(h);
        ASSERT_EQ(h->dataArray.size(), 1u);
        const auto& row = *h->dataArray[0];
        EXPECT_EQ(row.totolMoneyString, "0.00");
        EXPECT_EQ(row.incomeString, "0.00");
        EXPECT_EQ(row.stepNumberString, "0");
        EXPECT_EQ(row.rateRuturn, "0.00");
        EXPECT_TRUE(onScreen("0."));  // the bottom panel's income, cut at the point
        expectClean(figure);
        delegate->navigationVC()->popToRootViewControllerAnimated(false);
        pass(0.5);
    }
}

TEST_F(HostileFiguresTest, TheShareCardShowsTheDefaults) {
    for (const auto& figure : hostile) {
        SCOPED_TRACE(figure);
        server->replaceScript(kPreShare, raw(R"({"shareUserId":"S1","steps":)" + figure + R"(,"apr":)" + figure +
                                             R"(,"date":"2016-03-02"})"));
        auto s = show<VNShareViewController>("VNShareViewController");
        ASSERT_TRUE(s);
        // The card shows the 4% floor and 0 steps for every hostile figure.
        EXPECT_TRUE(onScreen("4%"));
        EXPECT_EQ(s->shareMoudle.stepsStr, "0");
        expectClean(figure);
        delegate->navigationVC()->popToRootViewControllerAnimated(false);
        pass(0.5);
    }
}

}  // namespace
