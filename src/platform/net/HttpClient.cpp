#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>
#include <unordered_map>

#include "platform/InFlight.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/WeakBind.h"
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

// Real seconds libcurl gives a transfer at least while the main loop's clock
// is virtual (see HttpClient::setRealTimeAllowance).
std::atomic<double> gRealTimeAllowance{0};

// Answers to come late (HttpClient::answerNextLate): path end and seconds, main thread only.
std::vector<std::pair<std::string, double>>& lateAnswers() {
    static auto* late = new std::vector<std::pair<std::string, double>>;
    return *late;
}

// The seconds the answer to this URL is to come late (0: on time); the entry is used up.
double takeLateAnswer(const std::string& url) {
    auto& late = lateAnswers();
    if (late.empty()) return 0;
    std::string path = url.substr(0, url.find_first_of("?#"));
    for (auto it = late.begin(); it != late.end(); ++it) {
        if (path.size() >= it->first.size() && path.compare(path.size() - it->first.size(), it->first.size(), it->first) == 0) {
            const double seconds = it->second;
            late.erase(it);
            return seconds;
        }
    }
    return 0;
}

std::mutex failureWatcherLock;
HttpClient::FailureWatcher failureWatcher;  // under failureWatcherLock

// The watcher is called on a copy, outside the lock: a watcher may set the watcher.
void tellFailure(Method method, const Response& response) {
    HttpClient::FailureWatcher watcher;
    {
        std::lock_guard<std::mutex> lock(failureWatcherLock);
        watcher = failureWatcher;
    }
    if (watcher) watcher(method, response);
}

}  // namespace

Response Response::failure(URLError error, std::string description, std::string url) {
    Response response;
    response.error = error;
    response.errorDescription = std::move(description);
    response.url = std::move(url);
    return response;
}

// ---- the network's own thread ---------------------------------------------

namespace {

// One multi handle for every client, driven on a thread of its own, as the
// phone's sessions move their transfers whatever the app's main thread is
// doing: a request is written as soon as it is sent, and an answer is read as
// it comes, however long the main loop is busy.
//
// What is finished waits for the main loop: the main loop takes the finished
// transfers in only while it waits (it is the loop's idle waiter), never
// while it runs tasks or steps virtual time, so a completion runs at the same
// point of a script however fast the server or the machine is.
//
// A handle belongs to the network thread from add() until it is finished or
// remove() has returned; the main thread sets it up and reads its answer
// only while the network thread does not hold it. The network thread takes
// additions and removals in the order they were made; a transfer taken back
// before the thread saw it arrive is struck from the additions and never
// started.
//
// The process's own clean-up stops the network thread first (an exit handler
// registered after libcurl, and so TLS, were set up runs before theirs): no
// transfer is mid-handshake while the TLS library is torn down, and a client
// destroyed later in the clean-up takes its transfer back without waiting.
class NetworkLoop final : public RunLoop::IdleWaiter {
public:
    // What the thread is called in the system's list of the process's threads.
    static constexpr const char* kThreadName = "strido-network";

    static NetworkLoop& shared() {
        static NetworkLoop* loop = new NetworkLoop;  // lives as long as the main loop
        return *loop;
    }

    // Main thread: hands the transfer to the network thread, which starts it at once.
    void add(CURL* easy, std::shared_ptr<HttpClient::Core> core);
    // Main thread: takes the transfer back; once this returns the network
    // thread no longer touches it and nothing of it is taken in.
    void remove(CURL* easy);
    // Main thread: finishes the transfers that are done (true when one was).
    bool takeFinished();
    // Main thread: finishes this transfer if it is done (true when it was).
    bool takeFinished(CURL* easy);
    // Tests: while held, the network thread takes up no addition.
    void holdForTests(bool held) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            held_ = held;
        }
        curl_multi_wakeup(multi_);
    }
    // Tests: the additions taken up so far.
    std::uint64_t takenUpForTests() const { return takenUp_.load(std::memory_order_acquire); }
    // Tests: whether a finished transfer waits to be taken in.
    bool hasFinishedForTests() {
        std::lock_guard<std::mutex> lock(mu_);
        return !finished_.empty();
    }

    void waitIdle(double seconds) override {
        {
            std::unique_lock<std::mutex> lock(mu_);
            if (finished_.empty() && !woken_)
                cv_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)),
                             [this] { return !finished_.empty() || woken_; });
            woken_ = false;
        }
        takeFinished();
    }
    void wakeIdle() override {
        std::lock_guard<std::mutex> lock(mu_);
        woken_ = true;
        cv_.notify_all();
    }

