/*
 * Runs closures on one thread in order of due time, keeping them in a map keyed by (due, sequence)
 * plus an id index for cancelling. Time comes either from the steady clock, measured from
 * realBase, or from a virtual clock that moves only when tasks are popped or advance is called.
 * runUntilIdle, run, runUntil, advance and waitForPost all pull work through popDue, and they
 * sleep through idleWait on either the condition variable or an IdleWaiter. Timers are tasks that
 * re-arm themselves after each tick. All shared state sits under one mutex, and closures are run
 * or destroyed only after it is released.
 */
#include "RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MainThread.h"

namespace platform {

namespace {
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

struct RunLoop::Impl {
    struct Entry {
        TaskId id;
        Task task;
        const void* owner;
    };
    using Key = std::pair<double, std::uint64_t>;  // (due, sequence)

    mutable std::mutex mu;
    std::condition_variable cv;
    // Equal due times run in posting order: two posts at virtual time 5 get the keys (5,0) and
    // (5,1).
    std::map<Key, Entry> queue;
    // Maps a TaskId to its queue key so cancel finds the entry without a scan. It is erased
    // together with the queue entry in popDue, cancel and cancelAll.
    std::unordered_map<TaskId, Key> index;
    // Counts every schedule, including tasks that were later cancelled; postCount and waitForPost
    // read it.
    std::uint64_t seq = 0;
    TaskId nextId = 1;

    bool virtualClock = false;
    // Virtual time starts at 0 and is reset there by useVirtualClock; wallTime adds
    // virtualWallStart to it.
    double virtualNow = 0;
    double virtualWallStart = 0;
    double realBase = steadySeconds();

    IdleWaiter* waiter = nullptr;  // under mu
    bool waiting = false;          // under mu: the main thread is inside waiter->waitIdle()

    // Defaults to the thread that constructed the loop, which for main() is the first caller of
    // RunLoop::main().
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
    std::atomic<bool> quitFlag{false};
    std::atomic<std::uint64_t> scheduled{0};  // tasks ever scheduled, read without the lock

    double nowLocked() const {
        return virtualClock ? virtualNow : steadySeconds() - realBase;
    }

    TaskId schedule(double due, Task task, const void* owner) {
        std::lock_guard<std::mutex> lock(mu);
        TaskId id = nextId++;
        Key key{due, seq++};
        queue.emplace(key, Entry{id, std::move(task), owner});
        index.emplace(id, key);
        scheduled.fetch_add(1, std::memory_order_release);
        notifyLocked();
        return id;
    }

    // Wakes the thread waiting for work (mu held). The main thread posting to
    // itself is not waiting: it looks at the queue again before it waits.
    void notifyLocked() {
        cv.notify_all();
        // The IdleWaiter is woken only when a thread other than the main one schedules work while
        // the main thread sits in waitIdle.
        if (waiter && waiting && std::this_thread::get_id() != mainThread.load(std::memory_order_relaxed))
            waiter->wakeIdle();
    }

    // Waits at most `seconds` for a post or a wake (mu held by `lock`).
    void idleWait(std::unique_lock<std::mutex>& lock, double seconds) {
        if (!waiter) {
            // Spurious or early wakes are harmless, because every caller loops and checks again.
            cv.wait_for(lock, std::chrono::duration<double>(seconds));
            return;
        }
        // The waiter is copied before mu is released, since setIdleWaiter may change the field
        // while the lock is free.
        IdleWaiter* source = waiter;
        waiting = true;
        // mu is released for the wait so that posting threads can take it, see waiting set, and
        // call wakeIdle.
        lock.unlock();
        source->waitIdle(seconds);
        lock.lock();
        waiting = false;
    }

    bool hasDueLocked() const { return !queue.empty() && queue.begin()->first.first <= nowLocked(); }

