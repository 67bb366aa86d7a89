// The platform's HTTP client and the page and picture loaders on it: every
// completion once on the main loop, bounded size and time, text as UTF-8,
// one connection, the network switch.

#include <unistd.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedServer.h"
#include "TestEnv.h"
#include "platform/InFlight.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LoadLimits.h"
#include "platform/net/TextDecoding.h"
#include "platform/net/URLLoader.h"

namespace {

using platform::net::HttpClient;
using platform::net::LoadLimits;
using platform::net::code;
using platform::net::URLError;
using platform::net::URLLoader;
using platform::net::URLRequest;
using platform::net::URLResponse;
using testsupport::Reply;

// GBK bytes of "用户协议" and "第一条".
const std::string kGbkTitle = "\xd3\xc3\xbb\xa7\xd0\xad\xd2\xe9";
const std::string kGbkText = "\xb5\xda\xd2\xbb\xcc\xf5";

TEST(TextDecoding, DeclaredCharsetElseReplacementCharacters) {
    struct Case {
        const char* name;
        std::string body, contentType, text;
    };
    // Each case gives a body, its Content-Type and the expected UTF-8 text. Valid UTF-8 is kept
    // whatever charset is declared. GBK is recognised from the header, a quoted gb2312 label, a
    // meta charset, or an http-equiv meta with no header at all. Otherwise invalid bytes become
    // U+FFFD.
    const Case cases[] = {
        {"valid UTF-8", "用户 ok", "text/html", "用户 ok"},
        {"valid UTF-8 under another label", "用户", "text/plain; charset=iso-8859-1", "用户"},
        {"GBK by the header", kGbkTitle, "text/html; charset=GBK", "用户协议"},
        {"gb2312 read as GBK", kGbkTitle, "text/plain;charset=\"gb2312\"", "用户协议"},
        {"GBK by a meta element", "<meta charset=gbk><p>" + kGbkText, "text/html", "<meta charset=gbk><p>第一条"},
        {"GBK by http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">" + kGbkText, "",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">第一条"},
        {"nothing declared", "a\xff" "b\xe4\xb8", "text/html", "a\uFFFDb\uFFFD"},
        {"declared UTF-8 but not", "\xc0\xafx", "application/json; charset=utf-8", "\uFFFD\uFFFDx"},
        {"a charset no one knows", "x\xfe", "text/plain; charset=x-nonsense", "x\uFFFD"},
    };
    for (const auto& c : cases) {
        // decodeText takes the raw body and the Content-Type value, which may be empty.
        const std::string text = platform::net::decodeText(c.body, c.contentType);
        EXPECT_EQ(text, c.text) << c.name;
        // Whatever the input and declared charset, the output must be valid UTF-8.
        EXPECT_TRUE(platform::net::isValidUTF8(text)) << c.name;
    }
}

class LoadTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Cached answers are cleared so that every load in the test reaches the scripted server.
        platform::net::URLCache::shared().removeAll();
    }
    void TearDown() override {
        // A failed assertion may leave a watcher that points into its test's frame.
        HttpClient::setFailureWatcher({});
        // Limits changed through setLimits are put back for the next test.
        LoadLimits::reset();
        PlatformTest::TearDown();
    }
    // Loads on the main loop; waits at most `seconds` of real time.
    std::optional<URLResponse> load(const URLRequest& request, double seconds = 10) {
        std::optional<URLResponse> answer;
        URLLoader::load(request, [&](const URLResponse& r) { answer = r; });
        // Runs the loop until the completion has set answer or the time is up. On time-out answer
        // stays nullopt, which callers assert against.
        platform::RunLoop::main().runUntil([&] { return answer.has_value(); }, seconds);
        return answer;
    }
    // Sets the page and picture byte caps, then the total and connect time-outs in seconds.
    void setLimits(std::size_t page, std::size_t image, double timeout, double connect) {
        LoadLimits limits;
        limits.pageMaxBytes = page;
        limits.imageMaxBytes = image;
        limits.timeoutSeconds = timeout;
        limits.connectTimeoutSeconds = connect;
        LoadLimits::set(limits);
    }
    // Local server with a reply scripted per path. Tests read its request and connection counts.
    testsupport::ScriptedServer server;
};

