#pragma once
// The threads that serve the HTTP connections. The packaged server gives each
// accepted connection to one task that serves every request on it until it
// closes (an idle keep-alive connection is closed after the keep-alive time),
// so a fixed set of threads is held by idle connections and a new client
// waits behind them. This pool starts a thread for a connection when none is
// free, up to a bound; past the bound connections wait in arrival order.
// Threads beyond the ones kept ready end after a while without work.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include <httplib.h>

namespace standin {

class ConnectionPool : public httplib::TaskQueue {
public:
    ConnectionPool(size_t keptReady, size_t maxThreads, std::chrono::milliseconds idleEnd);
    ~ConnectionPool() override;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

    size_t threads() const;
    size_t peakThreads() const;

private:
    void work();
    void startThread();            // with mu_ held
    void joinFinished(std::unique_lock<std::mutex>& lk);

    const size_t keptReady_, max_;
    const std::chrono::milliseconds idleEnd_;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::list<std::thread> threads_;
    std::list<std::thread::id> finished_;
    size_t live_ = 0, idle_ = 0, peak_ = 0;
    bool shutdown_ = false;
};

}  // namespace standin
