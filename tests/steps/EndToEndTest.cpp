// The step road end to end: the whole app against the stand-in service, on
// a clock that matches the service's calendar.

#include <chrono>
#include <cmath>

#include "HomeTestSupport.h"
#include "Server.h"
#include "core/service/VNUserService.h"

using namespace hometest;

namespace {

class StepRoadEndToEnd : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        // The phone's clock on the service's own days.
        const double real = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        platform::RunLoop::main().useVirtualClock(std::floor(real));
        standin::Options o;
        o.dev = true;
        o.seed = true;
        o.pbkdf2Iterations = 1000;
        o.threads = 4;
        o.log = [](const std::string&) {};
        const std::string base = standinServer.start(o);
        VNHttpsHandle::newInstance().setBaseURL(base + "/stridoApp");
        VNUserHandle::newInstance().setBaseURL(base + "/hadrixApp");
        VNSmsCodeHandle::newInstance().setBaseURL(base + "/hadrixApp");
    }
    void TearDown() override {
        standinServer.stop();
        HomeTest::TearDown();
    }
    VNResponse call(const std::function<void(VNBaseService::ResponseBlock)>& start) {
        auto got = std::make_shared<std::optional<VNResponse>>();
        start([got](const VNResponse& r) { *got = r; });
        platform::RunLoop::main().runUntil([&] { return got->has_value(); }, 10);
        return got->value_or(VNResponse{});
    }
    // The login screen's road, then the app started again on the stored record.
    void logInAndStart(const std::string& phone, const std::string& password) {
        ASSERT_TRUE(call([&](auto b) { VNUserService::userLoginWithMobileNopasswordcallback(phone, password, b); }).isSuccess);
        ASSERT_TRUE(call([](auto b) { VNUserService::getUserInforCallBack(b); }).isSuccess);
        notFirstStart();
        launch();
        advance(2);
        settleAll();
    }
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
    pass(1);
    EXPECT_EQ(standinServer.stepsOn(phone, dayText(0)), 3000);
    pass(2);  // the income came back and the pointer sprang to the rate
    auto h = home();
    EXPECT_EQ(h->chartView->needleLabel(), "5.60%");  // 4% and 3000 of the 15000 steps to 12%
    EXPECT_TRUE(onScreen("3000 步"));
    EXPECT_TRUE(onScreen(" 体验金: 10000 元"));
    EXPECT_TRUE(onScreen("0.00元"));
}

TEST_F(StepRoadEndToEnd, AnAbsenceOfSeveralDaysIsReportedOnce) {
    const std::string phone = "13800000000";  // the stand-in's demo user, with ten days of history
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
    EXPECT_EQ(standinServer.stepsOn(phone, dayText(-6)), 12000);  // before the absence: untouched
    EXPECT_EQ(VNUserModel::shareInstance().lastUploadStepDate(), dayText(0));
    EXPECT_FALSE(VNSaveDataUtils::getDataFromUserDefaultsForKey(kHistoryStepDataKey));
    ui::Application::shared().enterForeground();
    pass(12);
    EXPECT_FALSE(VNHealthKitStorage::shareInstance().isCollectingHistory());
}

}  // namespace
