#pragma once
// Loading web pages and pictures by address for the web view, the image
// loader and the app: on a few shared HTTP clients, the answer delivered on
// the main loop. Only http and https addresses are fetched; every load is bounded
// by LoadLimits (size cap, total and connect time-outs), follows up to ten
// redirects, and a page's text reaches the caller as UTF-8.

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/net/URLError.h"
#include "platform/net/URLParts.h"

namespace platform::net {

enum class URLRequestCachePolicy {
    UseProtocolCachePolicy,         // from the network, kept in the cache
    ReloadIgnoringLocalCacheData,   // from the network, the cache neither read nor written
    ReturnCacheDataElseLoad,        // the cached answer when there is one
    ReturnCacheDataDontLoad,        // only the cached answer; a miss fails
};

struct URLRequest {
    std::string url;
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    double timeoutInterval = 60.0;  // seconds; LoadLimits' time-out bounds it
    std::map<std::string, std::string> headers;
    // A picture: held to the picture cap, its bytes never read as text.
    bool isImage = false;

    static URLRequest withURL(std::string url) {
        URLRequest r;
        r.url = std::move(url);
        return r;
    }
    static URLRequest imageWithURL(std::string url) {
        URLRequest r = withURL(std::move(url));
        r.isImage = true;
        return r;
    }
};

using URLResponse = Response;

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

    // Loads the request; the completion runs on the main loop, once. The load
    // counts as in flight until then.
    static void load(URLRequest request, Completion completion);
};

}  // namespace platform::net
