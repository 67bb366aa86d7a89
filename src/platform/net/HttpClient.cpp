#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/InFlight.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/net/TextDecoding.h"

namespace platform::net {

namespace {

using Token = std::shared_ptr<InFlight::Token>;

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

bool onMainThread() { return RunLoop::main().isMainThread(); }

std::mutex failureWatcherLock;
HttpClient::FailureWatcher failureWatcher;  // under failureWatcherLock

void tellFailure(Method method, const Response& response) {
    std::lock_guard<std::mutex> lock(failureWatcherLock);
    if (failureWatcher) failureWatcher(method, response);
}

}  // namespace

Response Response::failure(URLError error, std::string description, std::string url) {
    Response response;
    response.error = error;
    response.errorDescription = std::move(description);
    response.url = std::move(url);
    return response;
}

// ---- the network as a source of the main loop -------------------------------

namespace {

// One multi handle for every client, driven on the main thread: when a
// request is sent, and whenever the main loop waits (it waits in
// curl_multi_poll, which also wakes for posted tasks).
class NetworkLoop final : public RunLoop::IdleWaiter {
public:
    static NetworkLoop& shared() {
        static NetworkLoop* loop = new NetworkLoop;  // lives as long as the main loop
        return *loop;
    }

    CURLM* multi() const { return multi_; }
    void add(CURL* easy, std::shared_ptr<HttpClient::Core> core);
    void remove(CURL* easy);
    // Moves every transfer on as far as it can go now (a new request goes out).
    void kick() {
        int running = 0;
        curl_multi_perform(multi_, &running);
    }
    // The same, and finishes the transfers that are done (true when one did).
    // Only the main loop's waits do this, so a reply is delivered while the
    // loop waits for work, never in the middle of a run of tasks or of a step
    // of virtual time.
    bool drive();

    void waitIdle(double seconds) override {
        // A transfer that ended while a request was being sent has nothing
        // left to poll for: finish it rather than wait.
        if (drive()) return;
        const double ms = std::ceil(std::max(0.0, seconds) * 1000.0);
        curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::min(ms, static_cast<double>(INT_MAX))), nullptr);
        drive();
    }
    void wakeIdle() override { curl_multi_wakeup(multi_); }

private:
    NetworkLoop() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        RunLoop::main().setIdleWaiter(this);
    }
    CURLM* multi_ = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<HttpClient::Core>> transfers_;  // main thread only
};

}  // namespace

// One client's state. Main thread only, but for `pending`.
struct HttpClient::Core : std::enable_shared_from_this<Core> {
    struct Job {
        Request request;
        Completion completion;
        Token inFlight;
    };

    CURL* easy = nullptr;
    std::deque<std::shared_ptr<Job>> queue;
    std::shared_ptr<Job> active;
    bool closed = false;
    std::atomic<std::size_t> pending{0};

    // The transfer under way: what it collects and why it stopped early.
    std::string body;
    bool tooLarge = false;
    bool offline = false;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    ~Core() {
        if (easy) curl_easy_cleanup(easy);
    }

    void enqueue(std::shared_ptr<Job> job) {
        if (closed) {
            pending.fetch_sub(1, std::memory_order_acq_rel);
            deliver(std::move(job->completion),
                    Response::failure(URLError::Cancelled, "the client went away", job->request.url),
                    std::move(job->inFlight));
            return;
        }
        queue.push_back(std::move(job));
        startNext();
        NetworkLoop::shared().kick();  // out at once, not when the loop next waits
    }

    void startNext() {
        if (active || queue.empty() || closed) return;
        active = std::move(queue.front());
        queue.pop_front();
        if (!easy) easy = curl_easy_init();
        if (!easy) {
            finishWith(Response::failure(URLError::Unknown, "libcurl could not start", active->request.url));
            return;
        }
        configure(active->request);
        NetworkLoop::shared().add(easy, shared_from_this());
    }

    static size_t collectBody(char* data, size_t size, size_t count, void* user) {
        auto* core = static_cast<Core*>(user);
        const size_t n = size * count;
        if (core->body.size() + n > core->active->request.maxBodyBytes) {
            core->tooLarge = true;
            return 0;  // anything short of n aborts the transfer
        }
        core->body.append(data, n);
        return n;
    }

    // Called by libcurl at least once a second while the transfer runs.
    static int checkTransfer(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* core = static_cast<Core*>(user);
        if (Reachability::isReachable()) return 0;
        core->offline = true;
        return 1;
    }

