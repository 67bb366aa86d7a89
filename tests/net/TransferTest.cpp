// Transfers move on their own: a request goes out and its answer comes in
// whatever the main loop is doing, and a request's time-out runs on the
// main loop's clock.

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ScriptedServer.h"
#include "TestEnv.h"
#include "platform/InFlight.h"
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
        HttpClient::setRealTimeAllowance(0);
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

}  // namespace