TEST_F(LoadTest, EveryCompletionRunsOnceOnTheMainLoop) {
    struct Answer {
        URLError error;
        bool onMain;
    };
    std::vector<Answer> answers;
    // Records the error and whether the completion ran on the main thread.
    auto record = [&](const URLResponse& r) { answers.push_back({r.error, platform::RunLoop::main().isMainThread()}); };
    // A slow reply that keeps the first request under way.
    server.script("/slow", Reply::trickle(0.05, "text/plain"));
    {
        HttpClient client;
        // Built with the low-level request type so that its method can be forged.
        platform::net::Request forged;
        // A method value outside the enum is refused before sending, with UnsupportedURL.
        forged.method = static_cast<platform::net::Method>(9);
        forged.url = server.baseURL("/a");
        client.send(forged, record);

        // Sent while the network is marked off, so it is refused with NotConnectedToInternet. The
        // network is switched back on right after.
        platform::Reachability::setReachable(false);
        platform::net::Request offline;
        offline.url = server.baseURL("/a");
        client.send(offline, record);
        platform::Reachability::setReachable(true);

        // One under way and two queued when the client goes.
        for (int i = 0; i < 3; ++i) {
            platform::net::Request r;
            r.url = server.baseURL("/slow");
            client.send(r, record);
        }
        // Waits until the first slow request reaches the server. Leaving the scope then destroys
        // the client with one request under way and two queued.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return server.requestCount() == 1; }, 10));
    }
    // Destroying the client answers all three with Cancelled.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answers.size() >= 5; }, 10));
    // Runs the loop another 0.05 s so that any duplicate completion would show up in the count.
    platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    ASSERT_EQ(answers.size(), 5u);
    const URLError expected[] = {URLError::UnsupportedURL, URLError::NotConnectedToInternet, URLError::Cancelled,
                                 URLError::Cancelled, URLError::Cancelled};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(code(answers[i].error), code(expected[i])) << i;
        EXPECT_TRUE(answers[i].onMain) << i;
    }
    EXPECT_EQ(server.requestCount(), 1u);  // neither the forged nor the offline request went out
}

// The failure watcher hears of a transfer that failed on the network, with its method, and of
// nothing else: not of an answer, a request refused before sending, or one cancelled.
TEST_F(LoadTest, TheFailureWatcherHearsOnlyOfTransfersThatFailedOnTheNetwork) {
    using platform::net::Method;
    std::mutex mu;  // the watcher may be told on any thread
    std::vector<std::string> told;
    HttpClient::setFailureWatcher([&](Method method, const platform::net::Response& r) {
        std::lock_guard<std::mutex> lock(mu);
        // Each report gives the method, URL and error code, so a mismatch shows exactly what was
        // reported.
        told.push_back(std::string(method == Method::Post ? "POST " : "GET ") + r.url + " " +
                       std::to_string(code(r.error)));
    });
    server.script("/answered", Reply::raw("ok", "text/plain"));
    server.script("/dropped", Reply::drop());
    server.script("/slow", Reply::trickle(0.05, "text/plain"));
    int answers = 0;
    {
        HttpClient client;
        auto send = [&](Method method, const std::string& path) {
            platform::net::Request r;
            r.method = method;
            r.url = server.baseURL(path);
            // Counts completions only; errors are checked through the watcher.
            client.send(r, [&](const platform::net::Response&) { ++answers; });
        };
        // Refused before sending: the network is off. It is switched back on
        // before anything goes out, so that no transfer sees it off.
        platform::Reachability::setReachable(false);
        send(Method::Get, "/answered");
        platform::Reachability::setReachable(true);
        send(Method::Get, "/answered");
        // The server drops this connection. It is the only network failure, reported as
        // NetworkConnectionLost.
        send(Method::Post, "/dropped");
        // An invalid method is refused before sending and not reported.
        send(static_cast<Method>(9), "/answered");
        // Waiting for the four answers first leaves only the slow request under way when the
        // client goes.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answers == 4; }, 10));
        send(Method::Get, "/slow");  // under way when the client goes
        // Three requests reached the server: the answered GET, the dropped POST and the slow GET.
        // The two refused ones never did.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return server.requestCount() == 3; }, 10));
    }
    // The slow request ends when the client is destroyed, as a cancel the watcher must not hear
    // of.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answers == 5; }, 10));
    // Cleared while told and mu are still alive, since the watcher refers to both.
    HttpClient::setFailureWatcher({});
    std::lock_guard<std::mutex> lock(mu);
    EXPECT_EQ(told, std::vector<std::string>{"POST " + server.baseURL("/dropped") + " " +
                                             std::to_string(code(URLError::NetworkConnectionLost))});
}

TEST_F(LoadTest, LoadsAreBoundedInSizeAndTime) {
    struct Case {
        const char* name;
        Reply reply;
        bool image;
        double timeout;  // the load's total time-out
        URLError error;
    };
    // Caps are 64 KiB for pages and 8 KiB for pictures. A 60 KiB page passes, while 65 KiB or an
    // endless page fails, and so does a 9 KiB or endless picture. A reply trickled at 0.05 s steps
    // is cut by the 0.4 s total time-out.
    const Case cases[] = {
        {"a page that fits", Reply::raw(std::string(60 * 1024, 'p'), "text/plain"), false, 10, URLError::None},
        {"a page over the page cap", Reply::raw(std::string(65 * 1024, 'p'), "text/plain"), false, 10,
         URLError::DataLengthExceedsMaximum},
        {"a page that never ends", Reply::endless("text/html"), false, 10, URLError::DataLengthExceedsMaximum},
        {"a picture over the picture cap", Reply::raw(std::string(9 * 1024, 'i'), "image/png"), true, 10,
         URLError::DataLengthExceedsMaximum},
        {"a picture that never ends", Reply::endless("image/png"), true, 10, URLError::DataLengthExceedsMaximum},
        {"a page a byte at a time", Reply::trickle(0.05, "text/html"), false, 0.4, URLError::TimedOut},
        {"a picture a byte at a time", Reply::trickle(0.05, "image/png"), true, 0.4, URLError::TimedOut},
    };
    int n = 0;
    for (const auto& c : cases) {
        setLimits(64 * 1024, 8 * 1024, c.timeout, 5);
        // A fresh path per case, so no case can pick up another's reply.
        const std::string path = "/case" + std::to_string(++n);
        server.script(path, c.reply);
        const std::string url = server.baseURL(path);
        // Waits up to 20 s, well past each case's own limit, so the error must come from the load
        // itself.
        auto answer = load(c.image ? URLRequest::imageWithURL(url) : URLRequest::withURL(url), 20);
        ASSERT_TRUE(answer) << c.name;
        // errorDescription is printed on mismatch to show why the load ended.
        EXPECT_EQ(code(answer->error), code(c.error)) << c.name << ": " << answer->errorDescription;
        // A failed load hands back no body, not even the part already read.
        EXPECT_EQ(answer->body.size(), c.error == URLError::None ? 60u * 1024 : 0u) << c.name;
    }
}

