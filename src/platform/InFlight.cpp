#include "platform/InFlight.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/RunLoop.h"

namespace platform {
namespace {
std::atomic<std::size_t> gCount{0};
std::atomic<std::size_t> gClockWaits{0};

// Nothing in flight but what waits for the clock to move.
bool onlyClockWaits() { return gCount.load(std::memory_order_acquire) <= gClockWaits.load(std::memory_order_acquire); }
}  // namespace

InFlight::Token& InFlight::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        end();
        active_ = other.active_;
        other.active_ = false;
    }
    return *this;
}

void InFlight::Token::end() {
    if (!active_) return;
    active_ = false;
    // A waiter on the main thread checks the count under the loop's lock; the
    // wake-up takes that lock, so it is never lost.
    if (gCount.fetch_sub(1, std::memory_order_acq_rel) <= gClockWaits.load(std::memory_order_acquire) + 1)
        RunLoop::main().wake();
}

InFlight::ClockWait::ClockWait() {
    gClockWaits.fetch_add(1, std::memory_order_acq_rel);
    RunLoop::main().wake();
}

InFlight::ClockWait::~ClockWait() {
    gClockWaits.fetch_sub(1, std::memory_order_acq_rel);
    RunLoop::main().wake();
}

std::size_t InFlight::clockWaits() { return gClockWaits.load(std::memory_order_acquire); }

InFlight::Token InFlight::begin() {
    gCount.fetch_add(1, std::memory_order_acq_rel);
    return Token(true);
}

std::shared_ptr<InFlight::Token> InFlight::beginShared() { return std::make_shared<Token>(begin()); }

std::size_t InFlight::count() { return gCount.load(std::memory_order_acquire); }

bool InFlight::waitUntilIdleOrPost(double realTimeout) {
    RunLoop::main().waitForPost([] { return count() == 0; }, realTimeout);
    return count() == 0;
}

bool InFlight::settle(double realTimeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::max(0.0, realTimeout)));
    auto& loop = RunLoop::main();
    while (true) {
        loop.runUntilIdle();
        // The count first: work posts its answer before its count ends, so once
        // the count reads zero every answer is already on the loop.
        if (onlyClockWaits() && !loop.hasDueTask()) return true;
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        loop.waitForPost(onlyClockWaits, left);
    }
}

}  // namespace platform
