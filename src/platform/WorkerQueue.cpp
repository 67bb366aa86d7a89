/*
 * Runs tasks on a pool of threads that share one deque under one mutex, or, in inline mode, posts
 * them to the main run loop. Each queued job carries an in-flight token that is released only
 * after the task and its captures are gone. DispatchGroup keeps a counter in shared State; when
 * leave brings it to zero it wakes waiters and posts the stored notify tasks to the main loop, and
 * its async keeps the group alive through a shared_ptr until the task has left.
 */
#include "WorkerQueue.h"

#include "InFlight.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

struct WorkerQueue::Impl {
    std::mutex mu;
    std::condition_variable cv;
    std::condition_variable idleCv;
    // Each job counts as work in flight from async() until it has run.
    struct Job {
        Task task;
        InFlight::Token inFlight;
    };
    std::deque<Job> tasks;
    std::vector<std::thread> threads;
    int running = 0;
    bool stop = false;
    bool inlineMode = false;
    int threadCount;

    void startThreads() {
        for (int i = 0; i < threadCount; ++i) {
            threads.emplace_back([this] { loop(); });
        }
    }
    void loop() {
        while (true) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mu);
                cv.wait(lock, [&] { return stop || !tasks.empty(); });
                // With stop set, a worker keeps taking queued jobs and returns only once the deque
                // is empty.
                if (stop && tasks.empty()) return;
                job = std::move(tasks.front());
                tasks.pop_front();
                // running counts jobs that were taken but are unfinished, so waitIdle cannot
                // return while a popped task runs outside the lock.
                ++running;
            }
            // Runs without the lock so other workers and async callers can proceed.
            job.task();
            job = Job{};  // the task's captures go, then its count ends
            {
                std::lock_guard<std::mutex> lock(mu);
                --running;
                // idleCv waiters need both conditions, so they are notified only when the last job
                // finishes.
                if (tasks.empty() && running == 0) idleCv.notify_all();
            }
        }
    }
};

WorkerQueue::WorkerQueue(int threads) : d(std::make_unique<Impl>()) { d->threadCount = threads; }

WorkerQueue::~WorkerQueue() {
    {
        std::lock_guard<std::mutex> lock(d->mu);
        d->stop = true;
    }
    d->cv.notify_all();
    for (auto& t : d->threads) t.join();
}

WorkerQueue& WorkerQueue::global() {
    static WorkerQueue queue(4);
    return queue;
}

void WorkerQueue::async(Task task) {
    std::lock_guard<std::mutex> lock(d->mu);
    if (d->inlineMode) {
        // The in-flight token is captured in the posted closure, so it lives as long as that
        // closure.
        RunLoop::main().post([task = std::move(task), inFlight = InFlight::beginShared()] { task(); });
        return;
    }
    // Threads start on the first worker-bound async, so a queue that is never used spawns none.
    if (d->threads.empty()) d->startThreads();
    d->tasks.push_back(Impl::Job{std::move(task), InFlight::begin()});
    d->cv.notify_one();
}

void WorkerQueue::setInline(bool on) {
    std::lock_guard<std::mutex> lock(d->mu);
    d->inlineMode = on;
}

bool WorkerQueue::isInline() const {
    std::lock_guard<std::mutex> lock(d->mu);
    return d->inlineMode;
}

void WorkerQueue::waitIdle() {
    std::unique_lock<std::mutex> lock(d->mu);
    // Inline tasks never enter the deque, so this does not wait for them.
    d->idleCv.wait(lock, [&] { return d->tasks.empty() && d->running == 0; });
}

struct DispatchGroup::State {
    std::mutex mu;
    std::condition_variable cv;
    int count = 0;
    std::vector<Task> notifies;
};

DispatchGroup::DispatchGroup() : s_(std::make_shared<State>()) {}

std::shared_ptr<DispatchGroup> DispatchGroup::create() {
    return std::shared_ptr<DispatchGroup>(new DispatchGroup());
}

void DispatchGroup::enter() {
    std::lock_guard<std::mutex> lock(s_->mu);
    ++s_->count;
}

void DispatchGroup::leave() {
    std::vector<Task> ready;
    {
        std::lock_guard<std::mutex> lock(s_->mu);
        if (s_->count > 0) --s_->count;
        // Notify tasks are taken out under the lock and posted after it is released, and only when
        // the count is zero.
        if (s_->count == 0) ready.swap(s_->notifies);
    }
    s_->cv.notify_all();
    for (auto& t : ready) RunLoop::main().post(std::move(t));
}

void DispatchGroup::async(WorkerQueue& queue, Task task) {
    enter();
    // Needs the group to be owned by a shared_ptr, which create() ensures; the capture keeps the
    // group alive until leave.
    auto self = shared_from_this();
    queue.async([self, task = std::move(task)]() {
        task();
        self->leave();
    });
}

void DispatchGroup::notify(Task task) {
    {
        std::lock_guard<std::mutex> lock(s_->mu);
        // With the count at zero the task is posted at once instead of stored.
        if (s_->count > 0) {
            s_->notifies.push_back(std::move(task));
            return;
        }
    }
    RunLoop::main().post(std::move(task));
}

bool DispatchGroup::wait(double timeoutSeconds) {
    std::unique_lock<std::mutex> lock(s_->mu);
    return s_->cv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                           [&] { return s_->count == 0; });
}

}  // namespace platform