private:
    NetworkLoop() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { run(); });
        pthread_setname_np(thread_.native_handle(), kThreadName);
        RunLoop::main().setIdleWaiter(this);
        std::atexit([] { shared().stop(); });
    }
    void run();
    // Ends the network thread: every transfer it holds is taken off the
    // network, unfinished. Later additions are never started and removals
    // return at once.
    void stop();
    void finish(CURL* easy, CURLcode code);

    CURLM* multi_ = nullptr;  // the network thread's, but for curl_multi_wakeup
    std::thread thread_;

    std::mutex mu_;
    std::condition_variable cv_;          // the main thread waits on it for finished transfers
    std::condition_variable removedCv_;   // remove() waits on it
    struct Change {
        CURL* easy;
        bool add;  // else remove
    };
    std::vector<Change> changes_;  // in the order they were asked for
    std::uint64_t removalsAsked_ = 0, removalsDone_ = 0;
    std::deque<std::pair<CURL*, CURLcode>> finished_;  // in the order they finished
    bool woken_ = false;
    bool held_ = false;  // holdForTests: additions wait
    bool stopping_ = false, stopped_ = false;
    std::atomic<std::uint64_t> takenUp_{0};  // additions the network thread took up (tests)

    std::unordered_map<CURL*, std::shared_ptr<HttpClient::Core>> transfers_;  // main thread only
};

}  // namespace

// One client's state. Main thread only, but for `pending`.
struct HttpClient::Core : std::enable_shared_from_this<Core> {
    struct Job {
        Request request;
        Completion completion;
        Token inFlight;
        double lateBy = 0;                            // answerNextLate's seconds
        double startedAt = 0;                         // on the main loop's clock
        TaskId deadline = 0;                          // its time-out on the main loop's clock
        TaskId due = 0;                               // a held answer's time to reach the caller
        Response answer;                              // the held answer
        std::unique_ptr<InFlight::ClockWait> waitingForClock;  // its answer is in and waits for the clock
    };

