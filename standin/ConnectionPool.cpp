/*
 * Runs each connection task the HTTP server hands over on a thread of its own, keeping keptReady_
 * threads and growing up to max_ when jobs outnumber idle threads. enqueue() queues a job and may
 * start a thread; work() takes jobs in arrival order under mu_, counting itself idle between them.
 * A spare thread idle for idleEnd_ ends and leaves its id in finished_, and the next enqueue()
 * joins it. shutdown() wakes every thread, lets them drain the queue and joins them all.
 */
#include "ConnectionPool.h"

#include <algorithm>

namespace standin {

// keptReady is raised to 1 and max_ to at least keptReady_: (0, 0, …) keeps one thread and never
// has more, while (4, 2, …) keeps four and may have four.
ConnectionPool::ConnectionPool(size_t keptReady, size_t maxThreads, std::chrono::milliseconds idleEnd)
    : keptReady_(std::max<size_t>(1, keptReady)), max_(std::max(maxThreads, std::max<size_t>(1, keptReady))),
      idleEnd_(idleEnd) {
    std::lock_guard<std::mutex> g(mu_);
    for (size_t i = 0; i < keptReady_; ++i) startThread();
}

ConnectionPool::~ConnectionPool() { shutdown(); }

void ConnectionPool::startThread() {
    ++live_;
    ++idle_;
    peak_ = std::max(peak_, live_);
    threads_.emplace_back([this] { work(); });
}

void ConnectionPool::joinFinished(std::unique_lock<std::mutex>& lk) {
    if (finished_.empty()) return;
    std::list<std::thread> done;
    for (auto id : finished_) {
        auto it = std::find_if(threads_.begin(), threads_.end(), [&](const std::thread& t) { return t.get_id() == id; });
        if (it != threads_.end()) done.splice(done.end(), threads_, it);
    }
    finished_.clear();
    // The finished threads are moved out of threads_ under the lock and joined with it released,
    // so enqueue() and the workers are not held while each join waits.
    lk.unlock();
    for (auto& t : done) t.join();
    lk.lock();
}

void ConnectionPool::enqueue(std::function<void()> fn) {
    std::unique_lock<std::mutex> lk(mu_);
    joinFinished(lk);
    jobs_.push_back(std::move(fn));
    // A connection is served at once while there is room for a thread; idle
    // threads are counted against the connections already waiting.
    if (idle_ < jobs_.size() && live_ < max_) startThread();
    lk.unlock();
    cv_.notify_one();
}

void ConnectionPool::work() {
    std::unique_lock<std::mutex> lk(mu_);
    for (;;) {
        bool woke = cv_.wait_for(lk, idleEnd_, [this] { return !jobs_.empty() || shutdown_; });
        if (!woke && live_ > keptReady_) break;  // a spare thread with nothing to do
        if (jobs_.empty()) {
            if (shutdown_) break;
            continue;
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        --idle_;
        lk.unlock();
        job();
        lk.lock();
        ++idle_;
    }
    --idle_;
    --live_;
    // At shutdown no id is recorded, since shutdown() has already taken every thread to join
    // itself.
    if (!shutdown_) finished_.push_back(std::this_thread::get_id());
}

void ConnectionPool::shutdown() {
    std::list<std::thread> all;
    {
        std::lock_guard<std::mutex> g(mu_);
        shutdown_ = true;
        all.swap(threads_);
        finished_.clear();
    }
    cv_.notify_all();
    for (auto& t : all)
        if (t.joinable()) t.join();
}

size_t ConnectionPool::threads() const {
    std::lock_guard<std::mutex> g(mu_);
    return live_;
}

size_t ConnectionPool::peakThreads() const {
    std::lock_guard<std::mutex> g(mu_);
    return peak_;
}

}  // namespace standin
