// Transfers move on their own: a request goes out and its answer comes in
// whatever the main loop is doing, and a request's time-out runs on the
// main loop's clock.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedServer.h"
#include "TestEnv.h"
#include "platform/InFlight.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/net/HttpClient.h"

namespace {

using platform::net::HttpClient;
using platform::net::Response;
using platform::net::URLError;
using testsupport::Reply;

class TransferTest : public testenv::PlatformTest {
protected:
    void TearDown() override {
        HttpClient::holdNetworkThreadForTests(false);
        HttpClient::setFailureWatcher({});
        HttpClient::setRealTimeAllowance(0);
        platform::RunLoop::main().useVirtualClock();
        PlatformTest::TearDown();
    }

    static platform::net::Request get(const std::string& url, double timeout = 10) {
        platform::net::Request r;
        r.url = url;
        r.timeoutSeconds = timeout;
        return r;
    }
};

// The server waits a second for a new connection's first request and then
// closes it unread, as a keep-alive server's idle time does. A request sent
// just before the main loop is busy for longer than that still arrives.
TEST_F(TransferTest, ARequestOnANewConnectionGoesOutWhileTheMainLoopIsBusy) {
    testsupport::ScriptedServer server(1);
    server.script("/hello", Reply::raw("hello", "text/plain"));
    HttpClient client;
    std::optional<Response> answer;
    client.send(get(server.baseURL("/hello")), [&](const Response& r) { answer = r; });
    // Three seconds of main-loop work right after the send, as a long layout
    // or drawing on a slow machine.
    platform::RunLoop::main().post([] { std::this_thread::sleep_for(std::chrono::seconds(3)); });
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answer.has_value(); }, 20));
    EXPECT_FALSE(answer->failed()) << answer->errorDescription;
    EXPECT_EQ(answer->body, "hello");
    EXPECT_EQ(server.requestsTo("/hello").size(), 1u);
    EXPECT_TRUE(platform::InFlight::settle(10));
}

// Answers are taken in only while the main loop waits: one that came while
// the loop ran tasks lands at its next wait, never in the middle of a run.
TEST_F(TransferTest, AnAnswerLandsOnlyWhenTheMainLoopWaits) {
    testsupport::ScriptedServer server;
    server.script("/a", Reply::raw("a", "text/plain"));
    HttpClient client;
    std::optional<Response> answer;
    client.send(get(server.baseURL("/a")), [&](const Response& r) { answer = r; });
    // The request goes out and is answered while the main loop does nothing
    // at all (the network thread moves it); the answer waits to be taken in.
    for (int i = 0; i < 1000 && server.requestCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.requestCount(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Stepping virtual time and running tasks do not take it in.
    platform::RunLoop::main().advance(1);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(answer.has_value());
    ASSERT_TRUE(platform::InFlight::settle(10));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->body, "a");
}

// With the virtual clock the phone's time decides: a held answer times the
// request out once the clock passes the request's time-out, and not before,
// however long the machine takes in real time.
TEST_F(TransferTest, ARequestTimesOutWhenThePhonesClockPassesItsTimeOut) {
    testsupport::ScriptedServer server;
    server.script("/held", Reply::raw("late", "text/plain").heldAs("late"));
    HttpClient::setRealTimeAllowance(60);
    HttpClient client;
    std::optional<Response> answer;
    client.send(get(server.baseURL("/held"), 10), [&](const Response& r) { answer = r; });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return server.heldCount("late") == 1; }, 10));
    platform::RunLoop::main().advance(9.5);
    EXPECT_FALSE(answer.has_value());
    platform::RunLoop::main().advance(1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->error, URLError::TimedOut) << answer->errorDescription;
    EXPECT_TRUE(answer->body.empty());
    server.release("late");
    // The late answer goes nowhere; the next request is answered as usual.
    server.script("/next", Reply::raw("next", "text/plain"));
    std::optional<Response> next;
    client.send(get(server.baseURL("/next")), [&](const Response& r) { next = r; });
    ASSERT_TRUE(platform::InFlight::settle(10));
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->body, "next");
}

