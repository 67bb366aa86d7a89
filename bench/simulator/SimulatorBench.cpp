// The simulator as a user meets it, each iteration a fresh process:
//  - a cold start to the first written picture, side by side with the floor program (the first
//    screen's Chinese title in the app's font, drawn by the app's text drawing on a 750x1334
//    surface, written as PNG the same way), run in turns so that both see the same machine; the
//    figure is the ratio of the medians;
//  - a script of 1,000 waits: wall time against the CPU time it used (steps settle by state,
//    so no real time is spent waiting for quiet);
//  - the peak memory of the whole demo.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string tempDir() {
    char tmpl[] = "/tmp/strido-sim-bench-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

struct Run {
    int status = -1;
    double untilFileMs = -1;  // from the start until the watched file was written and closed
    double wallMs = 0;        // from the start until the process ended
    double cpuMs = 0;         // user and system time of the process and its threads
    long maxRssKb = 0;
};

// Runs a program (standard output to /dev/null). When watchDir is given, notes when the file
// `watchName` in it is closed after writing.
Run runProgram(const std::string& path, const std::vector<std::string>& args, const std::string& watchDir = "",
               const std::string& watchName = "") {
    Run run;
    int watch = -1;
    if (!watchDir.empty()) {
        std::filesystem::create_directories(watchDir);
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(watch, watchDir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    std::string program = path;
    argv.push_back(program.data());
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid;
    const int spawned = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (spawned != 0) {
        if (watch >= 0) close(watch);
        return run;
    }
    if (watch >= 0) {
        // Wait for the picture, or for the process to end without it.
        alignas(inotify_event) char buf[4096];
        bool seen = false;
        while (!seen) {
            pollfd p{watch, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) {
                int st;
                if (waitpid(pid, &st, WNOHANG) == pid) {
                    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
                    close(watch);
                    return run;
                }
                continue;
            }
            const ssize_t n = read(watch, buf, sizeof buf);
            for (ssize_t i = 0; i < n;) {
                auto* e = reinterpret_cast<inotify_event*>(buf + i);
                if (e->len && watchName == e->name) seen = true;
                i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        run.untilFileMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        close(watch);
    }
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    run.maxRssKb = ru.ru_maxrss;
    return run;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The simulator's default script is one shot of the first screen ("start.png"), on a fresh
// phone with the stand-in service; the floor program writes its picture and ends.
void BM_ColdStartAgainstFloor(benchmark::State& state) {
    std::vector<double> floorMs, simMs, simExitMs;
    for (auto _ : state) {
        const std::string dir = tempDir();
        Run floor = runProgram(STRIDO_FLOOR_PATH, {dir + "/floor/floor.png"}, dir + "/floor", "floor.png");
        Run sim = runProgram(STRIDO_SIM_PATH, {"--out", dir + "/sim", "--quiet"}, dir + "/sim", "start.png");
        std::filesystem::remove_all(dir);
        if (floor.status != 0 || sim.status != 0 || floor.untilFileMs < 0 || sim.untilFileMs < 0) {
            state.SkipWithError("a program failed or wrote no picture");
            return;
        }
        floorMs.push_back(floor.untilFileMs);
        simMs.push_back(sim.untilFileMs);
        simExitMs.push_back(sim.wallMs);
    }
    state.counters["floor_ms"] = median(floorMs);
    state.counters["sim_first_png_ms"] = median(simMs);
    state.counters["sim_exit_ms"] = median(simExitMs);
    state.counters["ratio_to_floor"] = median(simMs) / median(floorMs);
}
BENCHMARK(BM_ColdStartAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);

// 1,000 waits of a second, then a shot: wall time until the shot against the CPU time used.
void BM_ThousandWaits(benchmark::State& state) {
    const std::string scriptDir = tempDir();
    const std::string script = scriptDir + "/waits.script";
    {
        std::ofstream out(script);
        for (int i = 0; i < 1000; ++i) out << "wait 1\n";
        out << "shot end\n";
    }
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        const std::string dir = tempDir();
        Run sim = runProgram(STRIDO_SIM_PATH, {"--script", script, "--out", dir, "--quiet"}, dir, "end.png");
        std::filesystem::remove_all(dir);
        if (sim.status != 0 || sim.untilFileMs < 0) {
            state.SkipWithError("strido-sim failed");
            break;
        }
        wall.push_back(sim.untilFileMs);
        cpu.push_back(sim.cpuMs);
    }
    std::filesystem::remove_all(scriptDir);
    state.counters["wall_ms"] = median(wall);
    state.counters["cpu_ms"] = median(cpu);
    state.counters["wall_over_cpu"] = median(wall) / std::max(1e-9, median(cpu));
}
BENCHMARK(BM_ThousandWaits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The whole demo; the figure to watch is the peak memory counter (kB).
void BM_DemoPeakMemory(benchmark::State& state) {
    long peak = 0;
    for (auto _ : state) {
        const std::string dir = tempDir();
        // A fresh phone each time: the demo shows a first start.
        Run sim = runProgram(STRIDO_SIM_PATH, {"--demo", "--out", dir, "--quiet"});
        std::filesystem::remove_all(dir);
        if (sim.status != 0) {
            state.SkipWithError("the demo failed");
            break;
        }
        peak = std::max(peak, sim.maxRssKb);
    }
    state.counters["peak_rss_kB"] = static_cast<double>(peak);
}
BENCHMARK(BM_DemoPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
