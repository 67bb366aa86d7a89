// The step road's speed goals:
//  - a frame of the home screen while the gauge's pointer springs and 160
//    coins are in flight, drawn at scale 2: at most 4 ms (the phone's budget
//    is 16 ms);
//  - the past-day collection after 3,700 days away: it completes, and the
//    report (every day counted and its record made) is built in under 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestEnv.h"
#include "core/service/VNBaseHandle.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/AppImages.h"
#include "core/widgets/VNViewController.h"
#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/WorkerQueue.h"
#include "platform/gfx/Image.h"
#include "platform/kits/HealthStore.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"
#include "steps/GoldCoinAnimationView.h"
#include "steps/LocalDays.h"
#include "steps/StepsImages.h"
#include "steps/VNHealthKitStorage.h"
#include "steps/VNHomeViewController.h"

using namespace strido;

namespace {

struct FreshPhone {
    std::string dir = testenv::makeTempDir("strido-steps-bench");
    FreshPhone() {
        testenv::startFreshPhone(dir);
        ui::FrameClock::shared().reset();
        VNHttpsHandle::newInstance().setBaseURL("http://127.0.0.1:9/stridoApp");
        VNUserHandle::newInstance().setBaseURL("http://127.0.0.1:9/hadrixApp");
        registerAppImages();
        registerStepsImages();
    }
    ~FreshPhone() {
        ui::FrameClock::shared().reset();
        platform::WorkerQueue::global().setInline(false);
        platform::RunLoop::main().reset();
        std::filesystem::remove_all(dir);
    }
};

// The home screen of a logged-in user in a window, the gauge springing
// across the ring and 160 coins flying at once; each iteration moves the
// clock one frame on and draws the window at scale 2.
void BM_HomeFrameWithSpringAndCoins(benchmark::State& state) {
    FreshPhone phone;
    platform::Device::current().scale = 2;
    gfx::Image::setCatalogueScale(2);
    auto& record = VNUserModel::shareInstance();
    record.setIsLogined(true);
    record.setMobileNo(std::string("13800000000"));
    record.setBalanceAmt(std::string("5038.57"));
    ui::Application::resetShared();
    auto window = ui::Window::make();
    auto home = std::make_shared<VNHomeViewController>();
    auto nav = std::make_shared<VNNavigationController>(home);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    platform::RunLoop::main().advance(0.5);
    std::shared_ptr<GoldCoinAnimationView> coins;
    int frame = 0;
    auto restart = [&] {
        // Every coin flies at once, and the pointer swings from end to end.
        if (coins) coins->removeFromSuperview();
        coins = GoldCoinAnimationView::initWithFrametype(window->bounds(), 0);
        nav->view()->addSubview(coins);
        for (int i = 0; i < 160; ++i) coins->initCoinViewWithInt(i);
        home->chartView->setPercentValue(frame % 60 < 30 ? 1.0f : 0.0f);
    };
    restart();
    std::size_t inFlight = 0, spring = 0;
    for (auto _ : state) {
        platform::RunLoop::main().advance(ui::FrameClock::kFrameInterval);
        auto image = ui::renderToImage(*window, 2);
        benchmark::DoNotOptimize(image);
        state.PauseTiming();
        inFlight += coins->coinTagArray.size();
        spring += home->chartView->isSpringing() ? 1 : 0;
        if (++frame % 30 == 0) restart();  // before the 0.6 s flights end
        state.ResumeTiming();
    }
    state.counters["coins_in_flight"] = benchmark::Counter(double(inFlight) / double(state.iterations()));
    state.counters["springing"] = benchmark::Counter(double(spring) / double(state.iterations()));
    state.counters["ms_per_frame"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ui::Application::resetShared();
    VNUserModel::shareInstance().reset();
}
BENCHMARK(BM_HomeFrameWithSpringAndCoins)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// For scale on a busy machine: a frame of a plain screen (the base screen's
// background picture and the bar), the least any screen of the app costs.
void BM_PlainScreenFrame(benchmark::State& state) {
    FreshPhone phone;
    platform::Device::current().scale = 2;
    gfx::Image::setCatalogueScale(2);
    ui::Application::resetShared();
    auto window = ui::Window::make();
    auto screen = std::make_shared<VNViewController>();
    auto nav = std::make_shared<VNNavigationController>(screen);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    platform::RunLoop::main().advance(0.5);
    for (auto _ : state) {
        platform::RunLoop::main().advance(ui::FrameClock::kFrameInterval);
        auto image = ui::renderToImage(*window, 2);
        benchmark::DoNotOptimize(image);
    }
    ui::Application::resetShared();
}
BENCHMARK(BM_PlainScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 3,700 days away: the collection counts every day on the worker threads and
// builds the report's records on the main loop.
void BM_PastDaysAfter3700Days(benchmark::State& state) {
    constexpr long kDays = 3700;
    FreshPhone phone;
    platform::WorkerQueue::global().setInline(false);
    auto& store = platform::HealthStore::shared();
    store.reset();
    LocalDays days;
    const double now = platform::RunLoop::main().wallTime();
    std::vector<platform::HealthStore::Sample> samples;
    for (long d = 1; d <= kDays; ++d) {
        const double start = days.addDays(now, static_cast<int>(-d));
        samples.push_back({1000.0 + double(d), start + 9 * 3600, start + 10 * 3600, false});
    }
    auto& storage = VNHealthKitStorage::shareInstance();
    long built = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.reset();  // the stand-in's own record of queries starts empty
        store.addSamples(samples);
        storage.reset();
        storage.getStepReadAccess();
        platform::WorkerQueue::global().waitIdle();
        platform::RunLoop::main().runUntilIdle();
        VNSaveDataUtils::removeUserDefaultsForKey(kHistoryStepDataKey);
        auto& record = VNUserModel::shareInstance();
        record.setIsLogined(true);
        record.setMobileNo(std::string("13800000000"));
        record.setLastUploadStepDate(days.dateText(days.addDays(now, static_cast<int>(-kDays))));
        state.ResumeTiming();
        storage.uploadHistoryStepData();
        // Until every day's record is in the report (and the list kept in the store).
        platform::RunLoop::main().runUntil(
            [&] { return storage.collectedHistoryRecords() == static_cast<std::size_t>(kDays); }, 30);
        state.PauseTiming();
        auto list = VNSaveDataUtils::getDataFromUserDefaultsForKey(kHistoryStepDataKey);
        built = list ? static_cast<long>(list->size()) : 0;
        if (built != kDays) state.SkipWithError("the collection did not complete");
        state.ResumeTiming();
    }
    state.counters["days"] = double(built);
    storage.reset();
    VNUserModel::shareInstance().reset();
}
BENCHMARK(BM_PastDaysAfter3700Days)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