// A transfer taken back right after it was sent, before the network thread
// has picked it up (its client goes away, or its time-out falls due at once
// on the phone's clock), never runs: the network thread takes up none of
// them once it may, only the request sent after them (which goes out and is
// answered, on a handle that may sit at the same address as one taken back),
// and the server hears nothing of them.
TEST_F(TransferTest, ATransferTakenBackBeforeTheNetworkThreadSawItNeverRuns) {
    testsupport::ScriptedServer server;
    server.setDefault(Reply::raw("ok", "text/plain"));
    struct Case {
        const char* name;
        bool timeOut;  // else the client goes away
        URLError error;
    };
    const Case cases[] = {
        {"the client destroyed right after sending", false, URLError::Cancelled},
        {"a time-out right after sending", true, URLError::TimedOut},
    };
    for (const auto& c : cases) {
        const std::uint64_t takenUp = HttpClient::transfersTakenUpForTests();
        HttpClient::holdNetworkThreadForTests(true);
        for (int round = 0; round < 200; ++round) {
            std::optional<Response> answer;
            {
                HttpClient client;
                client.send(get(server.baseURL("/never")), [&](const Response& r) { answer = r; });
                if (c.timeOut) platform::RunLoop::main().advance(11);
            }
            ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answer.has_value(); }, 10)) << c.name;
            ASSERT_EQ(answer->error, c.error) << c.name << ", round " << round << ": " << answer->errorDescription;
        }
        HttpClient::holdNetworkThreadForTests(false);
        HttpClient client;
        std::optional<Response> answer;
        client.send(get(server.baseURL("/ok")), [&](const Response& r) { answer = r; });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answer.has_value(); }, 10)) << c.name;
        EXPECT_FALSE(answer->failed()) << c.name << ": " << answer->errorDescription;
        EXPECT_EQ(answer->body, "ok") << c.name;
        EXPECT_EQ(HttpClient::transfersTakenUpForTests() - takenUp, 1u) << c.name;
        EXPECT_EQ(server.requestsTo("/never").size(), 0u) << c.name;
    }
}

// An answer held for the phone's clock no longer holds its client: the call
// sent after it goes out and is answered while the clock stands, so the
// step settles. The held answer reaches its caller when its time comes, as
// the network stands then: with the network off it fails as a call sent then
// would.
TEST_F(TransferTest, AHeldAnswerLetsTheNextCallGoAndLandsAsTheNetworkStandsWhenDue) {
    testsupport::ScriptedServer server;
    server.script("/first", Reply::raw("first", "text/plain"));
    server.script("/second", Reply::raw("second", "text/plain"));
    struct Case {
        const char* name;
        bool networkOnWhenDue;
        URLError error;
        const char* body;
    };
    const Case cases[] = {
        {"network on", true, URLError::None, "first"},
        {"network off", false, URLError::NotConnectedToInternet, ""},
    };
    for (const auto& c : cases) {
        HttpClient client;
        std::optional<Response> first, second;
        HttpClient::answerNextLate("/first", 5);
        client.send(get(server.baseURL("/first")), [&](const Response& r) { first = r; });
        client.send(get(server.baseURL("/second")), [&](const Response& r) { second = r; });
        ASSERT_TRUE(platform::InFlight::settle(20)) << c.name << ": the call behind the held answer never went";
        EXPECT_FALSE(first.has_value()) << c.name;
        ASSERT_TRUE(second.has_value()) << c.name;
        EXPECT_EQ(second->body, "second") << c.name;

        platform::Reachability::setReachable(c.networkOnWhenDue);
        platform::RunLoop::main().advance(4.9);
        EXPECT_FALSE(first.has_value()) << c.name;
        platform::RunLoop::main().advance(0.2);
        ASSERT_TRUE(first.has_value()) << c.name;
        EXPECT_EQ(first->error, c.error) << c.name << ": " << first->errorDescription;
        EXPECT_EQ(first->body, c.body) << c.name;
        EXPECT_EQ(platform::InFlight::count(), 0u) << c.name;
        platform::Reachability::setReachable(true);
    }
}

