#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestEnv.h"
#include "platform/InFlight.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/WorkerQueue.h"

using platform::InFlight;
using platform::Reachability;
using platform::RunLoop;
using platform::WorkerQueue;

class InFlightTest : public testenv::PlatformTest {};

TEST_F(InFlightTest, TokensCountUntilTheyEndOnceMovedOrShared) {
    const std::size_t base = InFlight::count();
    {
        auto a = InFlight::begin();
        EXPECT_TRUE(a.active());
        EXPECT_EQ(InFlight::count(), base + 1);
        auto b = std::move(a);  // moving does not count twice
        EXPECT_FALSE(a.active());
        EXPECT_EQ(InFlight::count(), base + 1);
        b.end();
        b.end();  // once only
        EXPECT_EQ(InFlight::count(), base);
        auto c = InFlight::begin();
        c = InFlight::begin();  // the first one ends when replaced
        EXPECT_EQ(InFlight::count(), base + 1);
    }
    EXPECT_EQ(InFlight::count(), base);

    auto shared = InFlight::beginShared();
    auto copy = shared;
    shared.reset();
    EXPECT_EQ(InFlight::count(), base + 1);
    copy.reset();
    EXPECT_EQ(InFlight::count(), base);
}

// Inline (tests): a job counts until the loop has run it.
TEST_F(InFlightTest, InlineWorkerJobCountsUntilItHasRun) {
    const std::size_t base = InFlight::count();
    bool ran = false;
    WorkerQueue::global().async([&] { ran = true; });
    EXPECT_EQ(InFlight::count(), base + 1);
    runUntilIdle();
    EXPECT_TRUE(ran);
    EXPECT_EQ(InFlight::count(), base);
}

// Threaded: a job counts while it runs, and what it posts is on the loop
// before the count drops, so "nothing in flight and the loop idle" is settled.
TEST_F(InFlightTest, ThreadedWorkerJobCountsUntilItHasRunAndPosted) {
    WorkerQueue queue(1);
    const std::size_t base = InFlight::count();
    std::atomic<bool> release{false};
    bool delivered = false;
    queue.async([&] {
        while (!release.load()) std::this_thread::yield();
        RunLoop::main().post([&] { delivered = true; });
    });
    EXPECT_EQ(InFlight::count(), base + 1);
    release = true;
    queue.waitIdle();
    EXPECT_EQ(InFlight::count(), base);
    EXPECT_FALSE(delivered);
    runUntilIdle();
    EXPECT_TRUE(delivered);
}

TEST_F(InFlightTest, MainThreadWaitsUntilIdleOrAPost) {
    // Nothing in flight: no wait at all.
    EXPECT_TRUE(InFlight::waitUntilIdleOrPost(0));

    // Work that ends on another thread wakes the waiter.
    {
        auto token = InFlight::beginShared();
        std::atomic<bool> waiting{false};
        std::thread worker([&, token]() mutable {
            while (!waiting.load()) std::this_thread::yield();
            token.reset();
        });
        token.reset();  // the worker's copy is the last
        waiting = true;
        EXPECT_TRUE(InFlight::waitUntilIdleOrPost(30));
        worker.join();
    }

    // A post while work is still in flight wakes it too, reporting work left.
    {
        auto token = InFlight::begin();
        std::atomic<bool> waiting{false};
        std::thread worker([&] {
            while (!waiting.load()) std::this_thread::yield();
            RunLoop::main().post([] {});
        });
        waiting = true;
        EXPECT_FALSE(InFlight::waitUntilIdleOrPost(30));
        worker.join();
        runUntilIdle();
    }
    // Nothing comes: the wait times out.
    auto token = InFlight::begin();
    EXPECT_FALSE(InFlight::waitUntilIdleOrPost(0.01));
}

// Settling waits for the state, not for quiet: a slow worker's answer, and the
// work that answer starts in turn, all arrive before settle() returns, while
// virtual time stands still.
TEST_F(InFlightTest, SettleWaitsForEveryAnswerAndTheWorkItStarts) {
    WorkerQueue::global().setInline(false);
    std::vector<std::string> seen;
    bool late = false;
    RunLoop::main().postDelayed(1, [&] { late = true; });
    const double start = RunLoop::main().now();
    auto slowJob = [&](std::string name, std::function<void()> then) {
        WorkerQueue::global().async([&seen, name, then] {
            // A reply that takes its time on a busy machine.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            RunLoop::main().post([&seen, name, then] {
                seen.push_back(name);
                if (then) then();
            });
        });
    };
    slowJob("first", [&] { slowJob("second", [&] { seen.push_back("done"); }); });
    EXPECT_TRUE(InFlight::settle(30));
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "done"}));
    EXPECT_EQ(InFlight::count(), 0u);
    EXPECT_FALSE(late);
    EXPECT_EQ(RunLoop::main().now(), start);
}

TEST_F(InFlightTest, SettleGivesUpWhenWorkNeverEnds) {
    bool ran = false;
    RunLoop::main().post([&] { ran = true; });
    auto stuck = InFlight::begin();
    EXPECT_FALSE(InFlight::settle(0.02));
    EXPECT_TRUE(ran);  // what was due still ran
    stuck.end();
    EXPECT_TRUE(InFlight::settle(0));
}

TEST_F(InFlightTest, ReachabilityIsSettableAndPostsOnChange) {
    EXPECT_TRUE(Reachability::isReachable());
    EXPECT_EQ(Reachability::status(), Reachability::Status::ViaWiFi);
    std::vector<int> seen;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::kReachabilityChangedNotification,
        [&](const platform::Notification& note) { seen.push_back(note.userInfo.at("status").get<int>()); });

    Reachability::setReachable(false);
    Reachability::setReachable(false);  // no change, no notice
    EXPECT_FALSE(Reachability::isReachable());
    Reachability::setStatus(Reachability::Status::ViaWWAN);
    EXPECT_TRUE(Reachability::isReachable());
    std::thread([] { Reachability::setReachable(true); }).join();  // delivered on the main loop
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    runUntilIdle();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));

    Reachability::setReachable(false);
    Reachability::reset();  // quietly back to Wi-Fi
    EXPECT_TRUE(Reachability::isReachable());
    EXPECT_EQ(seen.size(), 4u);
}
