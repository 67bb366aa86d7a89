// The app's start-up as the user meets it: the simulator's cold start to the
// first frame of the launch overlay, and the first frame of the home screen's
// place once the overlay has gone.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppEntry.h"
#include "core/service/VNBaseHandle.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"

extern char** environ;

namespace {

std::string freshDir() {
    char tmpl[] = "/tmp/strido-app-bench-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

#ifdef STRIDO_SIM_PATH
// Process start to the first picture: without a script the simulator takes one
// shot as soon as the app has launched, which is the launch overlay's first frame.
int runSim(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::string path = STRIDO_SIM_PATH;
    std::vector<char*> argv{path.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_ColdLaunchToOverlayFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = freshDir();
        state.ResumeTiming();
        if (runSim({"--out", dir, "--quiet"}) != 0 || !std::filesystem::exists(dir + "/start.png")) {
            state.SkipWithError("strido-sim wrote no first picture");
            break;
        }
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdLaunchToOverlayFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
#endif

// A fresh phone in this process: data folder, virtual clock, services on a
// closed loopback port (their replies fail at once and change nothing shown).
struct Phone {
    std::string dir = freshDir();
    std::shared_ptr<ui::ApplicationDelegate> delegate;
    Phone(bool later) {
        platform::Sandbox::setRoot(dir);
        platform::UserDefaults::standard().reload();
        auto& loop = platform::RunLoop::main();
        loop.bindToCurrentThread();
        loop.reset();
        loop.useVirtualClock();
        platform::NotificationCenter::defaultCenter().removeAll();
        platform::WorkerQueue::global().setInline(true);
        VNHttpsHandle::newInstance().setBaseURL("http://127.0.0.1:9/stridoApp");
        VNUserHandle::newInstance().setBaseURL("http://127.0.0.1:9/hadrixApp");
        if (later) platform::UserDefaults::standard().setBool("EXITS", true);
        ui::Application::resetShared();
        delegate = app::makeApplicationDelegate();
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
