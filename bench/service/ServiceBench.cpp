// 1,000 sequential POSTs to a loopback server through VNHttpsHandle against the
// same 1,000 through a bare libcurl loop on one reused handle. Reported:
// each side's best time per batch of seven, our overhead ratio (best against
// best; the median of the rounds' ratios too), and the connections each
// server saw.

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ScriptedServer.h"
#include "core/service/VNBaseHandle.h"
#include "core/util/AppSettings.h"
#include "platform/RunLoop.h"

using namespace strido;

namespace {

constexpr int kRequests = 1000;
const char* kRelativeURL = "strido/sport/dailyReport";

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

const nlohmann::json& parameters() {
    static const nlohmann::json p = {
        {"content", nlohmann::json::array({{{"steps", 8123}, {"date", "2026-12-11"}, {"calorie", 312}, {"mac", "m"}}})}};
    return p;
}

// One request through our client, waited for on the main loop.
double oneOurs(VNHttpsHandle& client) {
    auto& loop = platform::RunLoop::main();
    const auto start = std::chrono::steady_clock::now();
    bool done = false;
    client.callURLStringparameterscallback(1, kRelativeURL, parameters(), [&](const VNResponse&) { done = true; });
    loop.runUntil([&] { return done; }, 10);
    return seconds(start);
}

// The same request, headers included, on a bare reused libcurl handle.
struct BareCurl {
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    std::string body = parameters().dump();
    std::string url;

    explicit BareCurl(std::string target) : url(std::move(target)) {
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
    double one() {
        const auto start = std::chrono::steady_clock::now();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
        curl_easy_perform(curl);
        return seconds(start);
    }
};

void BM_ThousandPostsOursVersusBareCurl(benchmark::State& state) {
    auto& loop = platform::RunLoop::main();
    loop.bindToCurrentThread();
    loop.useRealClock();
    testsupport::ScriptedServer oursServer, curlServer;
    auto& client = VNHttpsHandle::newInstance();
    client.setBaseURL(oursServer.baseURL("/stridoApp"));
    BareCurl bare(curlServer.baseURL("/stridoApp/") + kRelativeURL);

    // The two loops run interleaved, request by request, so that both meet
    // the same machine load; each round is one batch of 1,000 on each side.
    std::vector<double> ratios;
    double bestOurs = 1e9, bestBare = 1e9;
    for (auto _ : state) {
        for (int round = 0; round < 7; ++round) {
            double ours = 0, curl = 0;
            for (int i = 0; i < kRequests; ++i) {
                curl += bare.one();
                ours += oneOurs(client);
            }
            ratios.push_back(ours / curl);
            bestOurs = std::min(bestOurs, ours);
            bestBare = std::min(bestBare, curl);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ours_ms"] = bestOurs * 1000;
    state.counters["bare_curl_ms"] = bestBare * 1000;
    // Best batch against best batch (the least disturbed by other load), and
    // the median of the rounds' own ratios.
    state.counters["overhead_ratio"] = bestOurs / bestBare;
    state.counters["median_round_ratio"] = ratios[ratios.size() / 2];
    state.counters["our_connections"] = static_cast<double>(oursServer.connectionCount());
    state.counters["curl_connections"] = static_cast<double>(curlServer.connectionCount());
    state.counters["requests_seen"] = static_cast<double>(oursServer.requestCount());
}

}  // namespace

BENCHMARK(BM_ThousandPostsOursVersusBareCurl)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
