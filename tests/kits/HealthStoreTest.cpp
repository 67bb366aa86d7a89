// The health store's step count: authorisation, observer, statistics and samples.

#include <optional>
#include <vector>

#include "KitTest.h"

namespace {

using platform::HealthStore;
using Sample = HealthStore::Sample;

// Every window below runs from kDay to kDay + 86400, one day in seconds, and samples are placed by
// offsets from kDay.
constexpr double kDay = 1765468800.0;  // 2025-12-11 16:00 UTC, midnight in Shanghai

// store binds to HealthStore::shared(), so all tests in this fixture work on one store object.
class HealthStoreTest : public KitTest {
protected:
    HealthStore& store = HealthStore::shared();
    // Passing a null handler only sets the status; runUntilIdle drains the worker queue so the
    // scripted answer has landed before the test goes on.
    void authorize(bool grant) {
        store.setAuthorizationAnswer(grant);
        store.requestAuthorization(nullptr);
        runUntilIdle();
    }
    // The handler runs only when runUntilIdle drains the queue; out stays nullopt when the query
    // reports no sum, and the error is dropped here.
    std::optional<double> sum(const HealthStore::Predicate& p, bool excludeHand) {
        std::optional<double> out;
        store.executeStatisticsQuery(p, excludeHand, [&](std::optional<double> s, const HealthStore::Error&) { out = s; });
        runUntilIdle();
        return out;
    }
};

TEST_F(HealthStoreTest, AuthorisationAnswersOnTheWorkerQueueAsScripted) {
    for (bool grant : {true, false}) {
        store.reset();
        store.setAuthorizationAnswer(grant);
        std::optional<bool> answer;
        store.requestAuthorization([&](bool success, const HealthStore::Error& error) {
            answer = success;
            EXPECT_FALSE(error);
        });
        // Handlers are queued, not called inside requestAuthorization, so answer is still empty
        // until the queue runs.
        EXPECT_FALSE(answer);  // not inside the call
        runUntilIdle();
        EXPECT_EQ(answer, grant);
        EXPECT_EQ(store.authorizationStatus(),
                  grant ? HealthStore::Authorization::Authorized : HealthStore::Authorization::Denied);
    }
    store.setHealthDataAvailable(false);
    HealthStore::Error error;
    store.requestAuthorization([&](bool, const HealthStore::Error& e) { error = e; });
    runUntilIdle();
    EXPECT_TRUE(error);
}

TEST_F(HealthStoreTest, SumsAWindowLeavingOutHandEnteredStepsWhenAsked) {
    authorize(true);
    store.setSamplesForDay(kDay, {
        {4000, kDay + 8 * 3600, kDay + 9 * 3600, false},
        {2500, kDay + 12 * 3600, kDay + 13 * 3600, false},
        {1000, kDay + 14 * 3600, kDay + 14 * 3600 + 60, true},
    });
    store.addSample({700, kDay - 600, kDay + 600, false});             // starts the evening before
    store.addSample({300, kDay + 86400 + 60, kDay + 86400 + 120, false});  // the next day
    // With StrictStartDate only samples starting inside the day count: 4000 + 2500 + 1000 = 7500,
    // or 6500 without the hand-entered 1000; None also takes the 700 that starts before midnight,
    // giving 8200; the 300 starts after the window ends and is never counted.
    struct Case { unsigned options; bool excludeHand; double steps; };
    const Case cases[] = {
        {HealthStore::Predicate::StrictStartDate, false, 7500},
        {HealthStore::Predicate::StrictStartDate, true, 6500},
        {HealthStore::Predicate::None, false, 8200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sum({kDay, kDay + 86400, c.options}, c.excludeHand), c.steps) << c.options << c.excludeHand;

    std::vector<Sample> found;
    // A limit of 0 returns all three strictly-started samples; found[2] is the hand-entered one,
    // so they arrive in start order here.
    store.executeSampleQuery({kDay, kDay + 86400, HealthStore::Predicate::StrictStartDate}, 0,
                             [&](const std::vector<Sample>& s, const HealthStore::Error&) { found = s; });
    runUntilIdle();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_TRUE(found[2].userEntered);
}

TEST_F(HealthStoreTest, AStoreWeMayNotReadLooksEmptyAndErrorsReachTheHandlers) {
    store.addSample({5000, kDay + 3600, kDay + 7200, false});
    // A denied store answers with a zero sum, not an error.
    authorize(false);
    EXPECT_EQ(sum({kDay, kDay + 86400}, false), 0.0);

    authorize(true);
    store.setQueryError("database locked");
    HealthStore::Error error;
    // result starts at 1 so the check below shows the handler overwrote it with nullopt.
    std::optional<double> result = 1;
    store.executeStatisticsQuery({kDay, kDay + 86400}, false, [&](std::optional<double> s, const HealthStore::Error& e) {
        result = s;
        error = e;
    });
    runUntilIdle();
    EXPECT_EQ(result, std::nullopt);
    EXPECT_EQ(error, "database locked");
}

TEST_F(HealthStoreTest, ObserverFiresAtStartAndOnEveryChangeUntilStopped) {
    authorize(true);
    int firstCalls = 0, secondCalls = 0;
    const auto first = store.executeObserverQuery([&](HealthStore::QueryId, const HealthStore::Error&) { ++firstCalls; });
    runUntilIdle();
    EXPECT_EQ(firstCalls, 1);

    store.addSample({120, kDay + 3600, kDay + 3660, false});
    runUntilIdle();
    EXPECT_EQ(firstCalls, 2);

    // The app replaces its observer: the old one hears nothing more, even of a change already queued.
    store.addSample({80, kDay + 7200, kDay + 7260, false});
    store.stopQuery(first);
    store.executeObserverQuery([&](HealthStore::QueryId, const HealthStore::Error&) { ++secondCalls; });
    store.setSamplesForDay(kDay, {{9000, kDay + 3600, kDay + 7200, false}});
    runUntilIdle();
    EXPECT_EQ(firstCalls, 2);
    EXPECT_EQ(secondCalls, 2);
    EXPECT_EQ(store.runningObserverCount(), 1u);
    // 9000 alone shows that setSamplesForDay replaced the day's earlier 120 and 80 samples.
    EXPECT_EQ(sum({kDay, kDay + 86400, HealthStore::Predicate::StrictStartDate}, false), 9000.0);
}

}  // namespace
