// Our service client against bare libcurl, request for request, on ONE shared
// loopback server that runs in its own process (so that the CPU time measured
// here is the clients' alone).
//
// Each round sends kPerRound POSTs through a bare libcurl loop on one reused
// handle and kPerRound through VNHttpsHandle (answer awaited on the main
// loop), the two sides taking turns to go first. Reported per side: wall time
// and process CPU time per request (medians over the rounds), and the median
// of the rounds' own ratios, ours / bare. Goals: CPU at most 1.5 times bare
// libcurl's, wall time at most 1.15 times, on a quiet machine and on one
// loaded with a competing busy process per core.

#include <curl/curl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "ScriptedServer.h"
#include "core/service/VNBaseHandle.h"
#include "core/util/AppSettings.h"
#include "platform/RunLoop.h"

using namespace strido;

namespace {

constexpr int kRounds = 25;
constexpr int kPerRound = 200;
constexpr double kCpuGoal = 1.5;
constexpr double kWallGoal = 1.15;
const char* kRelativeURL = "strido/sport/dailyReport";

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const nlohmann::json& parameters() {
    static const nlohmann::json p = {
        {"content", nlohmann::json::array({{{"steps", 8123}, {"date", "2026-12-11"}, {"calorie", 312}, {"mac", "m"}}})}};
    return p;
}

// The loopback server, in a child process forked while this process still
// has one thread. It lives until this process ends.
int sharedServerPort() {
    static const int port = [] {
        std::error_code ec;
        const auto threads = std::distance(std::filesystem::directory_iterator("/proc/self/task", ec),
                                           std::filesystem::directory_iterator());
        if (threads != 1) {
            std::fprintf(stderr, "service_bench: the server must be forked before any thread starts\n");
            std::exit(2);
        }
        int portPipe[2];
        if (pipe(portPipe) != 0) std::exit(2);
        const pid_t child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            testsupport::ScriptedServer server;
            const int p = server.port();
            if (write(portPipe[1], &p, sizeof p) != sizeof p) _exit(2);
            for (;;) pause();
        }
        int p = 0;
        if (read(portPipe[0], &p, sizeof p) != sizeof p) std::exit(2);
        return p;
    }();
    return port;
}

std::string baseURL() { return "http://127.0.0.1:" + std::to_string(sharedServerPort()) + "/stridoApp"; }

// One competing busy process per core while alive.
class Load {
public:
    Load() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;  // nothing but the CPU: safe after fork
            }
            children_.push_back(child);
        }
    }
    ~Load() {
        for (pid_t child : children_) kill(child, SIGKILL);
        for (pid_t child : children_) waitpid(child, nullptr, 0);
    }

private:
    std::vector<pid_t> children_;
};

// The same request, headers included, on a bare reused libcurl handle.
struct BareCurl {
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    std::string body = parameters().dump();
    std::string url = baseURL() + "/" + kRelativeURL;

    BareCurl() {
        const auto& settings = strido::AppSettings::current();
        for (const std::string& h : {std::string("Accept: application/json"),
                                     std::string("Content-Type: application/json; charset=utf-8"),
                                     "sessionKey: " + settings.sessionKey, std::string("sysVersion: 1.0.0"),
                                     std::string("channel: iOS"), std::string("uuId: 0F6A3C1E"),
                                     std::string("registrationID;"), std::string("vnTicket;"),
                                     std::string("VNTSP: 1765500000000"),
                                     std::string("VNRID: 12345678901234567890123456789012345678901234"),
                                     std::string("VNRVC: 0123456789abcdef0123456789abcdef"), std::string("Expect:")}) {
            headers = curl_slist_append(headers, h.c_str());
        }
    }
    ~BareCurl() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
    void one() {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
        curl_easy_perform(curl);
    }
};

// One request through our client, awaited on the main loop.
int oneOurs(VNHttpsHandle& client) {
    bool done = false;
    bool ok = false;
    client.callURLStringparameterscallback(1, kRelativeURL, parameters(), [&](const VNResponse& r) {
        done = true;
        ok = r.isSuccess;
    });
    platform::RunLoop::main().runUntil([&] { return done; }, 10);
    return ok ? 0 : 1;
}

struct Sample {
    double wall, cpu;
};

template <typename F>
Sample measure(F&& batch) {
    const double w = wallNow(), c = cpuNow();
    batch();
    return {wallNow() - w, cpuNow() - c};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void pairedRounds(benchmark::State& state, bool loaded) {
    sharedServerPort();  // before any thread
    auto& loop = platform::RunLoop::main();
    loop.bindToCurrentThread();
    loop.useRealClock();
    auto& client = VNHttpsHandle::newInstance();
    client.setBaseURL(baseURL());
    BareCurl bare;
    int failures = 0;
    // Warm both connections up.
    bare.one();
    failures += oneOurs(client);

    std::vector<double> wallRatios, cpuRatios, oursWall, bareWall, oursCpu, bareCpu;
    for (auto _ : state) {
        Load* load = loaded ? new Load : nullptr;
        for (int round = 0; round < kRounds; ++round) {
            auto runBare = [&] { return measure([&] { for (int i = 0; i < kPerRound; ++i) bare.one(); }); };
            auto runOurs = [&] { return measure([&] { for (int i = 0; i < kPerRound; ++i) failures += oneOurs(client); }); };
            Sample b{}, o{};
            if (round % 2 == 0) {
                b = runBare();
                o = runOurs();
            } else {
                o = runOurs();
                b = runBare();
            }
            wallRatios.push_back(o.wall / b.wall);
            cpuRatios.push_back(o.cpu / b.cpu);
            oursWall.push_back(o.wall / kPerRound * 1e6);
            bareWall.push_back(b.wall / kPerRound * 1e6);
            oursCpu.push_back(o.cpu / kPerRound * 1e6);
            bareCpu.push_back(b.cpu / kPerRound * 1e6);
        }
        delete load;
    }
    const double wallRatio = median(wallRatios), cpuRatio = median(cpuRatios);
    state.counters["ours_wall_us"] = median(oursWall);
    state.counters["bare_wall_us"] = median(bareWall);
    state.counters["ours_cpu_us"] = median(oursCpu);
    state.counters["bare_cpu_us"] = median(bareCpu);
    state.counters["wall_ratio"] = wallRatio;
    state.counters["cpu_ratio"] = cpuRatio;
    state.counters["goals_met"] = wallRatio <= kWallGoal && cpuRatio <= kCpuGoal ? 1 : 0;
    state.counters["failed_requests"] = failures;
    if (failures) state.SkipWithError("some requests failed");
}

void BM_PostsOursVersusBareCurl_Quiet(benchmark::State& state) { pairedRounds(state, false); }
void BM_PostsOursVersusBareCurl_Loaded(benchmark::State& state) { pairedRounds(state, true); }

}  // namespace

BENCHMARK(BM_PostsOursVersusBareCurl_Quiet)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PostsOursVersusBareCurl_Loaded)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
