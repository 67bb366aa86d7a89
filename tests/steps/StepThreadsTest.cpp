// The step road on real worker threads, as on the phone: which reading
// request is the latest, the order in which readings are applied, the phone's
// facts a reading uses, and answers that must come exactly once, whatever
// order the workers and the health store's answers come back in.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "StepsTestSupport.h"
#include "core/store/VNSaveDataUtils.h"
#include "platform/WorkerQueue.h"

using namespace stepstest;

namespace {

constexpr int kWorkerThreads = 4;  // the global queue's threads

struct Reading {
    std::int32_t steps = -1;
    std::string startDate, yesterdayDate;
    bool error = false;
};

// Readings as a block hears them (from any thread, though they should come on the main loop).
class Readings {
public:
    VNHealthKitStorage::StepsBlock block() {
        return [this](std::int32_t s, float, const std::string& d, const std::string& y,
                      const strido::VNStepErrorOpt& e) {
            std::lock_guard<std::mutex> lock(mu_);
            all_.push_back({s, d, y, e.has_value()});
        };
    }
    std::vector<Reading> all() const {
        std::lock_guard<std::mutex> lock(mu_);
        return all_;
    }
    std::vector<std::int32_t> steps() const {
        std::vector<std::int32_t> out;
        for (const auto& r : all())
            if (!r.error) out.push_back(r.steps);
        return out;
    }

private:
    mutable std::mutex mu_;
    std::vector<Reading> all_;
};

// Keeps every worker thread busy until opened: work handed to the queue
// meanwhile waits, and starts all at once on open.
class WorkerGate {
public:
    void close() {
        for (int i = 0; i < kWorkerThreads; ++i) {
            platform::WorkerQueue::global().async([this] {
                std::unique_lock<std::mutex> lock(mu_);
                ++inside_;
                cv_.notify_all();
                cv_.wait(lock, [this] { return open_; });
            });
        }
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait(lock, [this] { return inside_ == kWorkerThreads; });
    }
    void open() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            open_ = true;
        }
        cv_.notify_all();
    }
    ~WorkerGate() { open(); }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    int inside_ = 0;
    bool open_ = false;
};

class StepThreadsTest : public StepsTest {
protected:
    void SetUp() override {
        StepsTest::SetUp();
        platform::WorkerQueue::global().setInline(false);  // as on the phone
    }
    void TearDown() override {
        store().holdAnswers(false);
        // Nothing of this test may still run when the next one starts.
        VNHealthKitStorage::shareInstance().reset();
        platform::WorkerQueue::global().waitIdle();
        settle();
        StepsTest::TearDown();
    }
    static platform::HealthStore& store() { return platform::HealthStore::shared(); }
    VNHealthKitStorage& storage() { return VNHealthKitStorage::shareInstance(); }
    // Today's counted steps become n (the running observer hears of it).
    void walkTo(double n) {
        store().setSamplesForDay(dayStart(0), {{n, dayStart(0) + 3600, dayStart(0) + 3660, false}});
    }
    // Sends the held answers on their way one at a time, newest first, each handled before the next.
    void releaseNewestFirst() {
        for (std::size_t i = store().heldAnswerCount(); i-- > 0;) {
            store().releaseHeldAnswer(i);
            settle();
        }
    }
};

// Two requests made one right after the other (the start-up's "no upload",
// then the auto login's "upload"): the second is the latest, whichever
// worker sets its observer up first.
TEST_F(StepThreadsTest, OfTwoQuickRequestsTheLaterOneGoverns) {
    grantReadAccess();
    for (int round = 1; round <= 24; ++round) {
        Readings first, second;
        WorkerGate gate;
        gate.close();
        storage().getUserStepsWithBlock(first.block());
        storage().getUserStepsWithBlock(second.block());
        gate.open();  // both set-ups start at once
        settle();
        walkTo(100.0 * round);
        settle();
        ASSERT_FALSE(second.steps().empty()) << "round " << round;
        EXPECT_EQ(second.steps().back(), 100 * round) << "round " << round;
        EXPECT_TRUE(first.all().empty()) << "round " << round;
        ASSERT_EQ(store().runningObserverCount(), 1u) << "round " << round;
    }
}

// The counts answer newest first: each reading is applied in the order its
// count was taken, so an older, lower count never shows after a newer one.
TEST_F(StepThreadsTest, AnOlderCountAnsweringLastIsDropped) {
    grantReadAccess();
    store().holdAnswers(true);
    Readings readings;
    storage().getUserStepsWithBlock(readings.block());
    settle();
    walkTo(500);
    settle();
    walkTo(1000);
    settle();
    ASSERT_EQ(store().heldAnswerCount(), 3u);  // 0, 500, 1000
    releaseNewestFirst();
    EXPECT_EQ(readings.steps(), std::vector<std::int32_t>{1000});
}

// A replaced observer's count still on its way, and the replaced observer
// itself, never reach the replaced block.
TEST_F(StepThreadsTest, NothingOfAReplacedObserverReachesItsBlock) {
    grantReadAccess();
    store().holdAnswers(true);
    Readings first, second;
    storage().getUserStepsWithBlock(first.block());
    settle();
    walkTo(500);
    settle();
    storage().getUserStepsWithBlock(second.block());
    settle();
    ASSERT_EQ(store().heldAnswerCount(), 3u);  // first: 0 and 500; second: 500
    releaseNewestFirst();
    EXPECT_TRUE(first.all().empty());
    EXPECT_EQ(second.steps(), std::vector<std::int32_t>{500});
    store().holdAnswers(false);
    walkTo(800);
    settle();
    EXPECT_TRUE(first.all().empty());
    EXPECT_EQ(second.steps().back(), 800);
}

