/*
 * Fetches http and https addresses with libcurl and keeps successful answers in a process-wide,
 * mutex-guarded cache keyed by the requested address. loadNow consults the cache according to the
 * request's policy, calls fetch on the calling thread and stores 2xx answers. load runs loadNow on
 * the global worker queue and posts the answer to the main loop. fetch turns every failure into a
 * URLError in the response rather than throwing.
 */
#include "platform/ui/controls/URLLoader.h"

#include <algorithm>
#include <cctype>

#include <curl/curl.h>

#include "platform/InFlight.h"
#include "platform/RunLoop.h"
#include "platform/WorkerQueue.h"

namespace ui {
namespace {

std::string lowerScheme(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

struct Sink {
    std::string body;
    bool tooLarge = false;
};

// Returning fewer bytes than were given makes libcurl abort the transfer. The flag lets fetch
// report the size limit instead of a generic write error. For example, 16 MiB minus 10 bytes
// already held plus a 20-byte chunk trips it.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    if (sink->body.size() + n > URLLoader::kMaxBodyBytes) {
        sink->tooLarge = true;
        return 0;  // aborts the transfer
    }
    sink->body.append(data, n);
    return n;
}

URLError mapCurlError(CURLcode code) {
    switch (code) {
    case CURLE_OK: return URLError::None;
    case CURLE_UNSUPPORTED_PROTOCOL: return URLError::UnsupportedURL;
    case CURLE_URL_MALFORMAT: return URLError::BadURL;
    case CURLE_COULDNT_RESOLVE_HOST: return URLError::CannotFindHost;
    case CURLE_COULDNT_CONNECT: return URLError::CannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT: return URLError::TimedOut;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return URLError::NetworkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY: return URLError::BadServerResponse;
    // Unlisted codes, including the write error from the size limit, map to Unknown.
    default: return URLError::Unknown;
    }
}

void ensureCurlInit() {
    // A function-local static is initialised once, even with concurrent callers, so
    // curl_global_init runs before the first easy handle and only once.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

URLResponse fetch(const URLRequest& request) {
    URLResponse response;
    response.url = request.url;
    if (!isFetchableURL(request.url)) {
        response.error = lowerScheme(request.url).empty() ? URLError::BadURL : URLError::UnsupportedURL;
        response.errorDescription = "unsupported URL: " + request.url;
        return response;
    }
    ensureCurlInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = URLError::Unknown;
        response.errorDescription = "could not start a transfer";
        return response;
    }
    Sink sink;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are limited to the same two schemes, so following one cannot reach another
    // protocol.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for time-outs, which is needed when transfers run on worker
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The empty string offers every encoding libcurl supports and decodes the body.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // A non-positive interval becomes 0, which libcurl treats as no time-out; 2.5 seconds becomes
    // 2500 ms.
    long timeoutMs = request.timeoutInterval > 0 ? static_cast<long>(request.timeoutInterval * 1000.0) : 0L;
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode code = curl_easy_perform(curl);
    // Read even after a failure; it stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.statusCode);
    char* finalUrl = nullptr;
    // The strings returned here belong to the handle, so they are copied before curl_easy_cleanup.
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &finalUrl) == CURLE_OK && finalUrl) response.url = finalUrl;
    char* type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    // Checked before the curl code, because the size abort shows up only as a write error.
    if (sink.tooLarge) {
        response.error = URLError::DataLengthExceedsMaximum;
        response.errorDescription = "the answer is too large";
        return response;
    }
    if (code != CURLE_OK) {
        response.error = mapCurlError(code);
        // libcurl's detailed message is preferred; the generic text for the code is used when the
        // buffer is empty.
        response.errorDescription = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
        return response;
    }
    response.body = std::move(sink.body);
    return response;
}

}  // namespace

bool isFetchableURL(const std::string& url) {
    std::string scheme = lowerScheme(url);
    return (scheme == "http" || scheme == "https") && url.size() > scheme.size() + 3;
}

URLCache& URLCache::shared() {
    static URLCache cache;
    return cache;
}

bool URLCache::lookup(const std::string& url, URLResponse& out) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(url);
    if (it == entries_.end()) return false;
    out = it->second;
    // Callers receive a copy marked as cached, and the stored entry is left unchanged.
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

URLResponse URLLoader::loadNow(const URLRequest& request) {
    auto& cache = URLCache::shared();
    URLResponse cached;
    switch (request.cachePolicy) {
    case URLRequestCachePolicy::ReturnCacheDataElseLoad:
        if (cache.lookup(request.url, cached)) return cached;
        break;
    case URLRequestCachePolicy::ReturnCacheDataDontLoad:
        if (cache.lookup(request.url, cached)) return cached;
        cached = URLResponse{};
        cached.url = request.url;
        cached.error = URLError::ResourceUnavailable;
        cached.errorDescription = "not in the cache";
        return cached;
    default: break;
    }
    // UseProtocolCachePolicy and ReloadIgnoringLocalCacheData never read the cache; only the first
    // of them writes to it.
    URLResponse response = fetch(request);
    bool cacheable = !response.failed() && response.statusCode >= 200 && response.statusCode < 300;
    if (cacheable && request.cachePolicy != URLRequestCachePolicy::ReloadIgnoringLocalCacheData) {
        URLResponse entry = response;
        // Stored under the requested address, not the address after redirects, so a later lookup
        // of the same request finds it.
        entry.url = request.url;
        cache.store(entry);
    }
    return response;
}

void URLLoader::load(URLRequest request, Completion completion) {
    // In flight from the request until its completion has run on the main loop
    // (the token moves on with the answer).
    auto inFlight = platform::InFlight::beginShared();
    platform::WorkerQueue::global().async(
        [request = std::move(request), completion = std::move(completion), inFlight]() mutable {
            auto response = std::make_shared<URLResponse>(loadNow(request));
            // The in-flight token moves into the main-loop closure, so it lasts until the
            // completion has run or been skipped because it is empty.
            platform::RunLoop::main().post([response, completion = std::move(completion), inFlight = std::move(inFlight)] {
                if (completion) completion(*response);
            });
        });
}

}  // namespace ui
