#pragma once
// The one place where the app talks to the health store: read access to the
// step count, one observer on the step samples that totals today's steps
// (counted by the phone, never those typed in by hand) with their energy, and
// the collection and report of past days the app was not used on.
//
// Threads: which observer is the latest, its day window and the phone's facts
// are settled on the caller's thread (the main loop) when the call is made;
// the observer is then set up on the worker queue. Step readings come back
// to the main loop in the order their counts were taken, and only the latest
// observer's. The counting block runs on the health store's queues. The
// past-day collection is coordinated on the main loop (requests from other
// queues hop there), one at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/util/NewestRequest.h"
#include "platform/RunLoop.h"
#include "platform/kits/HealthStore.h"
#include "platform/ui/controls/AlertController.h"

namespace strido {

// An error of a step reading: the health store's, or the app's own.
struct VNStepError {
    std::string domain;
    long code = 0;
    std::string localizedDescription;
    bool operator==(const VNStepError&) const = default;
};
using VNStepErrorOpt = std::optional<VNStepError>;

class VNHealthKitStorage : public ui::AlertViewDelegate, public std::enable_shared_from_this<VNHealthKitStorage> {
public:
    // (steps, kcal, startDate "yyyy-MM-dd", yesterdayDate "yyyy-MM-dd", error)
    using StepsBlock = std::function<void(std::int32_t steps, float kcal, const std::string& startDate,
                                          const std::string& yesterdayDate, const VNStepErrorOpt& error)>;
    // (steps, kcal, error)
    using CountBlock = std::function<void(std::int32_t steps, float kcal, const VNStepErrorOpt& error)>;

    static constexpr const char* kStepCountType = "HKQuantityTypeIdentifierStepCount";
    static constexpr const char* kHealthErrorDomain = "com.apple.healthkit";
    // Seconds the past-day collection waits for its counts before reporting.
    static constexpr double kHistoryWaitSeconds = 10.0;

    static VNHealthKitStorage& shareInstance();

    // ---- read access -------------------------------------------------------
    // At launch: asks for read access, after an explaining alert unless it was granted before.
    void getPermissions();
    // The storage's own alerts: "确定" (0) asks for access, anything else shows how to switch it on.
    void alertViewclickedButtonAtIndex(ui::AlertController& alert, int buttonIndex);
    void alertViewClickedButtonAtIndex(ui::AlertController& alert, int buttonIndex) override {
        alertViewclickedButtonAtIndex(alert, buttonIndex);
    }
    void getStepReadAccess();
    std::set<std::string> dataTypesRead() const;
    std::set<std::string> dataTypesToWrite() const;

    // ---- today ----------------------------------------------------------------
    // Starts (or restarts) the one observer over today, from local midnight to
    // the next; only the latest block hears of changes, on the main loop, a
    // newer count never followed by an older one. At the next local midnight
    // the observer starts again over the new day with the same block. Before
    // read access was asked for, the block hears once, of an error.
    void getUserStepsWithBlock(StepsBlock block);
    // One reading of today, with no observer.
    void getUserDeviceStepsWithBlock(StepsBlock block);
    // Counts one window once: samples starting inside it, none entered by hand;
    // never below zero. The block runs exactly once (with an error when there
    // is nothing to ask yet).
    void getStepCountWithStartDateendDateblock(double startDate, double endDate, CountBlock block);
    // The date text of the day before the date's local day.
    std::string stringFormDate(double date) const;

    // ---- past days ----------------------------------------------------------------
    // Reports the days since the record's lastUploadStepDate up to yesterday
    // (from any queue). A request while a collection runs joins it.
    void uploadHistoryStepData();
    // Collects the days windows starting at the last upload day and reports them when complete.
    void getHistoryStepDatatimeDiffcurrDate(const std::string& lastUploadDay, long days, const std::string& today);
    bool isCollectingHistory() const;
    // Records the collection under way holds so far (main loop).
    std::size_t collectedHistoryRecords() const;

    // ---- what the storage holds ---------------------------------------------------
    platform::HealthStore* healthStore() const;
    std::optional<std::string> sampleType() const;
    std::optional<std::string> quantityType() const;
    std::optional<platform::HealthStore::QueryId> observerQuery() const;
    std::optional<platform::HealthStore::QueryId> statisticsQuery() const;
    std::optional<platform::HealthStore::QueryId> sampleQuery() const;

    // The energy in whole kilocalories of a step count: ceil(n^1.0328 / e^4), 0 for n <= 0.
    static float kcalForSteps(double steps);
    // Back to the first state (tests and a fresh phone).
    void reset();

    VNHealthKitStorage() = default;

private:
    struct Window {
        double start = 0, end = 0;
        std::string startText, yesterdayText;
    };
    // What the counting needs to know of the phone, read on the caller's thread.
    struct Facts {
        double systemVersion = 0;
        std::string bundleIdentifier;
    };
    struct History {
        std::uint64_t id = 0;
        std::string today;
        std::string mobileNo;
        long days = 0;
        nlohmann::json records = nlohmann::json::array();
        bool waitEnded = false;  // the wait is over; late counts are still kept
        bool sending = false;
        bool saveScheduled = false;
    };

    void showAccessAlert(const std::string& message, bool withCancel);
    static Facts currentFacts();
    Window todayWindow() const;
    void startObserver(std::uint64_t generation, platform::HealthStore* store, const Window& w, const Facts& facts,
                       const StepsBlock& block);
    void observerChanged(std::uint64_t generation, platform::HealthStore* store, const Window& w, const Facts& facts,
                         const StepsBlock& block, const platform::HealthStore::Error& error);
    void deliverReading(std::uint64_t generation, std::uint64_t sequence, const StepsBlock& block, std::int32_t steps,
                        float kcal, const Window& w, const VNStepErrorOpt& error);
    void countWindow(platform::HealthStore* store, double start, double end, const Facts& facts, CountBlock block);
    // Sends the statistics query (the types are made; mutex_ may be held).
    static void queryCount(platform::HealthStore& store, double start, double end, const Facts& facts,
                           CountBlock block);
    void decideHistoryUpload();
    void appendHistoryRecord(std::uint64_t id, const nlohmann::json& record);
    void saveHistory(std::uint64_t id);
    void historyWaitEnded(std::uint64_t id);
    void sendHistory(std::uint64_t id);
    bool historyStillMine(const History& h) const;

    mutable std::mutex mutex_;
    platform::HealthStore* healthStore_ = nullptr;
    std::optional<std::string> sampleType_, quantityType_;
    std::optional<platform::HealthStore::QueryId> observerQuery_, statisticsQuery_, sampleQuery_;
    // The getUserStepsWithBlock calls, in call order: each replaces the one
    // before, and only the newest observer's readings count.
    NewestRequest observers_;
    // Numbers the readings in the order their counts were taken; the last one handed to a block.
    std::uint64_t readingSequence_ = 0;
    std::uint64_t deliveredReading_ = 0;
    platform::TaskId midnightTask_ = 0;

    // Main loop only.
    std::optional<History> history_;
    std::uint64_t historyGeneration_ = 0;
};

// The health store's helper for the newest sample of a type (the samples,
// newest end first, or the error).
namespace AAPLExtensions {
void aapl_mostRecentQuantitySampleOfTypepredicatecompletion(
    platform::HealthStore& store, const std::string& quantityType, const platform::HealthStore::Predicate& predicate,
    std::function<void(const std::vector<platform::HealthStore::Sample>&, const VNStepErrorOpt&)> completion);
}  // namespace AAPLExtensions

}  // namespace strido