    // Pops the first entry due at or before limit; moves virtual time to it.
    bool popDue(double limit, Task& out) {
        std::lock_guard<std::mutex> lock(mu);
        if (queue.empty()) return false;
        auto it = queue.begin();
        if (it->first.first > limit) return false;
        // Virtual time only moves forward. With virtualNow at 2 and a task due at 3.5 popped under
        // limit 5, virtualNow becomes 3.5, so now() inside the task reads 3.5.
        if (virtualClock && it->first.first > virtualNow) virtualNow = it->first.first;
        // The task is only moved out here; callers run it after this lock is released, so it may
        // post or cancel.
        out = std::move(it->second.task);
        index.erase(it->second.id);
        queue.erase(it);
        return true;
    }
};

RunLoop::RunLoop() : d(std::make_unique<Impl>()) {}
RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
    // Never destroyed: worker threads (HTTP clients, the global queue) may
    // still post to it while the process exits.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

void RunLoop::useVirtualClock(double wallStart) {
    std::lock_guard<std::mutex> lock(d->mu);
    // Switching to virtual time restarts it at 0, while queued tasks keep the due times they were
    // given on the old clock.
    d->virtualClock = true;
    d->virtualNow = 0;
    d->virtualWallStart = wallStart;
}

void RunLoop::useRealClock() {
    std::lock_guard<std::mutex> lock(d->mu);
    d->virtualClock = false;
    // Rebasing makes now() restart near 0.
    d->realBase = steadySeconds();
}

bool RunLoop::isVirtual() const {
    std::lock_guard<std::mutex> lock(d->mu);
    return d->virtualClock;
}

double RunLoop::now() const {
    std::lock_guard<std::mutex> lock(d->mu);
    return d->nowLocked();
}

double RunLoop::wallTime() const {
    std::lock_guard<std::mutex> lock(d->mu);
    return d->virtualClock ? d->virtualWallStart + d->virtualNow : systemSeconds();
}

void RunLoop::post(Task task) { postDelayed(0, std::move(task)); }

TaskId RunLoop::postDelayed(double delaySeconds, Task task, const void* owner) {
    // Negative delays are clamped to 0, so such a task is due at once.
    if (delaySeconds < 0) delaySeconds = 0;
    double due;
    {
        std::lock_guard<std::mutex> lock(d->mu);
        due = d->nowLocked() + delaySeconds;
    }
    return d->schedule(due, std::move(task), owner);
}

// Closures are destroyed only after the lock is released: a closure may own
// the last reference to an object whose destructor talks to the loop.
void RunLoop::cancel(TaskId id) {
    // Declared before the lock's scope, so the cancelled closure is destroyed after the unlock.
    Task doomed;
    {
        std::lock_guard<std::mutex> lock(d->mu);
        auto it = d->index.find(id);
        // An unknown, already run or already cancelled id is a no-op; ids are never reused,
        // because nextId only grows.
        if (it == d->index.end()) return;
        auto q = d->queue.find(it->second);
        if (q != d->queue.end()) {
            doomed = std::move(q->second.task);
            d->queue.erase(q);
        }
        d->index.erase(it);
    }
}

void RunLoop::cancelAll(const void* owner) {
    // A null owner matches nothing, so tasks scheduled without an owner are never removed here.
    if (!owner) return;
    std::vector<Task> doomed;
    std::lock_guard<std::mutex> lock(d->mu);
    for (auto it = d->queue.begin(); it != d->queue.end();) {
        if (it->second.owner == owner) {
            doomed.push_back(std::move(it->second.task));
            d->index.erase(it->second.id);
            it = d->queue.erase(it);
        } else {
            ++it;
        }
    }
    // (the lock guard is declared after doomed, so it is released first)
}

TimerPtr RunLoop::scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> fire) {
    // A non-positive interval becomes 0.0001 s, so each repeat falls due strictly after the tick
    // that armed it and runUntilIdle cannot spin on one timer.
    if (interval <= 0) interval = 0.0001;
    TimerPtr timer(new Timer(interval, repeats));
    timer->fire_ = std::move(fire);
    armTimer(timer, now() + interval);
    return timer;
}

void RunLoop::armTimer(const TimerPtr& timer, double due) {
    // The queued task holds the timer only weakly: once the last TimerPtr is dropped, the tick
    // does nothing.
    std::weak_ptr<Timer> weak = timer;
    // pending_ keeps the task id so invalidate can cancel the tick.
    timer->pending_ = postDelayed(due - now(), [this, weak, due]() {
        TimerPtr t = weak.lock();
        if (!t || !t->valid_) return;
        // The tick's task has already been popped, so there is nothing left to cancel.
        t->pending_ = 0;
        if (!t->repeats_) t->valid_ = false;
        auto fire = t->fire_;  // the callback may invalidate the timer
        if (fire) fire(*t);
        if (t->repeats_ && t->valid_) {
            // Reschedule from the planned time so that ticks do not drift.
            double next = due + t->interval_;
            // A late tick does not catch up in a burst. With interval 1, a planned tick at 10 and
            // a handler finishing at 12.5, next is 11, which is below 12.5, so the next tick is at
            // 12.5.
            if (next < now()) next = now();
            armTimer(t, next);
        }
    });
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    // The pending tick is cancelled on RunLoop::main().
    if (pending_) RunLoop::main().cancel(pending_);
    pending_ = 0;
}

bool Timer::isValid() const { return valid_; }

void RunLoop::runUntilIdle() {
    Task task;
    while (true) {
        double limit;
        {
            std::lock_guard<std::mutex> lock(d->mu);
            // limit is read again each round, so tasks posted with no delay by a running task also
            // run in this call.
            limit = d->nowLocked();
        }
        if (!d->popDue(limit, task)) break;
        task();
        // Releases the closure's captures before the next pop.
        task = nullptr;
    }
}

void RunLoop::advance(double seconds) {
    // On the real clock, the loop runs until that much real time has passed, with a timeout one
    // second longer.
    if (!isVirtual()) {
        double end = now() + seconds;
        runUntil([&] { return now() >= end; }, seconds + 1);
        return;
    }
    double target;
    {
        std::lock_guard<std::mutex> lock(d->mu);
        target = d->virtualNow + seconds;
    }
    Task task;
    // Each popped task moves virtualNow to its due time. With virtualNow at 0, advance(10) fires a
    // 3-second repeating timer at 3, 6 and 9, and then virtualNow is set to 10.
    while (d->popDue(target, task)) {
        task();
        task = nullptr;
    }
    std::lock_guard<std::mutex> lock(d->mu);
    if (d->virtualNow < target) d->virtualNow = target;
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realTimeout) {
    double deadline = steadySeconds() + realTimeout;
    while (true) {
        // Read before running, so that posts made by tasks, by done() or by other threads are
        // caught by the check below.
        const std::uint64_t seen = d->scheduled.load(std::memory_order_acquire);
        runUntilIdle();
        if (done()) return true;
        double left = deadline - steadySeconds();
        if (left <= 0) return false;
        std::unique_lock<std::mutex> lock(d->mu);
        // Something posted since this round began: run it rather than sleep.
        if (d->scheduled.load(std::memory_order_acquire) != seen) continue;
        // Sleeps are capped at 5 ms, so done() is polled even when nothing is posted.
        double wait = std::min(left, 0.005);
        // On the virtual clock waiting never makes a task due, so the wait is not shortened to the
        // next due time.
        if (!d->virtualClock && !d->queue.empty()) {
            double untilDue = d->queue.begin()->first.first - d->nowLocked();
            // An overdue task gives a wait of 0, which skips the sleep and starts another round.
            wait = std::max(0.0, std::min(wait, untilDue));
        }
        if (wait > 0) d->idleWait(lock, wait);
    }
}

void RunLoop::run() {
    // The flag is cleared on entry, so a quit() made before run() does not stop this run.
    d->quitFlag = false;
    while (!d->quitFlag) {
        runUntilIdle();
        if (d->quitFlag) break;
        std::unique_lock<std::mutex> lock(d->mu);
        // The 50 ms cap bounds each sleep, so quitFlag is checked again after at most that long.
        double wait = 0.05;
        if (!d->queue.empty()) {
            double untilDue = d->queue.begin()->first.first - d->nowLocked();
            wait = std::max(0.0, std::min(wait, untilDue));
        }
        if (wait > 0) d->idleWait(lock, wait);
    }
}

void RunLoop::quit() {
    // The flag is set before the wake, so the woken loop sees it.
    d->quitFlag = true;
    std::lock_guard<std::mutex> lock(d->mu);
    d->notifyLocked();
}

bool RunLoop::waitForPost(const std::function<bool()>& ready, double realTimeout) {
    std::unique_lock<std::mutex> lock(d->mu);
    const std::uint64_t seen = d->seq;
    // ready() is called while mu is held, so it must not call methods of this loop that take the
    // lock.
    auto woken = [&] { return d->seq != seen || d->hasDueLocked() || (ready && ready()); };
    const double deadline = steadySeconds() + std::max(0.0, realTimeout);
    while (!woken()) {
        double left = deadline - steadySeconds();
        // At the deadline it returns the final check rather than false.
        if (left <= 0) return woken();
        if (!d->virtualClock && !d->queue.empty()) {
            // On the real clock a delayed task falls due by itself.
            left = std::min(left, std::max(0.0, d->queue.begin()->first.first - d->nowLocked()));
        }
        d->idleWait(lock, left);
    }
    return true;
}

double RunLoop::nextTaskDelay() const {
    std::lock_guard<std::mutex> lock(d->mu);
    // An empty queue reports infinity; an overdue task reports 0.
    if (d->queue.empty()) return std::numeric_limits<double>::infinity();
    return std::max(0.0, d->queue.begin()->first.first - d->nowLocked());
}

bool RunLoop::hasDueTask() const {
    std::lock_guard<std::mutex> lock(d->mu);
    return d->hasDueLocked();
}

void RunLoop::wake() {
    std::lock_guard<std::mutex> lock(d->mu);
    d->notifyLocked();
}

void RunLoop::setIdleWaiter(IdleWaiter* waiter) {
    std::lock_guard<std::mutex> lock(d->mu);
    d->waiter = waiter;
}

bool RunLoop::isMainThread() const { return std::this_thread::get_id() == d->mainThread.load(std::memory_order_relaxed); }

void RunLoop::bindToCurrentThread() { d->mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }

namespace detail {
void mainThreadViolation(const char* function, const char* file, int line) {
    std::fprintf(stderr, "strido: %s (%s:%d) runs on the main loop only, and was called from another thread\n",
                 function, file, line);
    // Stops the process after printing the call site to stderr.
    std::abort();
}
}  // namespace detail

void RunLoop::reset() {
    // Closures are destroyed outside the lock: one may hold work in flight
    // whose end wakes the loop (and so takes the lock), or post or cancel
    // more, which the next round drops.
    for (int round = 0; round < 100; ++round) {
        std::map<Impl::Key, Impl::Entry> doomed;
        {
            std::lock_guard<std::mutex> lock(d->mu);
            doomed.swap(d->queue);
            // The index is cleared with the queue, so cancelling an old id afterwards does
            // nothing.
            d->index.clear();
        }
        if (doomed.empty()) break;
        doomed.clear();
    }
}

std::uint64_t RunLoop::postCount() const {
    std::lock_guard<std::mutex> lock(d->mu);
    return d->seq;
}

// Counts queued tasks, including delayed tasks that are not yet due.
std::size_t RunLoop::pendingCount() const {
    std::lock_guard<std::mutex> lock(d->mu);
    return d->queue.size();
}

}  // namespace platform