// A held answer that its time-out or its client's end finishes first leaves
// nothing waiting for its due time: the phone's clock has no task left.
TEST_F(TransferTest, AHeldAnswerFinishedFirstLeavesNothingWaitingForItsDueTime) {
    testsupport::ScriptedServer server;
    server.setDefault(Reply::raw("held", "text/plain"));
    struct Case {
        const char* name;
        bool timeOut;  // else the client goes away
        URLError error;
    };
    const Case cases[] = {
        {"time-out first", true, URLError::TimedOut},
        {"client gone first", false, URLError::Cancelled},
    };
    for (const auto& c : cases) {
        std::optional<Response> answer;
        {
            HttpClient client;
            HttpClient::answerNextLate("/held", 30);
            client.send(get(server.baseURL("/held"), 10), [&](const Response& r) { answer = r; });
            ASSERT_TRUE(platform::InFlight::settle(20)) << c.name;
            ASSERT_FALSE(answer.has_value()) << c.name;
            if (c.timeOut) platform::RunLoop::main().advance(10.5);
        }
        platform::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(answer.has_value()) << c.name;
        EXPECT_EQ(answer->error, c.error) << c.name << ": " << answer->errorDescription;
        EXPECT_EQ(platform::RunLoop::main().nextTaskDelay(), std::numeric_limits<double>::infinity()) << c.name;
    }
}

// The failure watcher hears of a held answer's failure as its caller does,
// when it falls due, and of one that falls due with the network off.
TEST_F(TransferTest, TheFailureWatcherHearsOfAHeldAnswersFailureWhenItFallsDue) {
    testsupport::ScriptedServer server;
    server.script("/lost", Reply::drop());
    server.setDefault(Reply::raw("fine", "text/plain"));
    struct Case {
        const char* name;
        const char* path;
        bool networkOnWhenDue;
        URLError error;  // None: the watcher hears nothing
    };
    const Case cases[] = {
        {"answered", "/fine", true, URLError::None},
        {"connection lost", "/lost", true, URLError::NetworkConnectionLost},
        {"network off when due", "/fine", false, URLError::NotConnectedToInternet},
    };
    for (const auto& c : cases) {
        std::vector<URLError> heard;
        HttpClient::setFailureWatcher([&](platform::net::Method, const Response& r) { heard.push_back(r.error); });
        HttpClient client;
        std::optional<Response> answer;
        HttpClient::answerNextLate(c.path, 5);
        client.send(get(server.baseURL(c.path)), [&](const Response& r) {
            answer = r;
            EXPECT_EQ(heard.size(), c.error == URLError::None ? 0u : 1u) << c.name << ": told before its caller";
        });
        ASSERT_TRUE(platform::InFlight::settle(20)) << c.name;
        EXPECT_TRUE(heard.empty()) << c.name << ": told before it fell due";
        platform::Reachability::setReachable(c.networkOnWhenDue);
        platform::RunLoop::main().advance(5.1);
        platform::Reachability::setReachable(true);
        ASSERT_TRUE(answer.has_value()) << c.name;
        EXPECT_EQ(answer->error, c.error) << c.name << ": " << answer->errorDescription;
        if (c.error == URLError::None) {
            EXPECT_TRUE(heard.empty()) << c.name;
        } else {
            EXPECT_EQ(heard, std::vector<URLError>{c.error}) << c.name;
        }
        HttpClient::setFailureWatcher({});
    }
}

