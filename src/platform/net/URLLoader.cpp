/*
 * Sends address loads through a small pool of HTTP clients and keeps successful answers in a
 * process-wide cache keyed by address. load first consults the cache as the request's policy says,
 * then turns away anything that is not an absolute http or https address, then builds a transfer
 * from the request and the current LoadLimits and hands it to the client with the fewest pending
 * loads. The client's reply comes back through a callback that stores a 2xx answer under the
 * requested address, unless the policy forbids writing, before it runs the completion.
 */
#include "platform/net/URLLoader.h"

#include <algorithm>
#include <cmath>

#include "platform/net/LoadLimits.h"

namespace platform::net {
namespace {

// A few clients, each sending its loads in turn, so that one slow picture
// does not hold up the page. They live for the whole run.
constexpr int kClients = 4;

// Ties go to the lower index, so an idle pool always uses the first client. The array is allocated
// once and never freed, so the reference returned stays valid for the whole run.
HttpClient& leastBusyClient() {
    static HttpClient* clients = new HttpClient[kClients];
    HttpClient* best = &clients[0];
    for (int i = 1; i < kClients; ++i)
        if (clients[i].pending() < best->pending()) best = &clients[i];
    return *best;
}

Request transferFor(const URLRequest& request) {
    const LoadLimits limits = LoadLimits::current();
    Request r;
    // Every load goes out as GET; URLRequest carries no method.
    r.method = Method::Get;
    r.url = request.url;
    for (const auto& header : request.headers) r.headers.push_back(header);
    const double asked = request.timeoutInterval;
    // A request's time-out can only shorten the limit. With a limit of 30 s, 10 gives 10 and 60
    // gives 30, while 0, a negative value, NaN or infinity fall back to 30.
    r.timeoutSeconds = std::isfinite(asked) && asked > 0 ? std::min(asked, limits.timeoutSeconds) : limits.timeoutSeconds;
    r.connectTimeoutSeconds = limits.connectTimeoutSeconds;
    // A picture gets the picture cap and its raw bytes; a page gets the page cap and text
    // decoding.
    r.maxBodyBytes = request.isImage ? limits.imageMaxBytes : limits.pageMaxBytes;
    r.followRedirects = true;
    r.acceptEncoding = true;
    r.decodeText = !request.isImage;
    return r;
}

}  // namespace

URLCache& URLCache::shared() {
    static URLCache cache;
    return cache;
}

bool URLCache::lookup(const std::string& url, URLResponse& out) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(url);
    if (it == entries_.end()) return false;
    // The caller gets a copy marked fromCache; the stored entry keeps its flag.
    out = it->second;
    out.fromCache = true;
    return true;
}

void URLCache::store(const URLResponse& response) {
    std::lock_guard lock(mutex_);
    // A second answer for the same address replaces the first.
    entries_[response.url] = response;
}

void URLCache::removeAll() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void URLLoader::load(URLRequest request, Completion completion) {
    auto& cache = URLCache::shared();
    URLResponse cached;
    switch (request.cachePolicy) {
    case URLRequestCachePolicy::ReturnCacheDataElseLoad:
        // A hit completes without touching the network; a miss falls through to the network load
        // below.
        if (cache.lookup(request.url, cached)) return HttpClient::complete(std::move(cached), std::move(completion));
        break;
    case URLRequestCachePolicy::ReturnCacheDataDontLoad:
        if (cache.lookup(request.url, cached)) return HttpClient::complete(std::move(cached), std::move(completion));
        // The cache-only policy never reaches the network, so a miss fails here.
        return HttpClient::complete(Response::failure(URLError::ResourceUnavailable, "not in the cache", request.url),
                                    std::move(completion));
    default:
        break;
    }
    if (!isFetchableURL(request.url)) {
        const URLError error = schemeOf(request.url).empty() ? URLError::BadURL : URLError::UnsupportedURL;
        return HttpClient::complete(Response::failure(error, "unsupported URL: " + request.url, request.url),
                                    std::move(completion));
    }
    // Only ReloadIgnoringLocalCacheData keeps the reply out of the cache. The default policy and a
    // miss under ReturnCacheDataElseLoad both write it.
    const bool keep = request.cachePolicy != URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    leastBusyClient().send(transferFor(request), [keep, key = request.url, completion = std::move(completion)](
                                                     const URLResponse& response) {
        if (keep && !response.failed() && response.statusCode >= 200 && response.statusCode < 300) {
            URLResponse entry = response;
            // The entry is keyed by the address the caller asked for, so the next lookup for that
            // request finds it whatever url the response carries.
            entry.url = key;
            URLCache::shared().store(entry);
        }
        // An empty completion is allowed, and the cache is written even then.
        if (completion) completion(response);
    });
}

}  // namespace platform::net
