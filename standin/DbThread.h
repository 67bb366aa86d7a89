#pragma once
// The database thread: the one SQLite connection is used by one piece of work
// at a time, in arrival order. A caller that finds nothing running and nobody
// waiting does its piece on its own thread at once (no thread to wake, none to
// wake it); otherwise it hands the piece to this thread and waits its turn,
// so that nobody overtakes anybody. Long work is cut into pieces by its
// callers, each piece handed over on its own, so that nobody waits behind a
// long write.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace standin {

class DbThread {
public:
    DbThread();
    ~DbThread();
    DbThread(const DbThread&) = delete;
    DbThread& operator=(const DbThread&) = delete;

    // Runs f on the database thread after the work handed over before it,
    // and answers its result (or throws what it threw).
    template <typename F>
    auto run(F&& f) -> decltype(f()) {
        if (enterIdle()) {
            struct Leave {
                DbThread& t;
                ~Leave() { t.leave(); }
            } leave{*this};
            return f();
        }
        std::packaged_task<decltype(f())()> task(std::forward<F>(f));
        auto result = task.get_future();
        post([&task] { task(); });
        return result.get();
    }

    // Finishes the work handed over, then ends the thread.
    void stop();

private:
    void post(std::function<void()> job);
    void loop();
    // Whether the caller may run its piece now (nothing running, nobody
    // waiting); it then calls leave() when done.
    bool enterIdle();
    void leave();

    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;  // a piece is running, here or on its caller's thread
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace standin