    void configure(const Request& request) {
        // Resetting drops every option of the previous request; the
        // connections stay with the multi handle, so nothing of one request
        // reaches the next.
        curl_easy_reset(easy);
        body.clear();
        tooLarge = offline = false;
        errorBuffer[0] = 0;
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
        const long totalMs = milliseconds(request.timeoutSeconds, 60);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalMs);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         std::min(totalMs, milliseconds(request.connectTimeoutSeconds, 10)));
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, checkTransfer);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        if (request.followRedirects) {
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        }
        if (request.acceptEncoding) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

        for (const auto& [name, raw] : request.headers) {
            // A value that came from a reply (the access ticket) may not end
            // the header line early and add headers of its own.
            std::string value = raw;
            value.erase(std::remove_if(value.begin(), value.end(),
                                       [](char c) { return c == '\r' || c == '\n' || c == '\0'; }),
                        value.end());
            // "Name;" is libcurl's way to send a header with an empty value.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            headers = curl_slist_append(headers, line.c_str());
        }
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

        switch (request.method) {
        case Method::Get:
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            break;
        case Method::Post:
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            break;
        case Method::Upload: {
            mime = curl_mime_init(easy);
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, request.file.field.c_str());
            curl_mime_filename(part, request.file.fileName.c_str());
            curl_mime_type(part, request.file.contentType.c_str());
            curl_mime_data(part, request.file.data.data(), request.file.data.size());
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
            break;
        }
        }
    }

    // libcurl is done with the transfer under way.
    void transferDone(CURLcode code) {
        const Request& request = active->request;
        Response response;
        response.url = request.url;
        if (code == CURLE_OK) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
            char* type = nullptr;
            if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;
            char* finalURL = nullptr;
            if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &finalURL) == CURLE_OK && finalURL)
                response.url = finalURL;
            response.body = std::move(body);
            if (request.decodeText && (response.contentType.empty() || isTextualContentType(response.contentType)))
                response.body = decodeText(response.body, response.contentType);
        } else if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response.error = URLError::DataLengthExceedsMaximum;
            response.errorDescription = "the body passed its cap of " + std::to_string(request.maxBodyBytes) + " bytes";
        } else if (offline) {
            response.error = URLError::NotConnectedToInternet;
            response.errorDescription = "the network went off";
        } else {
            response.error = errorFor(code);
            response.errorDescription = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        }
        if (response.failed()) tellFailure(request.method, response);
        release();
        finishWith(std::move(response));
    }

    // Takes the handle off the network and frees what pointed into the request.
    void release() {
        NetworkLoop::shared().remove(easy);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, nullptr);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
        curl_slist_free_all(headers);
        headers = nullptr;
        if (mime) curl_mime_free(mime);
        mime = nullptr;
        body.clear();
    }

    void finishWith(Response response) {
        auto job = std::move(active);
        active.reset();
        pending.fetch_sub(1, std::memory_order_acq_rel);
        deliver(std::move(job->completion), std::move(response), std::move(job->inFlight));
        startNext();
    }

    // The client went away: what is under way and what waits is cancelled.
    void close() {
        closed = true;
        if (active) {
            release();
            finishWith(Response::failure(URLError::Cancelled, "the client went away", active->request.url));
        }
        while (!queue.empty()) {
            auto job = std::move(queue.front());
            queue.pop_front();
            pending.fetch_sub(1, std::memory_order_acq_rel);
            deliver(std::move(job->completion),
                    Response::failure(URLError::Cancelled, "the client went away", job->request.url),
                    std::move(job->inFlight));
        }
    }
};

namespace {

void NetworkLoop::add(CURL* easy, std::shared_ptr<HttpClient::Core> core) {
    transfers_[easy] = std::move(core);
    curl_multi_add_handle(multi_, easy);
}

void NetworkLoop::remove(CURL* easy) {
    if (transfers_.erase(easy)) curl_multi_remove_handle(multi_, easy);
}

bool NetworkLoop::drive() {
    // A finished transfer may start its client's next one: go round until
    // nothing new has started.
    bool finished = false;
    for (bool again = true; again;) {
        again = false;
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto it = transfers_.find(message->easy_handle);
            if (it == transfers_.end()) continue;
            auto core = it->second;
            const CURLcode code = message->data.result;
            core->transferDone(code);
            finished = true;
            again = again || core->active != nullptr;
        }
    }
    return finished;
}

}  // namespace

// ---- the client -------------------------------------------------------------

HttpClient::HttpClient() : core_(std::make_shared<Core>()) {}

HttpClient::~HttpClient() {
    if (onMainThread()) {
        core_->close();
    } else {
        RunLoop::main().post([core = core_] { core->close(); });
    }
}

std::size_t HttpClient::pending() const { return core_->pending.load(std::memory_order_acquire); }

void HttpClient::complete(Response response, Completion completion) {
    deliver(std::move(completion), std::move(response), InFlight::beginShared());
}

void HttpClient::setFailureWatcher(FailureWatcher watcher) {
    std::lock_guard<std::mutex> lock(failureWatcherLock);
    failureWatcher = std::move(watcher);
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
    NetworkLoop::shared();  // the main loop waits on the network from now on
    core_->pending.fetch_add(1, std::memory_order_acq_rel);
    auto job = std::make_shared<Core::Job>(Core::Job{std::move(request), std::move(completion), std::move(inFlight)});
    if (onMainThread()) {
        core_->enqueue(std::move(job));
    } else {
        RunLoop::main().post([core = core_, job = std::move(job)]() mutable { core->enqueue(std::move(job)); });
    }
}

}  // namespace platform::net