// On the real clock a busy main loop may reach a request's time-out before
// it has taken in the answer that came long before: the answer wins, and so
// does one held for the clock (answerNextLate) that was due before the
// time-out, as the network stands; one due after it is a time-out. So it is
// whichever the loop does first once the time-out is due: run the time-out's
// task, or take the finished transfer in (a wait of its own), which puts the
// held answer's due task behind the time-out's.
TEST_F(TransferTest, OnTheRealClockAnAnswerThatCameInTimeIsNotTakenForATimeOut) {
    auto& loop = platform::RunLoop::main();
    loop.useRealClock();
    testsupport::ScriptedServer server;
    server.setDefault(Reply::raw("quick", "text/plain"));
    const double timeout = 2;  // room for a loaded machine to answer over the loopback
    struct Case {
        const char* name;
        bool takenInFirst;  // else the time-out's task runs first
        double lateBy;      // answerNextLate's seconds; 0: on time
        URLError error;
        const char* body;
    };
    const Case cases[] = {
        {"on time, time-out's task first", false, 0, URLError::None, "quick"},
        {"on time, taken in first", true, 0, URLError::None, "quick"},
        {"held, due before the time-out, time-out's task first", false, 0.05, URLError::None, "quick"},
        {"held, due before the time-out, taken in first", true, 0.05, URLError::None, "quick"},
        {"held, due after the time-out, time-out's task first", false, 5, URLError::TimedOut, ""},
        {"held, due after the time-out, taken in first", true, 5, URLError::TimedOut, ""},
    };
    for (const auto& c : cases) {
        HttpClient client;
        std::optional<Response> answer;
        if (c.lateBy > 0) HttpClient::answerNextLate("/quick", c.lateBy);
        client.send(get(server.baseURL("/quick"), timeout), [&](const Response& r) { answer = r; });
        const double timeOutDue = loop.now() + timeout;  // the time-out's task is due by then
        // Main-loop work that lasts until the time-out is due and the answer
        // is in; it may take the answer in itself, as a wait of its own would.
        bool ready = false, takenIn = false;
        loop.post([&] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            const auto isReady = [&] { return loop.now() >= timeOutDue && HttpClient::finishedTransferWaitsForTests(); };
            while (!isReady() && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ready = isReady();
            if (ready && c.takenInFirst) takenIn = HttpClient::takeInFinishedForTests();
        });
        ASSERT_TRUE(loop.runUntil([&] { return answer.has_value(); }, 30)) << c.name;
        ASSERT_TRUE(ready) << c.name << ": the answer never came in";
        EXPECT_EQ(takenIn, c.takenInFirst) << c.name;
        EXPECT_EQ(answer->error, c.error) << c.name << ": " << answer->errorDescription;
        EXPECT_EQ(answer->body, c.body) << c.name;
        EXPECT_EQ(loop.nextTaskDelay(), std::numeric_limits<double>::infinity()) << c.name;
    }
}

// Whether the process has a thread of the name (the kernel's list).
bool hasThreadNamed(const std::string& name) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(entry.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) return true;
    }
    return false;
}

// The process's own clean-up runs while a transfer is in the middle of its
// TLS handshake (a port that takes the connection and never answers), with a
// client that is only destroyed in that clean-up: the network thread has
// stopped before the clean-up steps registered ahead of it run (they run
// after it), and the process exits as it asked, with nothing reported by the
// sanitizers. Starts a request to a port that takes the connection and never
// says a word, and exits once the connection is there: TLS waits for an
// answer.
[[noreturn]] void exitWithATransferMidHandshake() {
    // Registered before the network's own step, so it runs after it: by then
    // the network thread is gone (a joined thread leaves the kernel's list a
    // moment after its join).
    std::atexit([] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (hasThreadNamed("strido-network")) {
            if (std::chrono::steady_clock::now() > until) std::_Exit(6);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int port = 0;
    const int silent = testenv::listenOnLoopback(&port);
    if (silent < 0) std::exit(3);
    // Destroyed by the process's clean-up, after the network thread has stopped.
    static HttpClient client;
    platform::net::Request request;
    request.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    request.timeoutSeconds = 30;
    client.send(request, {});
    if (!hasThreadNamed("strido-network")) std::exit(7);  // the network thread is not there to be seen
    pollfd incoming{silent, POLLIN, 0};
    if (::poll(&incoming, 1, 20000) != 1) std::exit(4);
    const int connection = ::accept(silent, nullptr, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the client's hello is on its way
    std::exit(connection >= 0 ? 0 : 5);
}

TEST_F(TransferTest, AProcessThatExitsWithATransferUnderWayExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithATransferMidHandshake(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
