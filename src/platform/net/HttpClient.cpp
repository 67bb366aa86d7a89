#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

#include "platform/InFlight.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/net/TextDecoding.h"

namespace platform::net {

namespace {

using Token = std::shared_ptr<InFlight::Token>;

void initCurlOnce() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// Hands the response to the completion on the main loop; the request stops
// counting as in flight once the completion has run (the token goes with it).
void deliver(HttpClient::Completion completion, Response response, Token token) {
    RunLoop::main().post([completion = std::move(completion), response = std::move(response),
                          token = std::move(token)] {
        if (completion) completion(response);
    });
}

bool isKnownMethod(Method method) {
    switch (method) {
    case Method::Get:
    case Method::Post:
    case Method::Upload:
        return true;
    }
    return false;
}

// What a transfer collects, and why it stopped early.
struct Transfer {
    std::string body;
    std::size_t maxBodyBytes = 0;
    const std::atomic<bool>* stopping = nullptr;
    bool tooLarge = false;
    bool cancelled = false;
    bool offline = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (transfer->body.size() + n > transfer->maxBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // anything short of n aborts the transfer
    }
    transfer->body.append(data, n);
    return n;
}

// Called by libcurl at least once a second while a transfer runs.
int checkTransfer(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->stopping->load(std::memory_order_relaxed)) {
        transfer->cancelled = true;
        return 1;
    }
    if (!Reachability::isReachable()) {
        transfer->offline = true;
        return 1;
    }
    return 0;
}

URLError errorFor(CURLcode code) {
    switch (code) {
    case CURLE_OK: return URLError::None;
    case CURLE_UNSUPPORTED_PROTOCOL: return URLError::UnsupportedURL;
    case CURLE_URL_MALFORMAT: return URLError::BadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return URLError::CannotFindHost;
    case CURLE_COULDNT_CONNECT: return URLError::CannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT: return URLError::TimedOut;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return URLError::NetworkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY: return URLError::BadServerResponse;
    case CURLE_TOO_MANY_REDIRECTS: return URLError::HTTPTooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED: return URLError::DataLengthExceedsMaximum;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return URLError::ServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED: return URLError::SecureConnectionFailed;
    default: return URLError::Unknown;
    }
}

// Seconds as libcurl's milliseconds: at least 1 ms, at most a day; a time-out
// that is not a positive number is the fallback.
long milliseconds(double seconds, double fallback) {
    if (!std::isfinite(seconds) || seconds <= 0) seconds = fallback;
    return static_cast<long>(std::clamp(seconds * 1000.0, 1.0, 86400.0 * 1000.0));
}

}  // namespace

Response Response::failure(URLError error, std::string description, std::string url) {
    Response response;
    response.error = error;
    response.errorDescription = std::move(description);
    response.url = std::move(url);
    return response;
}

struct HttpClient::Job {
    Request request;
    Completion completion;
    Token inFlight;
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
    }
    stopping_.store(true, std::memory_order_relaxed);
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    for (auto& job : jobs_) {
        deliver(std::move(job->completion),
                Response::failure(URLError::Cancelled, "the client went away", job->request.url),
                std::move(job->inFlight));
    }
}

void HttpClient::complete(Response response, Completion completion) {
    deliver(std::move(completion), std::move(response), InFlight::beginShared());
}

void HttpClient::send(Request request, Completion completion) {
    Token inFlight = InFlight::beginShared();
    if (!isKnownMethod(request.method)) {
        deliver(std::move(completion),
                Response::failure(URLError::UnsupportedURL, "no such request method", request.url),
                std::move(inFlight));
        return;
    }
    if (!Reachability::isReachable()) {
        deliver(std::move(completion),
                Response::failure(URLError::NotConnectedToInternet, "the network is off", request.url),
                std::move(inFlight));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (stop_) {
            deliver(std::move(completion),
                    Response::failure(URLError::Cancelled, "the client went away", request.url),
                    std::move(inFlight));
            return;
        }
        jobs_.push_back(std::make_unique<Job>(Job{std::move(request), std::move(completion), std::move(inFlight)}));
        pending_.fetch_add(1, std::memory_order_acq_rel);
        if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    }
    cv_.notify_one();
}

void HttpClient::loop() {
    initCurlOnce();
    CURL* curl = curl_easy_init();
    curl_ = curl;
    while (true) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mu_);
            cv_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            if (stop_) break;  // the destructor cancels what is left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Response response = curl ? perform(job->request)
                                  : Response::failure(URLError::Unknown, "libcurl could not start", job->request.url);
        pending_.fetch_sub(1, std::memory_order_acq_rel);
        deliver(std::move(job->completion), std::move(response), std::move(job->inFlight));
    }
    if (curl) curl_easy_cleanup(curl);
    curl_ = nullptr;
}

Response HttpClient::perform(const Request& request) {
    CURL* curl = static_cast<CURL*>(curl_);
    Response response;
    response.url = request.url;
    if (!isKnownMethod(request.method)) {
        return Response::failure(URLError::UnsupportedURL, "no such request method", request.url);
    }

    // Resetting drops every option of the previous request but keeps the
    // handle's live connections, so nothing of one request reaches the next.
    curl_easy_reset(curl);
    Transfer transfer;
    transfer.maxBodyBytes = request.maxBodyBytes;
    transfer.stopping = &stopping_;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    const long totalMs = milliseconds(request.timeoutSeconds, 60);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(totalMs, milliseconds(request.connectTimeoutSeconds, 10)));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkTransfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (request.followRedirects) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    if (request.acceptEncoding) curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");

    curl_slist* headers = nullptr;
    for (const auto& [name, raw] : request.headers) {
        // A value that came from a reply (the access ticket) may not end the
        // header line early and add headers of its own.
        std::string value = raw;
        value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }),
                    value.end());
        // "Name;" is libcurl's way to send a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        headers = curl_slist_append(headers, line.c_str());
    }
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime* mime = nullptr;
    switch (request.method) {
    case Method::Get:
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        break;
    case Method::Post:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        break;
    case Method::Upload: {
        mime = curl_mime_init(curl);
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, request.file.field.c_str());
        curl_mime_filename(part, request.file.fileName.c_str());
        curl_mime_type(part, request.file.contentType.c_str());
        curl_mime_data(part, request.file.data.data(), request.file.data.size());
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        break;
    }
    }

    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.statusCode);
        char* type = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;
        char* finalURL = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &finalURL) == CURLE_OK && finalURL) response.url = finalURL;
        response.body = std::move(transfer.body);
        if (request.decodeText && (response.contentType.empty() || isTextualContentType(response.contentType)))
            response.body = decodeText(response.body, response.contentType);
    } else {
        response.error = transfer.tooLarge ? URLError::DataLengthExceedsMaximum
                         : transfer.cancelled ? URLError::Cancelled
                         : transfer.offline   ? URLError::NotConnectedToInternet
                                              : errorFor(code);
        response.errorDescription = transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED
                                        ? "the body passed its cap of " + std::to_string(request.maxBodyBytes) + " bytes"
                                    : errorBuffer[0] ? errorBuffer
                                                     : curl_easy_strerror(code);
    }
    // The options point into this request's buffers: drop them now.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_slist_free_all(headers);
    if (mime) curl_mime_free(mime);
    return response;
}

}  // namespace platform::net
