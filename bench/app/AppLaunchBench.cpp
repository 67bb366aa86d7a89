// The app's start-up in process: launch to the first frame (the launch
// overlay), and the first frame of the home screen's place once the overlay
// has gone; and a frame of a static screen pushed in the running app, beside
// the same plain screen alone in a window (goal: at most twice its cost). The simulator's own benchmark times the cold start of the whole
// process to its first picture, which with the app built in is this overlay.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "app/AppEntry.h"
#include "app/LeftSlideViewController.h"
#include "core/widgets/ShellNotifications.h"
#include "core/widgets/VNViewController.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "core/service/VNBaseHandle.h"
#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"

using namespace strido;

namespace {

// A fresh phone in this process: data folder, virtual clock, services on a
// closed loopback port (their replies fail at once and change nothing shown).
struct Phone {
    std::string dir = testenv::makeTempDir("strido-app-bench");
    std::shared_ptr<ui::ApplicationDelegate> delegate;
    Phone(bool later) {
        testenv::startFreshPhone(dir);
        VNHttpsHandle::newInstance().setBaseURL("http://127.0.0.1:9/stridoApp");
        VNUserHandle::newInstance().setBaseURL("http://127.0.0.1:9/hadrixApp");
        if (later) platform::UserDefaults::standard().setBool("EXITS", true);
        ui::Application::resetShared();
        delegate = strido::makeApplicationDelegate();
        ui::Application::shared().setDelegate(delegate);
    }
    ~Phone() {
        ui::Application::resetShared();
        delegate.reset();
        platform::RunLoop::main().reset();
        std::filesystem::remove_all(dir);
    }
    ui::Window& window() { return *delegate->window(); }
};

// In this process: launch and draw the first frame (the launch overlay).
void BM_LaunchAndFirstFrameInProcess(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Phone phone(state.range(0) != 0);
            state.ResumeTiming();
            ui::Application::shared().launch();
            auto frame = ui::renderToImage(phone.window());
            benchmark::DoNotOptimize(frame);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) ? "later start" : "first start");
}
BENCHMARK(BM_LaunchAndFirstFrameInProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// The home screen's place: its first frame once the overlay has faded (2.0 s + 1.5 s).
void BM_HomeFirstFrameAfterOverlay(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Phone phone(true);
            ui::Application::shared().launch();
            platform::RunLoop::main().advance(3.6);
            state.ResumeTiming();
            auto frame = ui::renderToImage(phone.window());
            benchmark::DoNotOptimize(frame);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HomeFirstFrameAfterOverlay)->Unit(benchmark::kMillisecond)->Iterations(20);

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A static screen in the running app (a plain screen pushed over the home screen, the side
// menu under the main screen) against the same plain screen alone in a window, both drawn
// at scale 2 a frame apart, in turns; the figures are the medians and their ratio.
void BM_StaticScreenInAppAgainstAlone(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Phone phone(true);
    platform::Device::current().scale = 2;
    gfx::Image::setCatalogueScale(2);
    // Step reading was allowed before: no question over the screen.
    platform::UserDefaults::standard().setBool(kDefaultsSetReadAccess, true);
    ui::Application::shared().launch();
    platform::RunLoop::main().advance(3.6);
    auto slide = std::dynamic_pointer_cast<LeftSlideViewController>(phone.window().rootViewController());
    auto nav = slide ? std::dynamic_pointer_cast<ui::NavigationController>(slide->mainVC()) : nullptr;
    if (!nav) {
        state.SkipWithError("the app's main screen is not a navigation controller");
        return;
    }
    // The pushed screen's first frame: main-thread CPU from the push to its picture.
    auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    const double before = threadMs();
    nav->pushViewController(std::make_shared<VNViewController>(), false);
    platform::RunLoop::main().advance(ui::FrameClock::kFrameInterval);
    benchmark::DoNotOptimize(ui::renderToImage(phone.window(), 2));
    state.counters["first_frame_cpu_ms"] = threadMs() - before;
    platform::RunLoop::main().advance(0.5);
    // The plain screen alone, as the step road's plain-screen benchmark draws it.
    auto alone = ui::Window::make();
    alone->setRootViewController(std::make_shared<VNNavigationController>(std::make_shared<VNViewController>()));
    alone->makeKeyAndVisible();
    phone.window().makeKeyWindow();
    platform::RunLoop::main().advance(0.5);
    std::vector<double> inApp, single;
    auto frame = [](ui::Window& w) {
        const auto start = Clock::now();
        platform::RunLoop::main().advance(ui::FrameClock::kFrameInterval);
        auto image = ui::renderToImage(w, 2);
        benchmark::DoNotOptimize(image);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        single.push_back(frame(*alone));
        inApp.push_back(frame(phone.window()));
    }
    const double a = median(inApp), b = median(single);
    state.counters["app_ms"] = a;
    state.counters["alone_ms"] = b;
    state.counters["ratio"] = b > 0 ? a / b : 0;
    state.counters["app_views"] = double(phone.window().findAllViews([](const ui::View&) { return true; }).size());
    state.counters["alone_views"] = double(alone->findAllViews([](const ui::View&) { return true; }).size());
}
BENCHMARK(BM_StaticScreenInAppAgainstAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
