// standin_load [--clients N] [--seconds S] [--think MS] [--long-reports R] [--compare K]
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
//
// --compare K: K paired rounds, each the same load for S seconds against a
// bare cpp-httplib server (a thread for each connection, the stand-in's
// keep-alive, no-delay and listening-queue settings, handlers that answer a
// fixed envelope)
// and against the stand-in, one after the other in one process, the order
// swapped every round. Prints both p99s and their ratio for each round, and
// over all rounds; the target is a stand-in p99 at most three times the bare
// server's (the median of the rounds' ratios), with no failure, no time-out
// and no lost report. At most 10 rounds.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "Client.h"
#include "Rules.h"
#include "Server.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    Clock::time_point start;
    double ms;
};

// One polling user; its step count and acknowledged reports carry over the
// rounds against the stand-in.
struct Worker {
    std::string phone;
    long steps = 0;
    long acked = 0;  // step reports answered with success
    long lastAckedSteps = 0;
};

struct Load {
    int clients, seconds, thinkMs, longReports;
};

struct RoundResult {
    std::vector<double> all, during, longMs;
    long failed = 0, timedOut = 0, loginFailed = 0, reportsAcked = 0, longFailed = 0;
    std::string firstFailure;
    double elapsed = 0;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

double maxOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

int argValue(int argc, char** argv, const char* name, int def, int lo, int hi) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) return std::clamp(std::atoi(argv[i + 1]), lo, hi);
    return def;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One run of the load against the server on the port: the workers log in,
