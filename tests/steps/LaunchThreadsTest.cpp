// A logged-in user's launches on real worker threads, against the stand-in
// service: the start-up asks for today's steps twice in quick succession
// ("no upload" when becoming active, "upload" after the automatic login), and
// the second must govern every launch, so that a walk is always reported.

#include <chrono>
#include <cmath>
#include <string>

#include "HomeTestSupport.h"
#include "QuietStandin.h"
#include "Server.h"
#include "ServiceClients.h"
#include "core/service/VNUserService.h"
#include "platform/WorkerQueue.h"

using namespace hometest;

namespace {

class LaunchThreadsTest : public HomeTest {
protected:
    static void SetUpTestSuite() { base() = standin().start(testsupport::quietStandinOptions()); }
    static void TearDownTestSuite() { standin().stop(); }
    static standin::Server& standin() {
        static standin::Server server;
        return server;
    }
    static std::string& base() {
        static std::string url;
        return url;
    }

    void SetUp() override {
        HomeTest::SetUp();
        // The phone's clock on the service's own days.
        const double real = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        platform::RunLoop::main().useVirtualClock(std::floor(real));
        testsupport::pointServiceClients(base());
        platform::WorkerQueue::global().setInline(false);  // as on the phone
    }
    void TearDown() override {
        // Nothing of this phone may still run when the next one starts.
        settleAll();
        platform::WorkerQueue::global().waitIdle();
        settleAll();
        HomeTest::TearDown();
    }
    std::string todayOnPhone() const { return LocalDays().dateText(platform::RunLoop::main().wallTime()); }
};

TEST_F(LaunchThreadsTest, EveryLaunchOfALoggedInUserReportsTheWalk) {
    constexpr int kLaunches = 30;
    int reported = 0;
    for (int launchNo = 0; launchNo < kLaunches; ++launchNo) {
        if (launchNo > 0) {  // a fresh phone for every launch
            TearDown();
            SetUp();
        }
        // A user of their own, logged in once on this phone, then the app started on the stored record.
        const std::string phone = "1391000" + std::to_string(1000 + launchNo);
        standin().seedUser({phone, "abc12345", "", 0, false, "走路" + std::to_string(launchNo)});
        ASSERT_TRUE(call([&](auto b) { VNUserService::userLoginWithMobileNopasswordcallback(phone, "abc12345", b); })
                        .isSuccess);
        ASSERT_TRUE(call([](auto b) { VNUserService::getUserInforCallBack(b); }).isSuccess);
        notFirstStart();
        launch();
        pass(4);
        walk(1000);
        pass(2);
        EXPECT_TRUE(onScreen("1000 步")) << "launch " << launchNo;
        const auto steps = standin().stepsOn(phone, todayOnPhone());
        EXPECT_EQ(steps, 1000) << "launch " << launchNo;
        if (steps == 1000) ++reported;
    }
    EXPECT_EQ(reported, kLaunches);
}

}  // namespace
