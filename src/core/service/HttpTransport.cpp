/*
 * Runs HTTP requests on a worker thread owned by each transport. send appends a job to a
 * mutex-guarded queue and wakes the worker. The worker spins briefly, waits for a job, runs it on
 * its single libcurl easy handle and calls the completion outside the lock. perform configures the
 * handle for one request, maps a libcurl failure to a TransportError code and detaches the
 * per-request buffers afterwards. Static helpers parse a URL's scheme and host, detect loopback
 * hosts and escape text.
 */
#include "core/service/HttpTransport.h"
#include "core/util/StringUtils.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <cctype>

namespace strido::net {

namespace {

// Placed as a function-local static in the constructor, so curl_global_init runs only once, with
// thread-safe initialisation, before the first worker thread starts.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Returning exactly the number of bytes received tells libcurl the chunk was taken; any other
// value aborts the transfer.
size_t collectBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Groups libcurl codes into the screens' TransportError codes. Every code not listed becomes
// kUnknown.
int mapCurlError(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return kNotConnected;
    case CURLE_OPERATION_TIMEDOUT:
        return kTimedOut;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return kConnectionLost;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return kCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return kSecureConnectionFailed;
    default:
        return kUnknown;
    }
}

// The host part of an absolute URL, without brackets or port.
std::string hostOf(const std::string& url) {
    auto start = url.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    auto end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

std::string lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 a valid argument for tolower.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

HttpTransport::HttpTransport() {
    static CurlGlobal global;
    // The thread captures this, which is why the transport cannot be copied.
    worker_ = std::thread([this] { loop(); });
}

HttpTransport::~HttpTransport() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        // stop_ is set under the lock so that the worker's wait predicate cannot miss it. The loop
        // exits only once the queue is empty, so jobs already queued still run and their
        // completions still fire before join returns.
        stop_ = true;
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void HttpTransport::send(HttpRequest request, Completion done) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        jobs_.push_back(Job{std::move(request), std::move(done)});
        // The count is published under the lock, so the worker's lock-free spin can see a new job
        // without waiting on the condition variable.
        queued_.store(jobs_.size(), std::memory_order_release);
    }
    cv_.notify_one();
}

void HttpTransport::loop() {
    // The handle is created and freed on the worker thread. If creation fails, curl_ stays null
    // and every job is answered with kUnknown.
    CURL* curl = curl_easy_init();
    curl_ = curl;
    while (true) {
        Job job;
        // A caller that waits for one answer before asking again sends its
        // next request within microseconds: wait a moment before sleeping.
        const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        while (queued_.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < spinUntil) {
            std::this_thread::yield();
        }
        {
            std::unique_lock<std::mutex> lock(mu_);
            // The predicate guards against spurious wake-ups and against notifications sent before
            // the wait began.
            cv_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            if (stop_ && jobs_.empty()) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            queued_.store(jobs_.size(), std::memory_order_release);
        }
        HttpResult result = perform(job.request);
        // The completion runs without the lock held, so it may call send again without a deadlock.
        if (job.done) job.done(std::move(result));
    }
    curl_easy_cleanup(curl);
    curl_ = nullptr;
}

HttpResult HttpTransport::perform(const HttpRequest& request) {
    CURL* curl = static_cast<CURL*>(curl_);
    HttpResult result;
    if (!curl) {
        result.transportError = kUnknown;
        result.detail = "libcurl could not start";
        return result;
    }
    // Resetting drops every option of the previous request but keeps the
    // handle's live connection, so nothing leaks from one request to the next.
    curl_easy_reset(curl);
    // libcurl writes its message into this buffer, which lives only for this call; that is why the
    // option is cleared before returning.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Only http and https are allowed, for this request and for any redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // NOSIGNAL stops libcurl from using signals, which it needs when running on a thread other
    // than the main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    // Seconds become milliseconds with a floor of 1, because 0 would mean no timeout in libcurl.
    // For example, 10 s gives 10000 and 0.0002 s gives 1.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1.0, request.timeoutSeconds * 1000.0)));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);

    curl_slist* headers = nullptr;
    for (const auto& [name, raw] : request.headers) {
        // A value from a reply (the access ticket) may not end the header
        // line early and add headers of its own.
        std::string value = raw;
        value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }),
                    value.end());
        // "Name;" is libcurl's way to send a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        headers = curl_slist_append(headers, line.c_str());
    }
    // An empty "Expect:" header stops libcurl from sending "Expect: 100-continue" and waiting on
    // POST bodies.
    headers = curl_slist_append(headers, "Expect:");

    curl_mime* mime = nullptr;
    if (request.method == HttpRequest::Method::Post) {
        if (request.filePart) {
            mime = curl_mime_init(curl);
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, request.filePart->field.c_str());
            curl_mime_filename(part, request.filePart->fileName.c_str());
            curl_mime_type(part, request.filePart->contentType.c_str());
            curl_mime_data(part, request.filePart->data.data(), request.filePart->data.size());
            curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        } else {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            // libcurl reads the body from request.body without copying it, so the request must
            // stay alive until perform returns.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        }
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
        char* type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        if (type) result.contentType = type;
    } else {
        result.transportError = mapCurlError(code);
        // On failure the status stays 0 and any partly received body is discarded. The detail
        // prefers libcurl's buffer message over the generic text for the code.
        result.detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        result.body.clear();
    }
    // The options point into this request's buffers: drop them now.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);
    if (mime) curl_mime_free(mime);
    return result;
}

std::string HttpTransport::scheme(const std::string& url) {
    auto pos = url.find("://");
    return pos == std::string::npos ? std::string() : lower(url.substr(0, pos));
}

bool HttpTransport::isLoopbackURL(const std::string& url) {
    std::string host = lower(hostOf(url));
    if (host == "localhost" || host == "::1") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        // Every address whose first octet is 127 counts as loopback, for example 127.1.2.3. An
        // empty or unparsable host falls through to false.
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    // hostOf strips the brackets, so "[::1]" arrives here as "::1". Other spellings of the IPv6
    // loopback address are caught by the macro.
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::string HttpTransport::escapeComponent(const std::string& text) { return StringUtils::percentEscape(text); }

std::string HttpTransport::escapeURL(const std::string& text) { return StringUtils::escapeURL(text); }

}  // namespace strido::net
