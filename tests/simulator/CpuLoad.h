#pragma once
// A busy machine for the simulator's tests: every processor kept spinning
// while the object lives.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace simtest {

// Keeps every processor busy until it goes.
class CpuLoad {
public:
    CpuLoad() {
        const unsigned n = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
            });
    }
    ~CpuLoad() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace simtest
