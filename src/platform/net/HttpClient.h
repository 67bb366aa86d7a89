#pragma once
// The one HTTP client under the service clients and the URL and image loaders.
//
// Transfers move on a thread of their own, as a phone's sessions do: a
// request goes out as soon as it is sent and its answer is read as it comes,
// whatever the main loop is doing meanwhile. A client sends its requests one
// after another over one libcurl handle; connections are kept alive and
// reused. TLS is verified against the system's trust store. Every request is
// counted in platform::InFlight from send() until its completion has run on
// the main loop, and every completion runs there exactly once: with the
// answer, or with the failure (refused before sending, time-out, size cap, no
// network, the client destroyed with the request still under way or queued).
//
// The network's thread is called "strido-network" in the process's list of
// threads.
//
// Finished transfers are taken in while the main loop waits (RunLoop::runUntil,
// run, waitForPost, and so InFlight::waitUntilIdleOrPost), never while it runs
// tasks or steps virtual time: a script or test that waits for what is in
// flight sees every reply at the same point, however fast the server is.
//
// A request's time-out runs on the main loop's clock: with the virtual clock,
// letting the phone's time run past it times the request out. libcurl keeps
// a limit of its own in real time, at least the real-time allowance while the
// clock is virtual.
//
//   platform::net::HttpClient client;
//   platform::net::Request r;
//   r.method = platform::net::Method::Post;
//   r.url = "https://host/path";
//   r.body = R"({"a":1})";
//   client.send(std::move(r), [](const platform::net::Response& answer) { ... });

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/URLError.h"

namespace platform::net {

// The ways a request can be sent; there is no other.
enum class Method { Get, Post, Upload };

// The one file part of an upload (multipart/form-data).
struct FilePart {
    std::string field, fileName, contentType, data;
};

struct Request {
    Method method = Method::Get;
    std::string url;  // absolute, escaped
    // Sent in this order. An empty value is sent as an empty header; line
    // breaks and NULs in a value are dropped, so no value can add a header.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // Post: sent as it is
    FilePart file;     // Upload: the part
    double timeoutSeconds = 60;        // the whole request, connection included (main loop's clock)
    double connectTimeoutSeconds = 10; // name look-up, connection and TLS handshake
    std::size_t maxBodyBytes = 8u << 20;  // past it the transfer is aborted
    bool followRedirects = false;     // http and https only, at most 10
    bool acceptEncoding = false;      // offer every compression libcurl reads
    // A textual body (text/*, JSON, JavaScript, XML) that is not valid UTF-8
    // is decoded from its declared charset, else its invalid bytes become
    // U+FFFD (see TextDecoding.h).
    bool decodeText = true;
};

struct Response {
    URLError error = URLError::None;
    std::string errorDescription;  // for logs; never shown to the user
    long statusCode = 0;           // 0 when no HTTP answer came
    std::string url;               // the address finally answered
    std::string contentType;
    std::string body;              // empty after a failure
    bool fromCache = false;        // the loaders' cache answered

    bool failed() const { return error != URLError::None; }
    // A failed load of url.
    static Response failure(URLError error, std::string description, std::string url = {});
};

class HttpClient {
public:
    using Completion = std::function<void(const Response&)>;

    HttpClient();
    // The request under way and those queued complete as Cancelled.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request (any thread; from another thread it goes out once
    // the main loop has picked it up). The completion may be empty.
    void send(Request request, Completion completion);
    // Requests queued or under way.
    std::size_t pending() const;

    // Tests: while held, the network thread takes up no transfer sent (what
    // it already moves goes on), so that a transfer taken back meanwhile is
    // one it never saw. Main thread.
    static void holdNetworkThreadForTests(bool held);
    // Tests: how many transfers the network thread has taken up so far to
    // put on the network. Any thread.
    static std::uint64_t transfersTakenUpForTests();
    // Tests: whether a transfer has finished on the network and waits for the
    // main loop to take it in. Main thread.
    static bool finishedTransferWaitsForTests();
    // Tests: takes in the finished transfers now, as the main loop does when
    // it waits, whatever is due (true when there was one). Main thread.
    static bool takeInFinishedForTests();

    // While the main loop's clock is virtual, libcurl gives a transfer at
    // least this many real seconds (0 at first): a phone whose clock stands
    // still while a busy machine serves a request does not time it out in
    // real time first. Any thread.
    static void setRealTimeAllowance(double seconds);

    // A slow answer, as the simulator plays one: the next request whose URL
    // path ends with `pathEnd` is sent and answered as usual, but its answer
    // reaches the caller only `seconds` after it went out, on the main loop's
    // clock; a time-out that falls due first wins. While such an answer waits,
    // InFlight::settle() does not wait for it, and the client's next request
    // goes out. It reaches the caller as the network stands when it falls
    // due: with the network off then, it fails as a request sent then would
    // (NotConnectedToInternet). Main thread.
    static void answerNextLate(std::string pathEnd, double seconds);

    // Completes without sending anything (a refusal, a cached answer) the way
    // a sent request completes: counted in flight, on the main loop, once.
    static void complete(Response response, Completion completion);

    // Told of every transfer that went to the network and failed there
    // (libcurl's time-out, connection refused or lost, size cap, network
    // gone, a held answer that falls due with the network off), with its
    // method, on the main loop as its caller is told (a held answer's failure
    // when it falls due); not of a request refused before sending, of one
    // cancelled because its client went away, nor of one whose time-out fell
    // due on the main loop's clock (a script that let the phone's time run
    // past it). For a tool that says a call was lost (strido-sim writes one
    // line on standard error).
    // Any thread may set it. Empty: no one.
    using FailureWatcher = std::function<void(Method, const Response&)>;
    static void setFailureWatcher(FailureWatcher watcher);

    struct Core;  // the client's state, shared with the transfers under way (HttpClient.cpp)

private:
    std::shared_ptr<Core> core_;
};

}  // namespace platform::net