// Once stopQuery has returned, no update handler of that query runs or is still running.
TEST_F(StepThreadsTest, AStoppedObserverIsQuietOnceTheStopReturns) {
    std::mutex mu;
    std::condition_variable cv;
    bool entered = false, go = false;
    std::atomic<int> calls{0};
    const auto id = store().executeObserverQuery([&](platform::HealthStore::QueryId, const platform::HealthStore::Error&) {
        std::unique_lock<std::mutex> lock(mu);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return go; });
        ++calls;
    });
    {
        std::unique_lock<std::mutex> lock(mu);
        cv.wait(lock, [&] { return entered; });  // its first call is under way on a worker
    }
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        store().stopQuery(id);
        stopped = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(stopped.load());  // still waiting for the handler under way
    {
        std::lock_guard<std::mutex> lock(mu);
        go = true;
    }
    cv.notify_all();
    stopper.join();
    EXPECT_TRUE(stopped.load());
    EXPECT_EQ(calls.load(), 1);
    walkTo(300);
    platform::WorkerQueue::global().waitIdle();
    EXPECT_EQ(calls.load(), 1);
}

// The day window and the phone's facts are those of the moment of the call,
// read on the main loop, even when the worker gets to the request later.
TEST_F(StepThreadsTest, AReadingUsesTheDayAndThePhoneOfItsCall) {
    grantReadAccess();
    // 2025-12-12 00:40 UTC: the 12th in Shanghai, still the 11th in Los Angeles.
    useZone("Asia/Shanghai");
    Readings readings;
    {
        WorkerGate gate;
        gate.close();
        storage().getUserStepsWithBlock(readings.block());
        useZone("America/Los_Angeles");
        platform::Device::current().systemVersion = "7.1";
        platform::Device::current().bundleIdentifier = "com.strido.other";
        gate.open();
        settle();
    }
    useZone("Asia/Shanghai");
    platform::Device::current().systemVersion = "9.3";
    platform::Device::current().bundleIdentifier = "com.strido.release";
    walkTo(800);
    settle();
    const auto all = readings.all();
    ASSERT_EQ(all.size(), 2u);
    for (const auto& r : all) {
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.startDate, "2025-12-12");
        EXPECT_EQ(r.yesterdayDate, "2025-12-11");
    }
    EXPECT_EQ(all.back().steps, 800);
}

// The answer to the read-access request is kept on the main loop, not on the health store's queue.
TEST_F(StepThreadsTest, TheReadAccessAnswerIsKeptOnTheMainLoop) {
    storage().getStepReadAccess();
    platform::WorkerQueue::global().waitIdle();  // the health store has answered; the main loop has not run
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("SET_READ_ACCESS"));
    settle();
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("SET_READ_ACCESS"));
}

// Before read access was asked for there is no store to ask: every caller
// still hears exactly once, of an error, and nothing is reported.
TEST_F(StepThreadsTest, BeforeReadAccessEveryRequestIsAnsweredOnceWithAnError) {
    walk(0, 800);
    std::atomic<int> counts{0};
    std::atomic<bool> countError{false};
    storage().getStepCountWithStartDateendDateblock(dayStart(0), dayStart(1),
                                                    [&](std::int32_t, float, const strido::VNStepErrorOpt& e) {
                                                        ++counts;
                                                        countError = e.has_value();
                                                    });
    Readings readings;
    storage().getUserStepsWithBlock(readings.block());
    settle();
    walkTo(900);
    settle();
    EXPECT_EQ(counts.load(), 1);
    EXPECT_TRUE(countError.load());
    ASSERT_EQ(readings.all().size(), 1u);
    EXPECT_TRUE(readings.all()[0].error);
    EXPECT_EQ(readings.all()[0].steps, 0);

    // The past days cannot be counted either: no record, no report.
    logIn();
    VNUserModel::shareInstance().setLastUploadStepDate(dateText(-2));
    walk(-1, 4000);
    walk(-2, 5000);
    storage().uploadHistoryStepData();
    settle();
    advance(VNHealthKitStorage::kHistoryWaitSeconds);
    settle();
    EXPECT_TRUE(server->requestsTo(kReportPath).empty());
    EXPECT_EQ(storage().collectedHistoryRecords(), 0u);
    EXPECT_FALSE(strido::VNSaveDataUtils::getDataFromUserDefaultsForKey(strido::kHistoryStepDataKey));
}

// The past days are counted with the phone as it was when the collection was
// decided on the main loop, however late the workers get to them.
TEST_F(StepThreadsTest, PastDaysAreCountedAsDecided) {
    grantReadAccess();
    logIn();
    VNUserModel::shareInstance().setLastUploadStepDate(dateText(-2));
    walk(-1, 4000);
    walk(-2, 5000);
    {
        WorkerGate gate;
        gate.close();
        storage().uploadHistoryStepData();
        // The main loop only: the workers wait at the gate, so nothing settles yet.
        platform::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(storage().isCollectingHistory());
        platform::Device::current().systemVersion = "7.1";
        gate.open();
        platform::WorkerQueue::global().waitIdle();
    }
    platform::Device::current().systemVersion = "9.3";
    settle();
    advance(VNHealthKitStorage::kHistoryWaitSeconds);
    settle();
    const auto reports = server->requestsTo(kReportPath);
    ASSERT_EQ(reports.size(), 1u);
    std::vector<std::string> steps;
    const nlohmann::json body = reports[0].jsonBody();
    for (const auto& rec : body["content"]) steps.push_back(rec["steps"].get<std::string>());
    std::sort(steps.begin(), steps.end());
    EXPECT_EQ(steps, (std::vector<std::string>{"4000", "5000"}));
}

}  // namespace