    CURL* easy = nullptr;
    bool onNetwork = false;  // `easy` is with the network thread
    std::deque<std::shared_ptr<Job>> queue;
    std::shared_ptr<Job> active;
    // Answers that are in and reach their callers only when the main loop's
    // clock says so (answerNextLate). They no longer hold the connection: the
    // client's next request goes out meanwhile.
    std::vector<std::shared_ptr<Job>> held;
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
            cancel(job);
            return;
        }
        queue.push_back(std::move(job));
        startNext();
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
        active->startedAt = RunLoop::main().now();
        active->lateBy = takeLateAnswer(active->request.url);
        armDeadline(active);
        onNetwork = true;
        NetworkLoop::shared().add(easy, shared_from_this());
    }

    // The request's time-out also runs on the main loop's clock, as the
    // phone's does: with the virtual clock a script or test that lets the
    // phone's time run past it sees the request time out, however quickly or
    // slowly the machine moves real time meanwhile (libcurl's own limit is
    // then at least the real-time allowance, see setRealTimeAllowance).
    void armDeadline(const std::shared_ptr<Job>& job) {
        job->deadline = RunLoop::main().postDelayed(timeoutOf(job->request),
                                                    weakBind(this, &Core::timedOut, std::weak_ptr<Job>(job)));
    }

    static double timeoutOf(const Request& request) {
        return std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0 ? request.timeoutSeconds : 60;
    }

    // The request's time-out fell due on the main loop's clock.
    void timedOut(const std::weak_ptr<Job>& weakJob) {
        auto job = weakJob.lock();
        if (!job) return;
        job->deadline = 0;
        // On the real clock an answer that came in time may still wait for
        // the main loop to take it in (it was busy): it is the answer.
        if (job == active && !RunLoop::main().isVirtual() && NetworkLoop::shared().takeFinished(easy) &&
            !isHeld(job))
            return;
        // One held for the clock that was due before the time-out is the
        // answer too, and reaches the caller now: taken in just now, or by a
        // busy loop that took it in past the time-out and so put its due task
        // behind this one.
        if (isHeld(job) && dueBeforeTimeOut(*job)) {
            deliverHeld(job);
            return;
        }
        auto response = Response::failure(URLError::TimedOut, "the request ran past its time-out", job->request.url);
        if (job == active) {
            release();
            active.reset();
            finish(job, std::move(response));
            startNext();
        } else if (isHeld(job)) {
            std::erase(held, job);
            finish(job, std::move(response));
        }
    }

    // A held answer due before its request's time-out is the answer; one due
    // at or after it is a time-out.
    static bool dueBeforeTimeOut(const Job& job) { return job.lateBy < timeoutOf(job.request); }

    bool isHeld(const std::shared_ptr<Job>& job) const {
        return std::find(held.begin(), held.end(), job) != held.end();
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
        long totalMs = milliseconds(request.timeoutSeconds, 60);
        const double allowance = gRealTimeAllowance.load(std::memory_order_relaxed);
        if (allowance > 0 && RunLoop::main().isVirtual()) totalMs = std::max(totalMs, milliseconds(allowance, 60));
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
        release();
        auto job = std::move(active);
        active.reset();
        if (job->lateBy > 0) {
            hold(job, std::move(response));
        } else {
            finishTelling(job, std::move(response));
        }
        startNext();
    }

    // The answer is in but reaches the caller only when the main loop's clock
    // says so, unless the time-out comes first.
    void hold(const std::shared_ptr<Job>& job, Response response) {
        job->waitingForClock = std::make_unique<InFlight::ClockWait>();
        held.push_back(job);
        const double due = job->startedAt + job->lateBy - RunLoop::main().now();
        job->answer = std::move(response);
        job->due = RunLoop::main().postDelayed(due, weakBind(this, &Core::heldAnswerDue, std::weak_ptr<Job>(job)));
    }

    void heldAnswerDue(const std::weak_ptr<Job>& weakJob) {
        auto job = weakJob.lock();
        if (!job || !isHeld(job)) return;
        job->due = 0;
        deliverHeld(job);
    }

    // A held answer reaches its caller as the network stands now: with the
    // network off it fails as a request sent now would.
    void deliverHeld(const std::shared_ptr<Job>& job) {
        std::erase(held, job);
        if (!Reachability::isReachable()) {
            finishTelling(job,
                          Response::failure(URLError::NotConnectedToInternet, "the network went off", job->request.url));
            return;
        }
        finishTelling(job, std::move(job->answer));
    }

    // Finishes a transfer's job; a failure on the network is told to the
    // failure watcher as the caller is told of it.
    void finishTelling(const std::shared_ptr<Job>& job, Response response) {
        if (response.failed()) tellFailure(job->request.method, response);
        finish(job, std::move(response));
    }

    // Takes the handle off the network and frees what pointed into the
    // request (once a transfer; later calls do nothing).
    void release() {
        if (!onNetwork) return;
        onNetwork = false;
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

    // The job's caller is told, on the main loop; the job is no longer counted.
    void finish(const std::shared_ptr<Job>& job, Response response) {
        for (TaskId* task : {&job->deadline, &job->due}) {
            if (*task) RunLoop::main().cancel(*task);
            *task = 0;
        }
        job->waitingForClock.reset();
        pending.fetch_sub(1, std::memory_order_acq_rel);
        deliver(std::move(job->completion), std::move(response), std::move(job->inFlight));
    }

    // Fails a request that cannot go out, and goes on with the next.
    void finishWith(Response response) {
        auto job = std::move(active);
        active.reset();
        finish(job, std::move(response));
        startNext();
    }

    // The client went away: what is under way and what waits is cancelled.
    void close() {
        closed = true;
        for (auto& job : std::exchange(held, {})) cancel(job);
        if (active) {
            release();
            cancel(std::exchange(active, nullptr));
        }
        for (auto& job : std::exchange(queue, {})) cancel(job);
    }

    void cancel(const std::shared_ptr<Job>& job) {
        finish(job, Response::failure(URLError::Cancelled, "the client went away", job->request.url));
    }
};

namespace {

void NetworkLoop::add(CURL* easy, std::shared_ptr<HttpClient::Core> core) {
    transfers_[easy] = std::move(core);
    {
        std::lock_guard<std::mutex> lock(mu_);
        changes_.push_back({easy, true});
    }
    curl_multi_wakeup(multi_);
}

void NetworkLoop::remove(CURL* easy) {
    if (!transfers_.erase(easy)) return;
    std::unique_lock<std::mutex> lock(mu_);
    // Not yet taken up by the network thread: it never will be.
    auto last = std::find_if(changes_.rbegin(), changes_.rend(), [easy](const Change& c) { return c.easy == easy; });
    if (last != changes_.rend() && last->add) {
        changes_.erase(std::next(last).base());
        return;
    }
    changes_.push_back({easy, false});
    const std::uint64_t ticket = ++removalsAsked_;
    curl_multi_wakeup(multi_);
    removedCv_.wait(lock, [&] { return removalsDone_ >= ticket || stopped_; });
    // It may have finished before the network thread saw the removal.
    std::erase_if(finished_, [easy](const auto& done) { return done.first == easy; });
}

void NetworkLoop::finish(CURL* easy, CURLcode code) {
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) return;
    auto core = std::move(it->second);
    transfers_.erase(it);
    core->transferDone(code);
}

