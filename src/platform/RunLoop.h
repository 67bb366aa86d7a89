#pragma once
// The main run loop: tasks, delayed tasks, cancellable performs and timers,
// driven either by the real clock or by a virtual clock that tests advance.

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

using Task = std::function<void()>;
using TaskId = std::uint64_t;

class RunLoop;

// A repeating or one-shot timer on the main loop (NSTimer's shape).
class Timer : public std::enable_shared_from_this<Timer> {
public:
    void invalidate();
    bool isValid() const;
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }

private:
    friend class RunLoop;
    Timer(double interval, bool repeats) : interval_(interval), repeats_(repeats) {}
    double interval_;
    bool repeats_;
    TaskId pending_ = 0;
    bool valid_ = true;
    std::function<void(Timer&)> fire_;
};
using TimerPtr = std::shared_ptr<Timer>;

class RunLoop {
public:
    static RunLoop& main();

    // ---- clocks -------------------------------------------------------
    // Virtual time starts at the given wall time (seconds since 1970) and only
    // moves through advance(). Real time follows the system clocks.
    void useVirtualClock(double wallStart = 1765500000.0);
    void useRealClock();
    bool isVirtual() const;
    double now() const;       // monotonic seconds
    double wallTime() const;  // seconds since 1970, from the same source as now()

    // ---- posting (any thread) -----------------------------------------
    void post(Task task);
    TaskId postDelayed(double delaySeconds, Task task, const void* owner = nullptr);
    void cancel(TaskId id);
    // Cancels every pending delayed task posted with this owner.
    void cancelAll(const void* owner);
    TimerPtr scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> fire);

    // ---- driving -------------------------------------------------------
    // Runs everything that is due now (tasks posted meanwhile included).
    void runUntilIdle();
    // Virtual clock: moves time forward by seconds, running every task and
    // timer due on the way in time order. Real clock: runs the loop for that long.
    void advance(double seconds);
    // Pumps the loop until done() is true or realTimeout seconds of real time
    // have passed, waiting for posts from other threads; virtual time stays.
    bool runUntil(const std::function<bool()>& done, double realTimeout = 10.0);
    // Real clock: runs until quit().
    void run();
    void quit();
    // Blocks the calling thread, running nothing, until a task is due (one
    // already waiting included) or posted after the call, ready() holds
    // (checked at once and after each wake()), or realTimeout seconds of real
    // time pass. False on time-out. ready() runs under the loop's lock: it may
    // read atomics, never call the loop.
    bool waitForPost(const std::function<bool()>& ready, double realTimeout);
    // Whether a task is due now (the next runUntilIdle() would run something).
    bool hasDueTask() const;
    // Seconds until the next pending task or timer is due (0 when one is due now); infinity
    // when nothing is pending.
    double nextTaskDelay() const;
    // Wakes a thread blocked in waitForPost(), runUntil() or run() (any thread).
    void wake();

    // ---- another source to wait on (any thread) -------------------------
    // While the main loop waits (runUntil, run, waitForPost) it can wait on
    // another source as well: the network's sockets. The waiter blocks the
    // main thread for at most `seconds`, doing its own work when it wakes,
    // and returns early after wakeIdle() (called from any thread when a task
    // is posted or wake() is called). Without one, the loop waits on a
    // condition variable. The waiter is not owned and must outlive the loop.
    class IdleWaiter {
    public:
        virtual ~IdleWaiter() = default;
        virtual void waitIdle(double seconds) = 0;
        virtual void wakeIdle() = 0;
    };
    void setIdleWaiter(IdleWaiter* waiter);

    bool isMainThread() const;
    // Makes the calling thread the main thread (tests and the simulator).
    void bindToCurrentThread();
    // Drops every pending task and timer.
    void reset();
    std::size_t pendingCount() const;
    // Tasks and timer firings queued so far from any thread; a change means work arrived.
    std::uint64_t postCount() const;

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

private:
    void armTimer(const TimerPtr& timer, double due);
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class Timer;
};

// Convenience for "dispatch_async(dispatch_get_main_queue(), ...)".
inline void dispatchMain(Task task) { RunLoop::main().post(std::move(task)); }
inline TaskId dispatchAfter(double seconds, Task task) {
    return RunLoop::main().postDelayed(seconds, std::move(task));
}

}  // namespace platform
