// Reading today's steps from the health store: the count without typed-in
// steps, never below zero, its energy, the dates the reading carries, one
// observer at a time, the new day at midnight, and read access.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "StepsTestSupport.h"
#include "platform/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/AlertController.h"

using namespace stepstest;

namespace {

struct Reading {
    std::int32_t steps = -1;
    float kcal = -1;
    std::string startDate, yesterdayDate;
    bool error = false;
};

class StepReadingTest : public StepsTest {
protected:
    // Starts the observer and collects every reading it delivers.
    void observe(std::vector<Reading>& into) {
        // The block captures into by reference and the observer stays registered after observe
        // returns, so later walks and midnight keep appending to it; the vector must outlive any
        // delivery.
        VNHealthKitStorage::shareInstance().getUserStepsWithBlock(
            [&into](std::int32_t s, float k, const std::string& d, const std::string& y, const strido::VNStepErrorOpt& e) {
                into.push_back({s, k, d, y, e.has_value()});
            });
        // Running until idle delivers the first reading before observe returns, which the tests
        // read at once with back().
        runUntilIdle();
    }
};

TEST_F(StepReadingTest, EnergyGrowsSlightlyFasterThanTheStepsAndIsWhole) {
    const struct {
        double steps;
        float kcal;
    } cases[] = {{10000, 248}, {1, 1}, {100, 3}, {0, 0}, {-20, 0}, {std::nan(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(VNHealthKitStorage::kcalForSteps(c.steps), c.kcal) << c.steps;
}

TEST_F(StepReadingTest, TodayCountsThePhonesStepsNeverTypedInOnesAndNeverBelowZero) {
    grantReadAccess();
    const struct {
        const char* system;
        double counted, byHand;
        std::int32_t steps;
        float kcal;
    } cases[] = {
        {"9.3", 4000, 1000, 4000, 97},
        {"9.3", 1000, 5000, 1000, 23},  // typed-in steps can never take the count below what was walked
        {"9.3", 0, 5000, 0, 0},
        {"8.1", 4000, 1000, 5000, 122},  // before 8.2 the phone cannot tell them apart
    };
    for (const auto& c : cases) {
        // Each case sets the system version and clears the store first, since the version decides
        // whether typed-in steps are left out.
        platform::Device::current().systemVersion = c.system;
        platform::HealthStore::shared().clearSamples();
        walk(0, c.counted);
        // The third argument marks these steps as typed in.
        walk(0, c.byHand, true);
        walk(-1, 7000);  // yesterday's walk is not today's
        std::optional<Reading> got;
        VNHealthKitStorage::shareInstance().getStepCountWithStartDateendDateblock(
            dayStart(0), dayStart(1), [&](std::int32_t s, float k, const strido::VNStepErrorOpt& e) {
                got = Reading{s, k, "", "", e.has_value()};
            });
        runUntilIdle();
        ASSERT_TRUE(got) << c.system << " " << c.byHand;
        // On 9.3, 4000 walked and 1000 typed in give 4000 steps and 97 kcal; on 8.1 the same
        // samples give 5000 and 122.
        EXPECT_EQ(got->steps, c.steps) << c.system << " " << c.byHand;
        EXPECT_EQ(got->kcal, c.kcal) << c.system << " " << c.byHand;
    }
}

// The clock stands at the moment in the comment below; only the zone changes between cases.
TEST_F(StepReadingTest, AReadingNamesTodayAndTheDayBeforeInEveryZone) {
    // 2025-12-12 00:40 UTC: the 12th in Shanghai and London, still the 11th in Los Angeles.
    const struct {
        const char* zone;
        const char* today;
        const char* yesterday;
    } cases[] = {
        {"Asia/Shanghai", "2025-12-12", "2025-12-11"},
        {"UTC", "2025-12-12", "2025-12-11"},
        {"America/Los_Angeles", "2025-12-11", "2025-12-10"},
    };
    grantReadAccess();
    for (const auto& c : cases) {
        useZone(c.zone);
        std::vector<Reading> readings;
        observe(readings);
        ASSERT_FALSE(readings.empty()) << c.zone;
        EXPECT_EQ(readings.back().startDate, c.today) << c.zone;
        EXPECT_EQ(readings.back().yesterdayDate, c.yesterday) << c.zone;
        // stringFormDate of today's local start names the day before it: in Shanghai the 12th at
        // 00:00 gives 2025-12-11.
        EXPECT_EQ(VNHealthKitStorage::shareInstance().stringFormDate(dayStart(0)), c.yesterday) << c.zone;
    }
}

TEST_F(StepReadingTest, LocalDaysFollowTheZonesCalendarThroughClockChanges) {
    // Days of 23 and 25 hours in New York, and Santiago's spring night with no midnight at all.
    const struct {
        const char* zone;
        const char* first;
        std::vector<double> hours;  // the length of each following day
        const char* last;
    } cases[] = {
        {"America/New_York", "2026-03-07", {24, 23, 24}, "2026-03-10"},
        {"America/New_York", "2026-10-31", {24, 25, 24}, "2026-11-03"},
        {"America/Santiago", "2026-09-04", {24, 24, 23}, "2026-09-07"},
        {"Asia/Shanghai", "2025-12-30", {24, 24, 24}, "2026-01-02"},
    };
    for (const auto& c : cases) {
        LocalDays days(c.zone);
        // The start is the first date's local midnight; each step checks the day's length in hours
        // and that addDays by one lands on nextMidnight.
        double start = *days.dateFromText(c.first);
        for (std::size_t i = 0; i < c.hours.size(); ++i) {
            const double next = days.nextMidnight(start);
            // Lengths are whole multiples of 3600 seconds, so the division is exact and plain
            // equality holds: New York's 2026-03-08 lasts 23 hours and 2026-11-01 lasts 25.
            EXPECT_EQ((next - start) / 3600, c.hours[i]) << c.zone << " " << days.dateText(start);
            EXPECT_EQ(days.addDays(start, 1), next) << c.zone;
            start = next;
        }
        EXPECT_EQ(days.dateText(start), c.last) << c.zone;
        // dayNumber works on the text alone, with no zone: 2025-12-30 plus 3 gives 2026-01-02
        // across the year's end.
        EXPECT_EQ(LocalDays::textOfDayNumber(*LocalDays::dayNumber(c.first) + 3), c.last);
    }
    // 2026 is no leap year and a one-digit month is refused, so both give no day number.
    EXPECT_FALSE(LocalDays::dayNumber("2026-02-29"));
    EXPECT_FALSE(LocalDays::dayNumber("2026-1-05"));
    EXPECT_EQ(LocalDays::daysBetween("2025-12-30", "2026-01-02"), 3);
}

TEST_F(StepReadingTest, OnlyTheLatestObserverHearsOfNewSteps) {
    grantReadAccess();
    std::vector<Reading> first, second;
    observe(first);
    // The second observe replaces the first, which keeps only its opening reading; the second
    // hears its opening reading and then 1200.
    observe(second);
    walk(0, 1200);
    runUntilIdle();
    EXPECT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second.back().steps, 1200);
    EXPECT_EQ(platform::HealthStore::shared().runningObserverCount(), 1u);
}

TEST_F(StepReadingTest, APhoneLeftOpenOvernightCountsTheNewDayFromMidnight) {
    grantReadAccess();
    walk(0, 5000);
    std::vector<Reading> readings;
    observe(readings);
    ASSERT_EQ(readings.back().steps, 5000);
    const std::string firstDay = readings.back().startDate;
    advance(dayStart(1) - now() + 1);  // just past the next local midnight
    // The midnight reading has 0 steps, names the first day as yesterday and today's date as its
    // start.
    ASSERT_GE(readings.size(), 2u);
    EXPECT_EQ(readings.back().steps, 0);
    EXPECT_EQ(readings.back().yesterdayDate, firstDay);
    EXPECT_EQ(readings.back().startDate, dateText(0));
    walk(0, 300);
    runUntilIdle();
    EXPECT_EQ(readings.back().steps, 300);
}

TEST_F(StepReadingTest, NothingIsReadBeforeReadAccessWasAskedForAndErrorsCarryZeroes) {
    std::vector<Reading> readings;
    walk(0, 800);
    observe(readings);  // the store is not made until read access is asked for: one error, no figures
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_TRUE(readings[0].error);
    EXPECT_EQ(readings[0].steps, 0);
    // An error reading carries 0 steps, and walking afterwards brings no further reading.
    walk(0, 900);
    runUntilIdle();
    EXPECT_EQ(readings.size(), 1u);
    readings.clear();

    grantReadAccess();
    // With access granted, a failing query gives one error reading whose steps and kcal are both
    // 0.
    platform::HealthStore::shared().setQueryError("locked");
    observe(readings);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_TRUE(readings[0].error);
    EXPECT_EQ(readings[0].steps, 0);
    EXPECT_EQ(readings[0].kcal, 0);

    // A system version of 7.1 makes the direct count answer with an error carrying this
    // description instead of a figure.
    platform::Device::current().systemVersion = "7.1";
    std::optional<strido::VNStepErrorOpt> old;
    VNHealthKitStorage::shareInstance().getStepCountWithStartDateendDateblock(
        dayStart(0), dayStart(1), [&](std::int32_t, float, const strido::VNStepErrorOpt& e) { old = e; });
    // The block must have run and its error must be set.
    ASSERT_TRUE(old && *old);
    EXPECT_EQ((*old)->localizedDescription, "iOS 系统低于8.0");
}

class ReadAccessTest : public StepsTest {
protected:
    // A fresh shared application and a key window give the permission alerts a window to appear
    // in; TearDown drops them in reverse order.
    void SetUp() override {
        StepsTest::SetUp();
        ui::Application::resetShared();
        window = ui::Window::make();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        ui::Application::resetShared();
        StepsTest::TearDown();
    }
    std::shared_ptr<ui::AlertController> alert() { return ui::AlertController::visibleAlertIn(*window); }
    std::shared_ptr<ui::Window> window;
};

TEST_F(ReadAccessTest, TheFirstRunExplainsAndAskedAgainLaterItAsksAtOnce) {
    auto& storage = VNHealthKitStorage::shareInstance();
    // The store refuses access throughout this first part; the first request only explains, and
    // cancelling it shows how to switch reading on.
    platform::HealthStore::shared().setAuthorizationAnswer(false);
    storage.getPermissions();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "请打开“步数”的读取开关");
    alert()->tapButtonAtIndex(1);  // 取消: how to switch it on
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "步骤：健康-数据来源-Strido-打开步数读取开关");
    alert()->tapButtonAtIndex(0);
    // Neither alert asked the store, so nothing is recorded under SET_READ_ACCESS.
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("SET_READ_ACCESS"));

