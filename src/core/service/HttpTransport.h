#pragma once
// One keep-alive HTTP connection per client: requests queue up on the
// client's own worker thread and run one after another over a single libcurl
// handle, so sequential requests share one connection for the whole run.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace strido::net {

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;                  // absolute, already escaped
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                 // POST body (JSON)
    double timeoutSeconds = 10;
    // A multipart upload of one file part replaces the body when set.
    struct FilePart {
        std::string field, fileName, contentType, data;
    };
    std::shared_ptr<FilePart> filePart;
};

// What came back. transportError is 0 when an HTTP answer arrived.
struct HttpResult {
    int transportError = 0;  // one of the codes of TransportError below
    long status = 0;
    std::string contentType;
    std::string body;
    std::string detail;  // libcurl's own message, for logs
};

// Transport failure codes, in the numbering the screens' texts are keyed on.
enum TransportError : int {
    kNotConnected = -1009,        // no route, refused connection, unresolved host
    kTimedOut = -1001,
    kConnectionLost = -1005,      // the peer dropped the connection
    kBadServerResponse = -1011,   // HTTP status outside 200-299
    kCannotDecodeContent = -1016, // a content type that is not JSON
    kCannotParseResponse = -1017, // a body that is not a reply envelope
    kInsecureConnection = -1022,  // plain http to a host that is not loopback
    kSecureConnectionFailed = -1200,
    kCertificateUntrusted = -1202,
    kUnknown = -1,
};

class HttpTransport {
public:
    using Completion = std::function<void(HttpResult)>;

    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Queues the request; the completion runs on the transport's thread.
    void send(HttpRequest request, Completion done);

    // True for http/https URLs whose host is 127.0.0.0/8, ::1 or localhost.
    static bool isLoopbackURL(const std::string& url);
    static std::string scheme(const std::string& url);
    // Percent-escapes one query value (RFC 3986 unreserved characters stay).
    static std::string escapeComponent(const std::string& text);
    // Escapes what may not stand in a URL (spaces, controls, non-ASCII bytes)
    // and leaves the URL's own delimiters and existing escapes alone.
    static std::string escapeURL(const std::string& text);

private:
    void loop();
    HttpResult perform(const HttpRequest& request);

    struct Job {
        HttpRequest request;
        Completion done;
    };
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    std::atomic<std::size_t> queued_{0};  // jobs_.size(), readable without the lock
    bool stop_ = false;
    void* curl_ = nullptr;  // CURL*, used only on the worker thread
    std::thread worker_;
};

}  // namespace strido::net
