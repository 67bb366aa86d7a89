/*
 * Runs database work one piece at a time: a caller finding nothing running or queued runs its
 * piece inline, otherwise the worker takes queued pieces in order; running_, under mu_, covers
 * both kinds.
 */
#include "DbThread.h"

#include <stdexcept>

namespace standin {

DbThread::DbThread() : thread_([this] { loop(); }) {}

DbThread::~DbThread() { stop(); }

void DbThread::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> g(mu_);
        if (stopping_) throw std::runtime_error("the database thread has stopped");
        jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
}

bool DbThread::enterIdle() {
    std::lock_guard<std::mutex> g(mu_);
    if (stopping_) throw std::runtime_error("the database thread has stopped");
    // A queued piece forbids running inline, so no caller overtakes one.
    if (running_ || !jobs_.empty()) return false;
    running_ = true;
    return true;
}

void DbThread::leave() {
    bool waiting;
    {
        std::lock_guard<std::mutex> g(mu_);
        running_ = false;
        waiting = !jobs_.empty() || stopping_;
    }
    if (waiting) cv_.notify_one();
}

void DbThread::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lk(mu_);
            // A caller running inline holds running_, so the worker waits for it too.
            cv_.wait(lk, [this] { return (!jobs_.empty() && !running_) || (stopping_ && !running_); });
            // On stop the queue is drained before the loop returns.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = true;
        }
        job();
        std::lock_guard<std::mutex> g(mu_);
        running_ = false;
    }
}

void DbThread::stop() {
    {
        std::lock_guard<std::mutex> g(mu_);
        stopping_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

}  // namespace standin