// poll for the load's seconds, and the away users send their ten-year
// reports, spread over the run.
RoundResult runRound(int port, const Load& load, std::vector<Worker>& workers, const std::vector<std::string>& away,
                     const std::string& today) {
    struct Polled {
        std::vector<Sample> samples;
        long failed = 0, timedOut = 0, loginFailed = 0;
        std::string firstFailure;
    };
    std::vector<Polled> polled(workers.size());
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    Clock::time_point deadline;
    std::vector<std::thread> threads;
    const int clients = static_cast<int>(workers.size());
    for (size_t i = 0; i < workers.size(); ++i) {
        // Phones poll at their own moments: each client's first request comes
        // at its own point of the first pause.
        const auto phase = std::chrono::microseconds(int64_t(load.thinkMs) * 1000 * int64_t(i) / clients);
        threads.emplace_back([&, wp = &workers[i], pp = &polled[i], phase] {
            Worker& w = *wp;
            Polled& p = *pp;
            standin::Client c(port);
            // "load1234" in Base64, as the app sends login passwords.
            if (c.post("user/api/login", {{"phone", w.phone}, {"password", "bG9hZDEyMzQ="}}).code() != 0) ++p.loginFailed;
            ++ready;
            while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(phase);
            for (int n = 0; Clock::now() < deadline; ++n) {
                auto t0 = Clock::now();
                standin::Answer a;
                if (n % 2 == 0) {
                    const long steps = w.steps + 10 + n % 90;
                    a = c.post("strido/sport/dailyReport",
                               {{"content", nlohmann::json::array({standin::Client::stepRecord(w.phone, steps, today)})}});
                    w.steps = steps;
                    if (a.code() == 0) {
                        ++w.acked;
                        w.lastAckedSteps = steps;
                    }
                } else {
                    a = c.get("strido/security/income/getIncome");
                }
                p.samples.push_back({t0, ms(Clock::now() - t0)});
                if (a.status == 0) ++p.timedOut;  // no answer within the app's 10 s
                if (a.code() != 0 && ++p.failed == 1)
                    p.firstFailure = "status " + std::to_string(a.status) + " " + a.body.dump();
                if (load.thinkMs) std::this_thread::sleep_for(std::chrono::milliseconds(load.thinkMs));
            }
        });
    }
    while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    struct LongReport {
        Clock::time_point start, end;
        int code;
    };
    std::vector<LongReport> reports;
    std::thread longReporter;
    const auto start = Clock::now();
    deadline = start + std::chrono::seconds(load.seconds);
    if (!away.empty()) {
        longReporter = std::thread([&] {
            const int64_t day = *standin::rules::parseDay(today);
            const int n = static_cast<int>(away.size());
            for (int i = 0; i < n; ++i) {
                std::this_thread::sleep_until(start + std::chrono::seconds(load.seconds) * (i + 1) / (n + 1));
                const std::string& phone = away[static_cast<size_t>(i)];
                standin::Client c(port);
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

    RoundResult r;
    r.elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& p : polled) {
        for (const auto& s : p.samples) {
            r.all.push_back(s.ms);
            const auto end = s.start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(s.ms));
            for (const auto& lr : reports)
                if (s.start < lr.end && end > lr.start) {
                    r.during.push_back(s.ms);
                    break;
                }
        }
        r.failed += p.failed;
        r.timedOut += p.timedOut;
        r.loginFailed += p.loginFailed;
        if (r.firstFailure.empty()) r.firstFailure = p.firstFailure;
    }
    for (const auto& lr : reports) {
        r.longMs.push_back(ms(lr.end - lr.start));
        if (lr.code != 0) ++r.longFailed;
    }
    return r;
}

// A bare cpp-httplib server on a loopback port: a thread for each of the
// clients' connections, the stand-in's keep-alive and no-delay settings, and
// handlers that answer a fixed envelope without looking at the request.
class BareServer {
public:
    explicit BareServer(int clients) {
        const size_t threads = static_cast<size_t>(clients) + 16;
        http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        http_.set_keep_alive_max_count(1000);
        http_.set_keep_alive_timeout(1);
        http_.set_tcp_nodelay(true);
        auto answer = [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"code":0,"desc":"成功","access_token":"0123456789abcdef0123456789abcdef01234567",)"
                            R"("content":{"income":1.23,"rank":"1","steps":"100"}})",
                            "application/json; charset=utf-8");
        };
        http_.Get(".*", answer);
        http_.Post(".*", answer);
        http_.set_socket_options([this](socket_t sock) {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listenSocket_ = sock;
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("the bare server cannot listen");
        // The stand-in's listening queue: the clients connect all at once.
        ::listen(listenSocket_, 1024);
        thread_ = std::thread([this] {
            http_.listen_after_bind();
            ended_ = true;
        });
        while (!http_.is_running() && !ended_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BareServer() {
        http_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    httplib::Server http_;
    std::thread thread_;
    std::atomic<bool> ended_{false};
    int listenSocket_ = -1;
    int port_ = 0;
};

void printRound(const char* what, const RoundResult& r) {
    std::printf("  %-9s requests %zu (%.0f/s), failed %ld, timed out %ld, failed logins %ld, p50 %.2f ms, p99 %.2f ms, "
                "max %.2f ms\n",
                what, r.all.size(), static_cast<double>(r.all.size()) / r.elapsed, r.failed, r.timedOut, r.loginFailed,
                percentile(r.all, 0.5), percentile(r.all, 0.99), maxOf(r.all));
    if (!r.longMs.empty())
        std::printf("  %-9s while a ten-year report was written: p99 %.2f ms; ten-year reports %zu, failed %ld, "
                    "median %.0f ms\n",
                    "", percentile(r.during, 0.99), r.longMs.size(), r.longFailed, percentile(r.longMs, 0.5));
}

}  // namespace

int main(int argc, char** argv) {
    const Load load{argValue(argc, argv, "--clients", 200, 1, 1000), argValue(argc, argv, "--seconds", 30, 1, 300),
                    argValue(argc, argv, "--think", 50, 0, 1000), argValue(argc, argv, "--long-reports", 5, 0, 50)};
    const int rounds = argValue(argc, argv, "--compare", 0, 0, 10);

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

    std::vector<Worker> workers(static_cast<size_t>(load.clients));
    for (int i = 0; i < load.clients; ++i) {
        char phone[24];
        std::snprintf(phone, sizeof phone, "1370000%04d", i % 10000);
        workers[static_cast<size_t>(i)].phone = phone;
        server.seedUser({phone, "load1234", "", 100000 + i * 100, false, ""});
    }
    // Users away since their accounts opened ten years ago, one for each
    // ten-year report of each round.
    std::vector<std::vector<std::string>> away(static_cast<size_t>(std::max(rounds, 1)));
    for (size_t k = 0; k < away.size(); ++k)
        for (int i = 0; i < load.longReports; ++i) {
            char phone[48];
            std::snprintf(phone, sizeof phone, "136%04zu%04d", k, i);
            standin::Server::SeedUser u{phone, "load1234", "", 100000, false, ""};
            u.historyDays = 3650;
            u.settled = false;
            server.seedUser(u);
            away[k].push_back(phone);
        }

    // The rounds: the stand-in alone, or paired with a bare server.
    std::vector<RoundResult> standinRounds, bareRounds;
    std::unique_ptr<BareServer> bare;
    if (rounds > 0) bare = std::make_unique<BareServer>(load.clients);
    for (int k = 0; k < std::max(rounds, 1); ++k) {
        for (int half = 0; half < (rounds > 0 ? 2 : 1); ++half) {
            const bool againstBare = rounds > 0 && (half == 0) == (k % 2 == 0);
            if (againstBare) {
                std::vector<Worker> scratch = workers;  // the bare server keeps nothing
                bareRounds.push_back(runRound(bare->port(), load, scratch, away[size_t(k)], today));
            } else {
                standinRounds.push_back(runRound(server.port(), load, workers, away[size_t(k)], today));
            }
        }
        if (rounds > 0) {
            std::printf("round %d:\n", k + 1);
            printRound("bare", bareRounds.back());
            printRound("stand-in", standinRounds.back());
            const double b = percentile(bareRounds.back().all, 0.99), s = percentile(standinRounds.back().all, 0.99);
            std::printf("  p99 ratio stand-in / bare %.2f\n", b > 0 ? s / b : 0);
            std::fflush(stdout);
        }
    }

    long lost = 0, reportsAcked = 0;
    for (auto& w : workers) {
        reportsAcked += w.acked;
        if (server.reportsOn(w.phone, today) != w.acked || server.stepsOn(w.phone, today) != w.lastAckedSteps) ++lost;
    }
    bare.reset();
    server.stop();
    std::filesystem::remove_all(dir);

    auto pooled = [](const std::vector<RoundResult>& rs) {
        RoundResult all;
        for (const auto& r : rs) {
            all.all.insert(all.all.end(), r.all.begin(), r.all.end());
            all.during.insert(all.during.end(), r.during.begin(), r.during.end());
            all.longMs.insert(all.longMs.end(), r.longMs.begin(), r.longMs.end());
            all.failed += r.failed;
            all.timedOut += r.timedOut;
            all.loginFailed += r.loginFailed;
            all.longFailed += r.longFailed;
            all.elapsed += r.elapsed;
            if (all.firstFailure.empty()) all.firstFailure = r.firstFailure;
        }
        return all;
    };
    const RoundResult s = pooled(standinRounds);
    const bool clean = s.failed == 0 && s.timedOut == 0 && s.loginFailed == 0 && lost == 0 && s.longFailed == 0;
    const double p99 = percentile(s.all, 0.99), p99During = percentile(s.during, 0.99);
    std::printf("clients %d keep-alive, %d s, think %d ms, ten-year reports %d%s\n", load.clients, load.seconds,
                load.thinkMs, load.longReports, rounds > 0 ? " (each round, against each server)" : "");

    if (rounds > 0) {
        const RoundResult b = pooled(bareRounds);
        std::vector<double> ratios;
        for (size_t k = 0; k < standinRounds.size(); ++k) {
            const double bp = percentile(bareRounds[k].all, 0.99);
            ratios.push_back(bp > 0 ? percentile(standinRounds[k].all, 0.99) / bp : 0);
        }
        const double bareP99 = percentile(b.all, 0.99), median = percentile(ratios, 0.5);
        std::printf("%d paired rounds; all rounds together:\n", rounds);
        printRound("bare", b);
        printRound("stand-in", s);
        std::printf("stand-in users with lost reports %ld\n", lost);
        if (!s.firstFailure.empty()) std::printf("first failure: %s\n", s.firstFailure.c_str());
        std::printf("p99 bare %.2f ms, stand-in %.2f ms, ratio %.2f; ratio per round:", bareP99, p99,
                    bareP99 > 0 ? p99 / bareP99 : 0);
        for (double r : ratios) std::printf(" %.2f", r);
        std::printf(", median %.2f\n", median);
        const bool good = clean && b.failed == 0 && b.timedOut == 0 && median <= 3.0;
        std::printf("%s\n", good ? "PASS" : "FAIL (target: no failure, no time-out, no lost report, stand-in p99 at most "
                                            "3 times the bare server's, median of the rounds)");
        return good ? 0 : 1;
    }

    std::printf("requests %zu (%.0f/s), step reports %ld\n", s.all.size(), static_cast<double>(s.all.size()) / s.elapsed,
                reportsAcked);
    std::printf("failed requests %ld, timed out %ld, users with lost reports %ld, failed logins %ld\n", s.failed,
                s.timedOut, lost, s.loginFailed);
    if (!s.firstFailure.empty()) std::printf("first failure: %s\n", s.firstFailure.c_str());
    std::printf("latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", percentile(s.all, 0.5), p99, maxOf(s.all));
    if (!s.longMs.empty()) {
        std::printf("while a ten-year report was written: %zu requests, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    s.during.size(), percentile(s.during, 0.5), p99During, maxOf(s.during));
        std::printf("ten-year reports: %zu, failed %ld, time min %.0f ms, median %.0f ms, max %.0f ms\n", s.longMs.size(),
                    s.longFailed, *std::min_element(s.longMs.begin(), s.longMs.end()), percentile(s.longMs, 0.5),
                    maxOf(s.longMs));
    }
    const bool good = clean && p99 < 20.0 && (s.longMs.empty() || p99During < 20.0);
    std::printf("%s\n", good ? "PASS" : "FAIL (target: no failure, no time-out, no lost report, p99 under 20 ms, also "
                                        "while a ten-year report is written)");
    return good ? 0 : 1;
}
