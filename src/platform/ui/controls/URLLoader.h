#pragma once
// Fetching a web address for the toolkit's web view and image loader: libcurl
// on the worker queue, the answer delivered on the main loop. Only http and
// https addresses are fetched.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ui {

enum class URLRequestCachePolicy {
    UseProtocolCachePolicy,         // from the network, kept in the cache
    ReloadIgnoringLocalCacheData,   // from the network, the cache neither read nor written
    ReturnCacheDataElseLoad,        // the cached answer when there is one
    ReturnCacheDataDontLoad,        // only the cached answer; a miss fails
};

// Error codes in the shape of the phone's URL errors.
enum class URLError {
    None = 0,
    Unknown = -1,
    Cancelled = -999,
    BadURL = -1000,
    TimedOut = -1001,
    UnsupportedURL = -1002,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    ResourceUnavailable = -1008,
    BadServerResponse = -1011,
    DataLengthExceedsMaximum = -1103,
};

struct URLRequest {
    std::string url;
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    double timeoutInterval = 60.0;  // seconds
    std::map<std::string, std::string> headers;

    static URLRequest withURL(std::string url) {
        URLRequest r;
        r.url = std::move(url);
        return r;
    }
};

struct URLResponse {
    std::string url;          // the address finally answered (after redirects)
    long statusCode = 0;      // HTTP status; 0 when nothing was received
    std::string contentType;
    std::string body;
    URLError error = URLError::None;
    std::string errorDescription;
    bool fromCache = false;

    bool failed() const { return error != URLError::None; }
};

// True for an absolute http or https address.
bool isFetchableURL(const std::string& url);

// Answers kept by address for the cache policies above. Thread-safe.
class URLCache {
public:
    static URLCache& shared();
    bool lookup(const std::string& url, URLResponse& out) const;
    void store(const URLResponse& response);
    void removeAll();

private:
    mutable std::mutex mutex_;
    std::map<std::string, URLResponse> entries_;
};

class URLLoader {
public:
    using Completion = std::function<void(const URLResponse&)>;

    // Fetches on the global worker queue; the completion runs on the main loop.
    static void load(URLRequest request, Completion completion);
    // Blocking fetch on the calling thread, honouring the cache policy.
    static URLResponse loadNow(const URLRequest& request);

    // Bodies larger than this fail with DataLengthExceedsMaximum.
    static constexpr std::size_t kMaxBodyBytes = 16u * 1024u * 1024u;
};

}  // namespace ui
