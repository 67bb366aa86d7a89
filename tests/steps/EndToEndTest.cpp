// The step road end to end: the whole app against the stand-in service, on
// a clock that matches the service's calendar.

#include <chrono>
#include <cmath>

#include "HomeTestSupport.h"
#include "QuietStandin.h"
#include "Server.h"
#include "ServiceClients.h"
#include "core/service/VNUserService.h"
#include "steps/VNHistoryViewController.h"
#include "steps/VNRankingViewController.h"

using namespace hometest;

namespace {

class StepRoadEndToEnd : public HomeTest {
protected:
    // Set in the constructor so it is already in place when HomeTest::SetUp runs.
    StepRoadEndToEnd() { workers = testenv::Workers::Threads; }
    void SetUp() override {
        HomeTest::SetUp();
        // The phone's clock on the service's own days.
        const double real = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        platform::RunLoop::main().useVirtualClock(std::floor(real));
        standin::Options o = testsupport::quietStandinOptions();
        o.seed = true;
        testsupport::pointServiceClients(standinServer.start(o));
    }
    void TearDown() override {
        standinServer.stop();
        HomeTest::TearDown();
    }
    // The login screen's road, then the app started again on the stored record.
    void logInAndStart(const std::string& phone, const std::string& password) {
        // The stored login record must exist before launch, so the app starts as a logged-in user
        // rather than on the login screen.
        ASSERT_TRUE(call([&](auto b) { VNUserService::userLoginWithMobileNopasswordcallback(phone, password, b); }).isSuccess);
        ASSERT_TRUE(call([](auto b) { VNUserService::getUserInforCallBack(b); }).isSuccess);
        notFirstStart();
        launch();
        // Two seconds of virtual time, then settleAll, so the requests made at launch have been
        // answered before the test looks.
        advance(2);
        settleAll();
    }
    // The local day text offset days from the virtual wall time: 0 is today, -1 yesterday.
    std::string dayText(int offset) const {
        LocalDays days;
        return days.dateText(days.addDays(platform::RunLoop::main().wallTime(), offset));
    }
    standin::Server standinServer;
};

TEST_F(StepRoadEndToEnd, ANewUsersStepsAreReportedAndTheirIncomeShown) {
    const std::string phone = "13712345678";
    ASSERT_TRUE(call([&](auto b) { VNUserService::setvirficationWithPhoneNumberandCheckTypecallBack(phone, 100, b); })
                    .isSuccess);
    VNRejisterMoudle model;
    model.phone = phone;
    model.verifyCode = standinServer.lastSmsCode(phone);
    model.password = "abc12345";
    model.agreement = 1;
    ASSERT_TRUE(call([&](auto b) { VNUserService::userRegisterWithRegistMoudelcallBack(model, b); }).isSuccess);
    logInAndStart(phone, "abc12345");

    walk(3000);
    // One second lets the app send its step report; the next two let the income come back and the
    // chart settle.
    pass(1);
    EXPECT_EQ(standinServer.stepsOn(phone, dayText(0)), 3000);
    pass(2);  // the income came back and the pointer sprang to the rate
    auto h = home();
    EXPECT_EQ(h->chartView->needleLabel(), "5.60%");  // 4% and 3000 of the 15000 steps to 12%
    EXPECT_TRUE(onScreen("3000 步"));
    EXPECT_TRUE(onScreen(" 体验金: 10000 元"));
    // The balance is still zero because nothing has been credited yet on the first day.
    EXPECT_TRUE(onScreen("0.00元"));
}

TEST_F(StepRoadEndToEnd, AnAbsenceOfSeveralDaysIsReportedOnce) {
    const std::string phone = "13800000000";  // the stand-in's demo user, with ten days of history
    // The last upload is set five days back, and each missed day gets a sample of 30000 + d steps
    // between 9 and 10 in the morning, so each day's figure can be told apart.
    VNUserModel::shareInstance().setLastUploadStepDate(dayText(-5));
    for (int d = 1; d <= 5; ++d) {
        const double start = LocalDays().addDays(platform::RunLoop::main().wallTime(), -d);
        platform::HealthStore::shared().addSample({30000.0 + d, start + 9 * 3600, start + 10 * 3600, false});
    }
    logInAndStart(phone, "abc12345");
    EXPECT_TRUE(VNHealthKitStorage::shareInstance().isCollectingHistory());
    ui::Application::shared().enterBackground();  // the background task asks too: it joins
    settleAll();
    pass(10.5);
    for (int d = 1; d <= 5; ++d) EXPECT_EQ(standinServer.stepsOn(phone, dayText(-d)), 30000 + d) << d;
    // The day before the absence keeps the 12000 steps the demo user was seeded with.
    EXPECT_EQ(standinServer.stepsOn(phone, dayText(-6)), 12000);  // before the absence: untouched
    // Once the absence is reported, the last upload date moves to today and the stored history
    // step data is cleared.
    EXPECT_EQ(VNUserModel::shareInstance().lastUploadStepDate(), dayText(0));
    EXPECT_FALSE(VNSaveDataUtils::getDataFromUserDefaultsForKey(kHistoryStepDataKey));
    ui::Application::shared().enterForeground();
    pass(12);
    // After the app returns to the foreground and time passes, the history collection has
    // finished.
    EXPECT_FALSE(VNHealthKitStorage::shareInstance().isCollectingHistory());
}

}  // namespace