TEST_F(LoadTest, TheConnectTimeOutEndsAHandshakeThatNeverComes) {
    // A port that takes connections and never says a word: TLS waits for an answer.
    int port = 0;
    const int silent = testenv::listenOnLoopback(&port);
    // A negative value means the listener could not be opened.
    ASSERT_GE(silent, 0);

    // The total time-out is 60 s and the connect time-out 0.3 s, so only the connect limit can end
    // the load within the 10 s wait.
    setLimits(64 * 1024, 8 * 1024, 60, 0.3);
    auto answer = load(URLRequest::withURL("https://127.0.0.1:" + std::to_string(port) + "/"), 10);
    ::close(silent);
    ASSERT_TRUE(answer) << "the load was not bounded by its connect time-out";
    EXPECT_EQ(code(answer->error), code(URLError::TimedOut)) << answer->errorDescription;
}

TEST_F(LoadTest, TextReachesTheCallerAsUtf8AndPicturesAsTheyCame) {
    struct Case {
        const char* name;
        Reply reply;
        bool image;
        std::string body;
    };
    // Bytes that text decoding would not keep, so an unchanged body shows pictures skip decoding.
    const std::string png = "\x89PNG\r\n\x1a\n\xff\xfe\x00\x01";
    const Case cases[] = {
        {"GBK page", Reply::raw("<title>" + kGbkTitle + "</title>", "text/html; charset=GBK"), false,
         "<title>用户协议</title>"},
        {"invalid page", Reply::raw("ok\xff", "text/html"), false, "ok\uFFFD"},
        {"picture", Reply::raw(png, "image/png"), true, png},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = "/case" + std::to_string(++n);
        server.script(path, c.reply);
        const std::string url = server.baseURL(path);
        auto answer = load(c.image ? URLRequest::imageWithURL(url) : URLRequest::withURL(url));
        ASSERT_TRUE(answer) << c.name;
        EXPECT_FALSE(answer->failed()) << c.name;
        EXPECT_EQ(answer->body, c.body) << c.name;
    }
}

TEST_F(LoadTest, LoadsShareAConnectionAndAreInFlightUntilAnswered) {
    server.setDefault(Reply::raw("page", "text/html"));
    // Loads already in flight from elsewhere; the checks below are relative to this count.
    const std::size_t base = platform::InFlight::count();
    std::size_t duringCompletion = 0;
    for (const char* path : {"/one", "/two", "/three"}) {
        bool done = false;
        // Each load is waited for before the next starts, so the loads run one after another.
        URLLoader::load(URLRequest::withURL(server.baseURL(path)), [&](const URLResponse&) {
            // Read inside the completion: the load still counts as in flight while its completion
            // runs.
            duringCompletion = platform::InFlight::count();
            done = true;
        });
        EXPECT_EQ(platform::InFlight::count(), base + 1) << path;
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 10)) << path;
        EXPECT_EQ(duringCompletion, base + 1) << path;
        EXPECT_EQ(platform::InFlight::count(), base) << path;
    }
    // Three loads to one server, one after another, reuse a single connection.
    EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(LoadTest, TurningTheNetworkOffEndsTheLoadsUnderWayAndRefusesNewOnes) {
    server.script("/slow", Reply::trickle(0.05, "text/html"));
    std::optional<URLResponse> underWay;
    URLLoader::load(URLRequest::withURL(server.baseURL("/slow")), [&](const URLResponse& r) { underWay = r; });
    // Waits until the slow load has reached the server before switching the network off.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return server.requestCount() == 1; }, 10));
    platform::Reachability::setReachable(false);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return underWay.has_value(); }, 10));
    // The load under way ends with NotConnectedToInternet instead of completing.
    EXPECT_EQ(code(underWay->error), code(URLError::NotConnectedToInternet));

    auto refused = load(URLRequest::withURL(server.baseURL("/page")));
    ASSERT_TRUE(refused);
    EXPECT_EQ(code(refused->error), code(URLError::NotConnectedToInternet));
    // The refused load never reached the server.
    EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace
