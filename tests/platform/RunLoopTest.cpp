/*
 * Tests of the main loop's virtual clock, covering delayed tasks in due order, cancellation by id
 * or by owner, timers, posts from other threads, worker-queue results coming back to the loop, and
 * notification observers. Each test starts on a fresh fixture loop whose clock reads 0. The
 * fixture's advance and runUntilIdle drive that loop. The last test checks that cancel, cancelAll
 * and reset can destroy closures whose destructors call back into the loop.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "TestEnv.h"
#include "platform/InFlight.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/WorkerQueue.h"

using platform::RunLoop;

class RunLoopTest : public testenv::PlatformTest {};

TEST_F(RunLoopTest, AdvanceRunsDueTasksInTimeOrderWithoutSleeping) {
    auto& loop = RunLoop::main();
    std::vector<std::string> order;
    loop.postDelayed(1.0, [&] { order.push_back("b@1.0"); });
    loop.postDelayed(0.5, [&] { order.push_back("a@0.5"); });
    loop.postDelayed(2.0, [&] { order.push_back("c@2.0"); });
    loop.post([&] { order.push_back("now"); });
    double wall = loop.wallTime();

    // One step runs the plain post first, then the 0.5 and 1.0 tasks by due time, whatever order
    // they were posted in; the 2.0 task waits for the next step of 0.5.
    advance(1.5);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "a@0.5", "b@1.0"}));
    EXPECT_DOUBLE_EQ(loop.now(), 1.5);
    // Wall time moves with the virtual clock, by exactly the 1.5 stepped, not by real time.
    EXPECT_DOUBLE_EQ(loop.wallTime() - wall, 1.5);

    advance(0.5);
    EXPECT_EQ(order.back(), "c@2.0");
}

TEST_F(RunLoopTest, TaskSeesTheClockAtItsDueTimeAndMayPostMore) {
    auto& loop = RunLoop::main();
    std::vector<double> seen;
    loop.postDelayed(1.0, [&] {
        seen.push_back(loop.now());
        // Due at 1.0 + 0.25 = 1.25, still inside the advance(2) that is running, so it runs in the
        // same step.
        loop.postDelayed(0.25, [&] { seen.push_back(loop.now()); });
    });
    advance(2);
    EXPECT_EQ(seen, (std::vector<double>{1.0, 1.25}));
}

TEST_F(RunLoopTest, CancelledPerformsNeverRun) {
    auto& loop = RunLoop::main();
    int owner = 0;
    int ran = 0;
    auto id = loop.postDelayed(1, [&] { ++ran; });
    loop.postDelayed(1, [&] { ++ran; }, &owner);
    loop.postDelayed(2, [&] { ++ran; }, &owner);
    loop.postDelayed(3, [&] { ran += 100; });
    // cancel drops only the first task and cancelAll drops both owned ones; only the +100 task
    // runs, so any leak makes ran 101 or more.
    loop.cancel(id);
    loop.cancelAll(&owner);
    advance(5);
    EXPECT_EQ(ran, 100);
}

TEST_F(RunLoopTest, RepeatingTimerTicksUntilInvalidated) {
    auto& loop = RunLoop::main();
    std::vector<double> ticks;
    auto timer = loop.scheduleTimer(1.0, true, [&](platform::Timer& t) {
        ticks.push_back(loop.now());
        // Invalidating from inside its own tick stops it at 3, though advance(10) would reach 10
        // ticks.
        if (ticks.size() == 3) t.invalidate();
    });
    advance(10);
    EXPECT_EQ(ticks, (std::vector<double>{1, 2, 3}));
    EXPECT_FALSE(timer->isValid());

    int once = 0;
    auto single = loop.scheduleTimer(0.5, false, [&](platform::Timer&) { ++once; });
    advance(0.4);
    single->invalidate();
    advance(1);
    EXPECT_EQ(once, 0);
}

TEST_F(RunLoopTest, PostFromAnotherThreadRunsOnTheMainThread) {
    auto& loop = RunLoop::main();
    std::atomic<bool> onMain{false};
    bool done = false;
    std::thread worker([&] {
        loop.post([&] {
            onMain = loop.isMainThread();
            done = true;
        });
    });
    // The post is queued before the loop runs at all; runUntil pumps it on the main thread.
    worker.join();
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 5));
    EXPECT_TRUE(onMain);
}

TEST_F(RunLoopTest, WorkerQueueResultsComeBackToTheMainLoop) {
    platform::WorkerQueue::global().setInline(false);
    auto& loop = RunLoop::main();
    auto group = platform::DispatchGroup::create();
    std::atomic<int> sum{0};
    for (int i = 1; i <= 4; ++i) group->async(platform::WorkerQueue::global(), [&sum, i] { sum += i; });
    bool notified = false;
    bool notifiedOnMain = false;
    group->notify([&] {
        notified = true;
        notifiedOnMain = loop.isMainThread();
    });
    // wait only proves the jobs ran; the notify closure still needs the loop to run.
    EXPECT_TRUE(group->wait(5));
    EXPECT_TRUE(loop.runUntil([&] { return notified; }, 5));
    EXPECT_EQ(sum, 10);
    EXPECT_TRUE(notifiedOnMain);
}

TEST_F(RunLoopTest, InlineWorkerQueueRunsWhenTheLoopIsPumped) {
    int ran = 0;
    // The global queue is inline by default here, so the job waits for the loop to be pumped.
    platform::WorkerQueue::global().async([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    runUntilIdle();
    EXPECT_EQ(ran, 1);
}

TEST_F(RunLoopTest, ObserverWhoseOwnerIsGoneNeverFires) {
    auto& center = platform::NotificationCenter::defaultCenter();
    auto owner = std::make_shared<int>(1);
    int fired = 0;
    int keyed = 0;
    // Observed by weak owner: silent once the owner is gone. The pointer-keyed one stops only on
    // removeObserver, hence fired 1 and keyed 2, with kOther heard by neither.
    center.addObserver(std::weak_ptr<void>(owner), "kNotice", [&](const platform::Notification&) { ++fired; });
    center.addObserver(&keyed, "kNotice", [&](const platform::Notification&) { ++keyed; });
    center.post("kNotice");
    center.post("kOther");
    owner.reset();
    center.post("kNotice");
    center.removeObserver(&keyed);
    center.post("kNotice");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(keyed, 2);
}

TEST_F(RunLoopTest, DroppingAClosureThatTalksToTheLoopDoesNotDeadlock) {
    auto& loop = RunLoop::main();
    struct Talker {
        // Destroyed while cancel, cancelAll or reset drops the closure, so that call re-enters the
        // loop; the test would hang if it did not return.
        ~Talker() { RunLoop::main().cancelAll(this); }
    };
    int owner = 0;
    auto a = loop.postDelayed(1, [t = std::make_shared<Talker>()] {});
    loop.postDelayed(1, [t = std::make_shared<Talker>()] {}, &owner);
    loop.postDelayed(1, [t = std::make_shared<Talker>()] {});
    loop.cancel(a);
    loop.cancelAll(&owner);
    loop.reset();
    EXPECT_EQ(loop.pendingCount(), 0u);

    // A closure dropped by reset() posts another that holds work in flight:
    // that one is dropped too, its work ending (and waking the loop) outside the lock.
    struct Poster {
        // Posting during reset, with a shared token; both counts at zero show that the new closure
        // was dropped and its token ended.
        ~Poster() { RunLoop::main().post([token = platform::InFlight::beginShared()] {}); }
    };
    loop.postDelayed(1, [p = std::make_shared<Poster>()] {});
    loop.reset();
    EXPECT_EQ(loop.pendingCount(), 0u);
    EXPECT_EQ(platform::InFlight::count(), 0u);
}
