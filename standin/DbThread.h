#pragma once
// The database thread: the one SQLite connection is used by this thread only,
// and every caller hands it work in arrival order (no lock passed from thread
// to thread). Long work is cut into pieces by its callers, each piece handed
// over on its own, so that nobody waits behind a long write.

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

    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace standin
