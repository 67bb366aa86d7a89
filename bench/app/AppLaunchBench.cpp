// The app's start-up in process: launch to the first frame (the launch
// overlay), and the first frame of the home screen's place once the overlay
// has gone. The simulator's own benchmark times the cold start of the whole
// process to its first picture, which with the app built in is this overlay.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestEnv.h"
#include "app/AppEntry.h"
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

}  // namespace