bool NetworkLoop::takeFinished() {
    // A finished transfer may start its client's next one, which the network
    // thread takes up at once; its answer comes in a later wait.
    std::deque<std::pair<CURL*, CURLcode>> done;
    {
        std::lock_guard<std::mutex> lock(mu_);
        done.swap(finished_);
    }
    for (const auto& [easy, code] : done) finish(easy, code);
    return !done.empty();
}

bool NetworkLoop::takeFinished(CURL* easy) {
    CURLcode code = CURLE_OK;
    {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = std::find_if(finished_.begin(), finished_.end(), [easy](const auto& done) { return done.first == easy; });
        if (it == finished_.end()) return false;
        code = it->second;
        finished_.erase(it);
    }
    finish(easy, code);
    return true;
}

void NetworkLoop::stop() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (stopping_) return;
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void NetworkLoop::run() {
    std::unordered_set<CURL*> running;
    while (true) {
        std::vector<Change> changes;
        bool stopping;
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (!held_) {
                changes.swap(changes_);
            } else {  // removals only (an addition still here was never taken up)
                const auto removal = [](const Change& c) { return !c.add; };
                std::copy_if(changes_.begin(), changes_.end(), std::back_inserter(changes), removal);
                std::erase_if(changes_, removal);
            }
            stopping = stopping_;
        }
        std::uint64_t removals = 0;
        for (const Change& change : changes) {
            if (change.add) {
                if (stopping) continue;
                takenUp_.fetch_add(1, std::memory_order_release);
                if (running.insert(change.easy).second) curl_multi_add_handle(multi_, change.easy);
            } else {
                ++removals;
                if (running.erase(change.easy)) curl_multi_remove_handle(multi_, change.easy);
            }
        }
        if (stopping) {
            for (CURL* easy : running) curl_multi_remove_handle(multi_, easy);
            std::lock_guard<std::mutex> lock(mu_);
            removalsDone_ += removals;
            stopped_ = true;
            removedCv_.notify_all();
            return;
        }
        if (removals) {
            std::lock_guard<std::mutex> lock(mu_);
            removalsDone_ += removals;
            removedCv_.notify_all();
        }
        int active = 0;
        curl_multi_perform(multi_, &active);
        int left = 0;
        bool finished = false;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;
            if (!running.erase(easy)) continue;
            curl_multi_remove_handle(multi_, easy);
            std::lock_guard<std::mutex> lock(mu_);
            finished_.emplace_back(easy, code);
            finished = true;
        }
        if (finished) {
            std::lock_guard<std::mutex> lock(mu_);
            cv_.notify_all();
        }
        // Wakes for the sockets, for curl_multi_wakeup (a handle to add or
        // remove, or the stop), and at least once a second for libcurl's own timers.
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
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

void HttpClient::holdNetworkThreadForTests(bool held) { NetworkLoop::shared().holdForTests(held); }

std::uint64_t HttpClient::transfersTakenUpForTests() { return NetworkLoop::shared().takenUpForTests(); }

bool HttpClient::finishedTransferWaitsForTests() { return NetworkLoop::shared().hasFinishedForTests(); }

bool HttpClient::takeInFinishedForTests() { return NetworkLoop::shared().takeFinished(); }

void HttpClient::setRealTimeAllowance(double seconds) {
    gRealTimeAllowance.store(std::isfinite(seconds) && seconds > 0 ? seconds : 0, std::memory_order_relaxed);
}

void HttpClient::answerNextLate(std::string pathEnd, double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0 || pathEnd.empty()) return;
    lateAnswers().emplace_back(std::move(pathEnd), seconds);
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
    NetworkLoop::shared();  // the main loop takes answers in while it waits, from now on
    core_->pending.fetch_add(1, std::memory_order_acq_rel);
    auto job = std::make_shared<Core::Job>();
    job->request = std::move(request);
    job->completion = std::move(completion);
    job->inFlight = std::move(inFlight);
    if (onMainThread()) {
        core_->enqueue(std::move(job));
    } else {
        RunLoop::main().post([core = core_, job = std::move(job)]() mutable { core->enqueue(std::move(job)); });
    }
}

}  // namespace platform::net
