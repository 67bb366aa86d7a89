// standin_load [--clients N] [--seconds S] [--think MS]
//
// Starts the stand-in in-process on a loopback port with a database file in
// a temporary folder, logs N users in, and lets N clients alternate signed
// step reports and income queries for S seconds, each pausing MS
// milliseconds between requests. Prints failed requests, lost reports (a
// report answered with success that the database does not hold) and the
// latency percentiles. Bounded: at most 1000 clients and 300 seconds.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Client.h"
#include "Server.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Worker {
    std::string phone;
    std::vector<double> latenciesMs;
    long failed = 0;
    long loginFailed = 0;
    std::string firstFailure;
    long acked = 0;  // step reports answered with success
    long lastAckedSteps = 0;
};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

int argValue(int argc, char** argv, const char* name, int def, int lo, int hi) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) return std::clamp(std::atoi(argv[i + 1]), lo, hi);
    return def;
}

}  // namespace

int main(int argc, char** argv) {
    const int clients = argValue(argc, argv, "--clients", 200, 1, 1000);
    const int seconds = argValue(argc, argv, "--seconds", 30, 1, 300);
    const int thinkMs = argValue(argc, argv, "--think", 50, 0, 1000);

    auto dir = std::filesystem::temp_directory_path() / ("standin-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    standin::Server server;
    standin::Options o;
    o.listenAddress = "127.0.0.1";  // loopback only, always
    o.dbPath = std::getenv("STANDIN_LOAD_MEMORY") ? ":memory:" : (dir / "load.db").string();
    o.pbkdf2Iterations = 1000;
    o.threads = clients + 16;
    o.keepAliveSeconds = 5;
    o.log = [](const std::string&) {};
    server.start(o);
    const std::string today = server.today();

    std::vector<Worker> workers(static_cast<size_t>(clients));
    for (int i = 0; i < clients; ++i) {
        char phone[24];
        std::snprintf(phone, sizeof phone, "1370000%04d", i % 10000);
        workers[static_cast<size_t>(i)].phone = phone;
        server.seedUser({phone, "load1234", "", 100000 + i * 100, false, ""});
    }

    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    Clock::time_point deadline;
    std::vector<std::thread> threads;
    for (auto& worker : workers) {
        // The packaged server listens with a short backlog: connect in turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        threads.emplace_back([&, wp = &worker] {
            Worker& w = *wp;
            standin::Client c(server.port());
            // "load1234" in Base64, as the app sends login passwords. Logging
            // in is the warm-up: a connection refused by the short listen
            // queue is tried again before the timed run starts.
            int loginCode = -1;
            for (int attempt = 0; attempt < 5 && loginCode != 0; ++attempt)
                loginCode = c.post("user/api/login", {{"phone", w.phone}, {"password", "bG9hZDEyMzQ="}}).code();
            if (loginCode != 0) ++w.loginFailed;
            ++ready;
            while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            long steps = 0;
            for (int n = 0; Clock::now() < deadline; ++n) {
                auto t0 = Clock::now();
                standin::Answer a;
                if (n % 2 == 0) {
                    steps += 10 + n % 90;
                    a = c.post("strido/sport/dailyReport",
                               {{"content", nlohmann::json::array({standin::Client::stepRecord(w.phone, steps, today)})}});
                    if (a.code() == 0) {
                        ++w.acked;
                        w.lastAckedSteps = steps;
                    }
                } else {
                    a = c.get("strido/security/income/getIncome");
                }
                w.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (a.code() != 0 && ++w.failed == 1)
                    w.firstFailure = "status " + std::to_string(a.status) + " " + a.body.dump();
                if (thinkMs) std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
            }
        });
    }
    while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto start = Clock::now();
    deadline = start + std::chrono::seconds(seconds);
    go = true;
    for (auto& t : threads) t.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> all;
    long failed = 0, lost = 0, reports = 0, loginFailed = 0;
    std::string firstFailure;
    for (auto& w : workers) {
        all.insert(all.end(), w.latenciesMs.begin(), w.latenciesMs.end());
        failed += w.failed;
        loginFailed += w.loginFailed;
        if (firstFailure.empty()) firstFailure = w.firstFailure;
        reports += w.acked;
        if (server.reportsOn(w.phone, today) != w.acked || server.stepsOn(w.phone, today) != w.lastAckedSteps) ++lost;
    }
    server.stop();
    std::filesystem::remove_all(dir);

    double p50 = percentile(all, 0.50), p99 = percentile(all, 0.99);
    double maxMs = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    std::printf("clients %d, %d s, think %d ms\n", clients, seconds, thinkMs);
    std::printf("requests %zu (%.0f/s), step reports %ld\n", all.size(), static_cast<double>(all.size()) / elapsed, reports);
    std::printf("failed requests %ld, users with lost reports %ld, failed logins %ld\n", failed, lost, loginFailed);
    if (!firstFailure.empty()) std::printf("first failure: %s\n", firstFailure.c_str());
    std::printf("latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", p50, p99, maxMs);
    bool good = failed == 0 && loginFailed == 0 && lost == 0 && p99 < 20.0;
    std::printf("%s\n", good ? "PASS" : "FAIL (target: no failure, no lost report, p99 under 20 ms)");
    return good ? 0 : 1;
}
