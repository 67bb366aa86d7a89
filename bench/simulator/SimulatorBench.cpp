// The simulator as a user meets it: a cold start to the first written picture, and the peak
// memory of the whole demo. Each iteration spawns a fresh process.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string tempDir() {
    char tmpl[] = "/tmp/strido-sim-bench-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

// Runs strido-sim with the arguments; returns its exit status, peak memory in kB and the CPU
// time it used (user and system, ms; steadier than wall time on a busy machine).
int runSim(const std::vector<std::string>& args, long* maxRssKb, double* cpuMs = nullptr) {
    std::vector<char*> argv;
    std::string path = STRIDO_SIM_PATH;
    argv.push_back(path.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    if (posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), environ) != 0) return -1;
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    if (maxRssKb) *maxRssKb = ru.ru_maxrss;
    if (cpuMs)
        *cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Start-up to the first picture: the default script is one shot of the first screen.
void BM_ColdStartToFirstPicture(benchmark::State& state) {
    std::string dir = tempDir();
    bool standin = state.range(0) != 0;
    std::vector<std::string> args = {"--out", dir, "--quiet"};
    if (!standin) args.push_back("--no-standin");
    double cpu = 0;
    for (auto _ : state) {
        if (runSim(args, nullptr, &cpu) != 0) {
            state.SkipWithError("strido-sim failed");
            break;
        }
    }
    state.counters["cpu_ms"] = cpu;
    struct stat st {};
    if (stat((dir + "/start.png").c_str(), &st) != 0 || st.st_size == 0) state.SkipWithError("no picture written");
    state.SetLabel(standin ? "with the stand-in service" : "without the stand-in service");
}
// One start per repetition, so the median leaves out the odd start slowed by other work.
BENCHMARK(BM_ColdStartToFirstPicture)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The whole demo; the figure to watch is the peak memory counter (kB).
void BM_DemoPeakMemory(benchmark::State& state) {
    long peak = 0;
    for (auto _ : state) {
        long rss = 0;
        // A fresh phone each time: the demo shows a first start.
        if (runSim({"--demo", "--out", tempDir(), "--quiet"}, &rss) != 0) {
            state.SkipWithError("the demo failed");
            break;
        }
        peak = std::max(peak, rss);
    }
    state.counters["peak_rss_kB"] = static_cast<double>(peak);
}
BENCHMARK(BM_DemoPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
