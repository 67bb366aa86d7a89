// standin_load [--clients N] [--seconds S] [--think MS] [--long-reports R]
//
// Starts the stand-in in-process on a loopback port with a database file in
// a temporary folder and its shipped options, logs N users in at once, and
// lets N keep-alive clients alternate signed step reports and income queries
// for S seconds, each pausing MS milliseconds between requests (their first
// requests spread over the first pause). Meanwhile a separate client sends R
// ten-year step reports (3650 days each, every day then settled) one after
// another, spread over the run. Prints failed and timed-out requests, lost
// reports (a report answered with success that the database does not hold),
// the latency percentiles of the polling clients, the same while a ten-year
// report was being written, and the ten-year reports' own times. Bounded: at
// most 1000 clients and 300 seconds.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Client.h"
#include "Rules.h"
#include "Server.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    Clock::time_point start;
    double ms;
};

struct Worker {
    std::string phone;
    std::vector<Sample> samples;
    long failed = 0;
    long timedOut = 0;
    long loginFailed = 0;
    std::string firstFailure;
    long acked = 0;  // step reports answered with success
    long lastAckedSteps = 0;
};

double percentile(std::vector<double> v, double p) {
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

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    const int clients = argValue(argc, argv, "--clients", 200, 1, 1000);
    const int seconds = argValue(argc, argv, "--seconds", 30, 1, 300);
    const int thinkMs = argValue(argc, argv, "--think", 50, 0, 1000);
    const int longReports = argValue(argc, argv, "--long-reports", 5, 0, 50);

    auto dir = std::filesystem::temp_directory_path() / ("standin-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    standin::Server server;
    standin::Options o;  // the shipped connection and piece settings
    o.listenAddress = "127.0.0.1";  // loopback only, always
    o.dbPath = std::getenv("STANDIN_LOAD_MEMORY") ? ":memory:" : (dir / "load.db").string();
    o.pbkdf2Iterations = 1000;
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
    // Users away since their accounts opened ten years ago, one for each
    // ten-year report.
    std::vector<std::string> away;
    for (int i = 0; i < longReports; ++i) {
        char phone[24];
        std::snprintf(phone, sizeof phone, "1360000%04d", i);
        standin::Server::SeedUser u{phone, "load1234", "", 100000, false, ""};
        u.historyDays = 3650;
        u.settled = false;
        server.seedUser(u);
        away.push_back(phone);
    }

    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    Clock::time_point deadline;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < workers.size(); ++i) {
        // Phones poll at their own moments: each client's first request comes
        // at its own point of the first pause.
        const auto phase = std::chrono::microseconds(int64_t(thinkMs) * 1000 * int64_t(i) / clients);
        threads.emplace_back([&, wp = &workers[i], phase] {
            Worker& w = *wp;
            standin::Client c(server.port());
            // "load1234" in Base64, as the app sends login passwords.
            if (c.post("user/api/login", {{"phone", w.phone}, {"password", "bG9hZDEyMzQ="}}).code() != 0) ++w.loginFailed;
            ++ready;
            while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(phase);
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
                w.samples.push_back({t0, ms(Clock::now() - t0)});
                if (a.status == 0) ++w.timedOut;  // no answer within the app's 10 s
                if (a.code() != 0 && ++w.failed == 1)
                    w.firstFailure = "status " + std::to_string(a.status) + " " + a.body.dump();
                if (thinkMs) std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
            }
        });
    }
    while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    // The ten-year reports, spread over the run.
    struct LongReport {
        Clock::time_point start, end;
        int code;
    };
    std::vector<LongReport> reports;
    std::thread longReporter;
    const auto start = Clock::now();
    deadline = start + std::chrono::seconds(seconds);
    if (longReports > 0) {
        longReporter = std::thread([&] {
            const int64_t day = *standin::rules::parseDay(today);
            for (int i = 0; i < longReports; ++i) {
                std::this_thread::sleep_until(start + std::chrono::seconds(seconds) * (i + 1) / (longReports + 1));
                const std::string& phone = away[static_cast<size_t>(i)];
                standin::Client c(server.port());
                c.post("user/api/login", {{"phone", phone}, {"password", "bG9hZDEyMzQ="}});
                nlohmann::json records = nlohmann::json::array();
                for (int d = 0; d < 3650; ++d)
                    records.push_back(standin::Client::stepRecord(phone, 2000 + d % 10000, standin::rules::dayText(day - d)));
                auto t0 = Clock::now();
                auto a = c.post("strido/sport/dailyReport", {{"content", records}});
                reports.push_back({t0, Clock::now(), a.code()});
            }
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    if (longReporter.joinable()) longReporter.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> all, during;
    long failed = 0, lost = 0, reportsAcked = 0, loginFailed = 0, timedOut = 0;
    std::string firstFailure;
    for (auto& w : workers) {
        for (const auto& s : w.samples) {
            all.push_back(s.ms);
            const auto end = s.start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(s.ms));
            for (const auto& r : reports)
                if (s.start < r.end && end > r.start) {
                    during.push_back(s.ms);
                    break;
                }
        }
        failed += w.failed;
        timedOut += w.timedOut;
        loginFailed += w.loginFailed;
        if (firstFailure.empty()) firstFailure = w.firstFailure;
        reportsAcked += w.acked;
        if (server.reportsOn(w.phone, today) != w.acked || server.stepsOn(w.phone, today) != w.lastAckedSteps) ++lost;
    }
    long longFailed = 0;
    std::vector<double> longMs;
    for (const auto& r : reports) {
        longMs.push_back(ms(r.end - r.start));
        if (r.code != 0) ++longFailed;
    }
    server.stop();
    std::filesystem::remove_all(dir);

    const double p99 = percentile(all, 0.99), p99During = percentile(during, 0.99);
    std::printf("clients %d keep-alive, %d s, think %d ms, ten-year reports %d\n", clients, seconds, thinkMs, longReports);
    std::printf("requests %zu (%.0f/s), step reports %ld\n", all.size(), static_cast<double>(all.size()) / elapsed,
                reportsAcked);
    std::printf("failed requests %ld, timed out %ld, users with lost reports %ld, failed logins %ld\n", failed, timedOut,
                lost, loginFailed);
    if (!firstFailure.empty()) std::printf("first failure: %s\n", firstFailure.c_str());
    std::printf("latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", percentile(all, 0.5), p99,
                all.empty() ? 0 : *std::max_element(all.begin(), all.end()));
    if (!reports.empty()) {
        std::printf("while a ten-year report was written: %zu requests, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    during.size(), percentile(during, 0.5), p99During,
                    during.empty() ? 0 : *std::max_element(during.begin(), during.end()));
        std::printf("ten-year reports: %zu, failed %ld, time min %.0f ms, median %.0f ms, max %.0f ms\n", longMs.size(),
                    longFailed, *std::min_element(longMs.begin(), longMs.end()), percentile(longMs, 0.5),
                    *std::max_element(longMs.begin(), longMs.end()));
    }
    const bool good = failed == 0 && timedOut == 0 && loginFailed == 0 && lost == 0 && longFailed == 0 && p99 < 20.0 &&
                      (reports.empty() || p99During < 20.0);
    std::printf("%s\n", good ? "PASS" : "FAIL (target: no failure, no time-out, no lost report, p99 under 20 ms, also "
                                        "while a ten-year report is written)");
    return good ? 0 : 1;
}