namespace {

TEST_F(StepRoadEndToEnd, FortyDaysOfHistoryPageByPageToTheFirstDay) {
    // dailySteps rises by 250 a day from 3000, and its first entry lands on the oldest day, as the
    // check on the last row shows.
    standin::Server::SeedUser u{"13812345678", "abc12345", "135790", 500000, true, "走路王"};
    u.historyDays = 40;
    for (int i = 0; i < 40; ++i) u.dailySteps.push_back(3000 + 250 * i);
    standinServer.seedUser(u);
    logInAndStart(u.phone, u.password);
    home()->pushViewControlleranimated(makeScreen("VNHistoryViewController", ""), false);
    pass(0.5);
    auto h = std::dynamic_pointer_cast<VNHistoryViewController>(top());
    ASSERT_TRUE(h);
    // At most ten pages are asked for; seven days a page, 40 or 41 days need six.
    for (int i = 0; i < 10 && h->canRequest; ++i) {
        h->getHistoryDataByDateandSize();
        pass(0.5);
    }
    EXPECT_FALSE(h->canRequest);
    // Every day once, newest first, down to the day the account opened.
    ASSERT_GE(h->dataArray.size(), 40u);
    EXPECT_LE(h->dataArray.size(), 41u);
    for (std::size_t i = 1; i < h->dataArray.size(); ++i)
        EXPECT_LT(h->dataArray[i]->oldDateString, h->dataArray[i - 1]->oldDateString) << i;
    EXPECT_EQ(h->dataArray.back()->oldDateString, dayText(-40) + " 00:00:00");
    EXPECT_EQ(h->dataArray.back()->stepNumberString, "3000");
    // One summary per seven rows, rounded up: 41 rows give (41 + 6) / 7 = 6 summaries.
    EXPECT_EQ(h->summaryDataArray.size(), (h->dataArray.size() + 6) / 7);
    EXPECT_TRUE(onScreen("您没有更早的历史数据啦"));
}

TEST_F(StepRoadEndToEnd, TheRankingListsTheSeededWalkers) {
    logInAndStart("13800000000", "abc12345");
    home()->pushViewControlleranimated(makeScreen("VNRankingViewController", ""), false);
    pass(1);
    auto r = std::dynamic_pointer_cast<VNRankingViewController>(top());
    ASSERT_TRUE(r);
    ASSERT_GE(r->stepDataArray.size(), 3u);
    ASSERT_TRUE(r->RankingTableView);
    EXPECT_GE(r->RankingTableView->numberOfRowsInSection(0), 3);
    EXPECT_GE(r->rateDataArray.size(), 3u);
    // The first row carries the gold crown.
    auto cell = std::dynamic_pointer_cast<VNCustomerTableViewCell>(r->RankingTableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell && cell->crown);
    // The demo user's ranking needs at least three rows; the top row's crown is told apart by its
    // accessibility identifier.
    EXPECT_EQ(cell->crown->accessibilityIdentifier(), "Golden-Delicious");
}

}  // namespace