    storage.getPermissions();
    alert()->tapButtonAtIndex(0);  // 确定: asked, refused
    // The store's refusal is recorded as false only once the loop has run.
    runUntilIdle();
    EXPECT_TRUE(platform::UserDefaults::standard().hasKey("SET_READ_ACCESS"));
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("SET_READ_ACCESS"));

    // With an answer already recorded, the request goes to the store at once, with no alert.
    platform::UserDefaults::standard().setBool("SET_READ_ACCESS", true);
    platform::HealthStore::shared().setAuthorizationAnswer(true);
    storage.getPermissions();
    EXPECT_FALSE(alert());
    runUntilIdle();
    EXPECT_EQ(platform::HealthStore::shared().authorizationStatus(), platform::HealthStore::Authorization::Authorized);
}

TEST_F(ReadAccessTest, WithoutHealthDataTheReadingShowsWhereToSwitchItOn) {
    platform::HealthStore::shared().setHealthDataAvailable(false);
    bool called = false;
    VNHealthKitStorage::shareInstance().getUserStepsWithBlock(
        [&](std::int32_t, float, const std::string&, const std::string&, const strido::VNStepErrorOpt&) { called = true; });
    runUntilIdle();
    // Without health data the block is never called; only the alert telling where to switch
    // reading on appears.
    EXPECT_FALSE(called);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "步骤：健康-数据来源-Strido-打开步数读取开关");
}

}  // namespace
