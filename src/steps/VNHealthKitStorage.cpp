#include "steps/VNHealthKitStorage.h"

#include <cmath>
#include <limits>

#include "core/service/VNAccountService.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/store/VNUserModel.h"
#include "core/util/NSDateUtils.h"
#include "core/util/NSStringWrapper.h"
#include "core/util/StringUtils.h"
#include "core/widgets/ShellNotifications.h"
#include "platform/Device.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerQueue.h"
#include "steps/LocalDays.h"
#include "steps/StepsTexts.h"
#include "steps/VNHomeService.h"

namespace strido {

using platform::HealthStore;
using namespace stepstexts;

namespace {

constexpr double kEnergyExponent = 1.0328;
constexpr double kEnergyDivisor = 54.598150033144236;  // e^4
// Saves of a growing past-day collection are gathered this long.
constexpr double kHistorySaveDelay = 0.1;

double systemVersion() { return platform::Device::current().systemVersionNumber(); }

VNStepErrorOpt healthError(const HealthStore::Error& error) {
    if (!error) return std::nullopt;
    return VNStepError{VNHealthKitStorage::kHealthErrorDomain, 0, *error};
}

// The app's own errors, in its own domain (the build's identifier).
VNStepError tooOldError(const std::string& domain) { return VNStepError{domain, 0, kSystemTooOld}; }
// Read access was not asked for yet: there is no health store to ask.
VNStepError noStoreError(const std::string& domain) { return VNStepError{domain, 1, "no health store yet"}; }

bool onMainThread() { return platform::RunLoop::main().isMainThread(); }

}  // namespace

VNHealthKitStorage& VNHealthKitStorage::shareInstance() {
    // Made on first use and kept for the whole run.
    static std::shared_ptr<VNHealthKitStorage> instance = std::make_shared<VNHealthKitStorage>();
    return *instance;
}

float VNHealthKitStorage::kcalForSteps(double steps) {
    if (!(steps > 0)) return 0;
    return static_cast<float>(std::ceil(std::exp(std::log(steps) * kEnergyExponent) / kEnergyDivisor));
}

// ---- read access ----------------------------------------------------------------------------------

void VNHealthKitStorage::showAccessAlert(const std::string& message, bool withCancel) {
    auto show = [message, withCancel] {
        auto& self = shareInstance();
        auto alert = ui::AlertController::make(kStepSwitchTitle, message);
        alert->addAction(ui::AlertAction::make(kButtonOK, ui::AlertActionStyle::Cancel));
        if (withCancel) alert->addAction(ui::AlertAction::make(kCancel, ui::AlertActionStyle::Default));
        alert->setDelegate(self.weak_from_this());
        alert->show();
    };
    if (onMainThread())
        show();
    else
        platform::dispatchMain(show);
}

void VNHealthKitStorage::getPermissions() {
    if (systemVersion() < 8.0 || !HealthStore::shared().isHealthDataAvailable()) return;
    if (platform::UserDefaults::standard().boolForKey(kDefaultsSetReadAccess)) {
        getStepReadAccess();
        return;
    }
    showAccessAlert(kStepSwitchMessage, true);
}

void VNHealthKitStorage::alertViewclickedButtonAtIndex(ui::AlertController& alert, int buttonIndex) {
    (void)alert;
    if (buttonIndex == 0) {
        getStepReadAccess();
        return;
    }
    // How to switch reading on in the health application; nobody listens to this one.
    auto how = ui::AlertController::make(kStepSwitchTitle, kStepSwitchPath);
    how->addAction(ui::AlertAction::make(kButtonOK, ui::AlertActionStyle::Cancel));
    how->show();
}

void VNHealthKitStorage::getStepReadAccess() {
    HealthStore* store;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!healthStore_) healthStore_ = &HealthStore::shared();
        store = healthStore_;
    }
    store->requestAuthorization([](bool success, const HealthStore::Error&) {
        // Written straight to the store (no flush), on the main loop.
        platform::dispatchMain([success] { platform::UserDefaults::standard().setBool(kDefaultsSetReadAccess, success); });
    });
}

std::set<std::string> VNHealthKitStorage::dataTypesRead() const { return {kStepCountType}; }

std::set<std::string> VNHealthKitStorage::dataTypesToWrite() const {
    return {"HKQuantityTypeIdentifierHeight", "HKQuantityTypeIdentifierBodyTemperature",
            "HKQuantityTypeIdentifierBodyMass", "HKQuantityTypeIdentifierActiveEnergyBurned"};
}

// ---- today -----------------------------------------------------------------------------------------

std::string VNHealthKitStorage::stringFormDate(double date) const {
    LocalDays days;
    return days.dateText(days.addDays(date, -1));
}

VNHealthKitStorage::Facts VNHealthKitStorage::currentFacts() {
    const auto& device = platform::Device::current();
    return Facts{device.systemVersionNumber(), device.bundleIdentifier};
}

VNHealthKitStorage::Window VNHealthKitStorage::todayWindow() const {
    const double now = platform::RunLoop::main().wallTime();
    LocalDays days;
    Window w;
    w.start = days.startOfDay(now);
    w.end = days.addDays(now, 1);
    w.startText = NSDateUtils::stringFromDateformatter(now, "yyyy-MM-dd");
    w.yesterdayText = days.dateText(days.addDays(w.start, -1));
    return w;
}

void VNHealthKitStorage::getUserStepsWithBlock(StepsBlock block) {
    if (!HealthStore::shared().isHealthDataAvailable()) {
        showAccessAlert(kStepSwitchPath, false);
        return;
    }
    // Which call is the latest, its day and the phone's facts are settled
    // here, in the order the calls are made; the worker only sets it up.
    const Window w = todayWindow();
    const Facts facts = currentFacts();
    std::uint64_t generation;
    HealthStore* store;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!sampleType_) sampleType_ = kStepCountType;
        generation = observers_.replace();
        if (midnightTask_) platform::RunLoop::main().cancel(midnightTask_);
        midnightTask_ = 0;
        store = healthStore_;
    }
    if (!store) {
        // No read access asked for yet: nothing to observe; the block hears so once.
        std::uint64_t sequence;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            sequence = ++readingSequence_;
        }
        deliverReading(generation, sequence, block, 0, 0, w, noStoreError(facts.bundleIdentifier));
        return;
    }
    // The day ends at the next local midnight: the observer then starts over
    // on the new day, so a phone left open overnight counts it.
    const double untilMidnight = std::max(0.0, w.end - platform::RunLoop::main().wallTime());
    const platform::TaskId midnight = platform::RunLoop::main().postDelayed(untilMidnight, [generation, block] {
        auto& self = shareInstance();
        {
            std::lock_guard<std::mutex> lock(self.mutex_);
            if (!self.observers_.isNewest(generation)) return;
            self.midnightTask_ = 0;
        }
        self.getUserStepsWithBlock(block);
    });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (observers_.isNewest(generation)) midnightTask_ = midnight;
    }
    platform::WorkerQueue::global().async([generation, store, w, facts, block = std::move(block)] {
        shareInstance().startObserver(generation, store, w, facts, block);
    });
}

void VNHealthKitStorage::startObserver(std::uint64_t generation, HealthStore* store, const Window& w, const Facts& facts,
                                       const StepsBlock& block) {
    std::optional<HealthStore::QueryId> previous;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!observers_.isNewest(generation)) return;  // a later call has replaced this one
        previous = std::exchange(observerQuery_, std::nullopt);
    }
    // Stopped outside the lock: a stop waits for a handler still running.
    if (previous) store->stopQuery(*previous);
    const auto id = store->executeObserverQuery(
        [generation, store, w, facts, block](HealthStore::QueryId, const HealthStore::Error& error) {
            shareInstance().observerChanged(generation, store, w, facts, block, error);
        });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (observers_.isNewest(generation)) {
            observerQuery_ = id;
            return;
        }
    }
    // A later call came while this one was being set up.
    store->stopQuery(id);
}

void VNHealthKitStorage::observerChanged(std::uint64_t generation, HealthStore* store, const Window& w,
                                         const Facts& facts, const StepsBlock& block, const HealthStore::Error& error) {
    std::uint64_t sequence;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!observers_.isNewest(generation)) return;  // replaced: nothing more reaches its block
        if (!quantityType_) quantityType_ = kStepCountType;
        // The reading's number is taken with its count, under the lock, so the
        // numbers follow the order in which the counts were taken.
        sequence = ++readingSequence_;
        if (!error && facts.systemVersion >= 8.0) {
            queryCount(*store, w.start, w.end, facts,
                       [generation, sequence, w, block](std::int32_t steps, float kcal, const VNStepErrorOpt& e) {
                           shareInstance().deliverReading(generation, sequence, block, steps, kcal, w, e);
                       });
            return;
        }
    }
    deliverReading(generation, sequence, block, 0, 0, w,
                   error ? healthError(error) : VNStepErrorOpt(tooOldError(facts.bundleIdentifier)));
}

void VNHealthKitStorage::deliverReading(std::uint64_t generation, std::uint64_t sequence, const StepsBlock& block,
                                        std::int32_t steps, float kcal, const Window& w, const VNStepErrorOpt& error) {
    platform::dispatchMain([generation, sequence, block, steps, kcal, w, error] {
        auto& self = shareInstance();
        {
            std::lock_guard<std::mutex> lock(self.mutex_);
            // Only the latest observer's readings, and never an older count after a newer one.
            if (!self.observers_.isNewest(generation) || sequence <= self.deliveredReading_) return;
            self.deliveredReading_ = sequence;
        }
        block(steps, kcal, w.startText, w.yesterdayText, error);
    });
}

void VNHealthKitStorage::getUserDeviceStepsWithBlock(StepsBlock block) {
    const Facts facts = currentFacts();
    if (facts.systemVersion < 8.0) {
        block(0, 0, "", "", tooOldError(facts.bundleIdentifier));
        return;
    }
    // A reading of its own, on the store itself.
    const Window w = todayWindow();
    countWindow(&HealthStore::shared(), w.start, w.end, facts,
                [w, block](std::int32_t steps, float kcal, const VNStepErrorOpt& e) {
                    if (e)
                        block(0, 0, "", "", e);
                    else
                        block(steps, kcal, w.startText, w.yesterdayText, std::nullopt);
                });
}

void VNHealthKitStorage::getStepCountWithStartDateendDateblock(double startDate, double endDate, CountBlock block) {
    HealthStore* store;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        store = healthStore_;
    }
    countWindow(store, startDate, endDate, currentFacts(), std::move(block));
}

void VNHealthKitStorage::countWindow(HealthStore* store, double start, double end, const Facts& facts,
                                     CountBlock block) {
    if (facts.systemVersion < 8.0) {
        block(0, 0, tooOldError(facts.bundleIdentifier));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!quantityType_) quantityType_ = kStepCountType;
        if (!sampleType_) sampleType_ = kStepCountType;
    }
    if (!store) {
        block(0, 0, noStoreError(facts.bundleIdentifier));  // nothing to ask yet
        return;
    }
    queryCount(*store, start, end, facts, std::move(block));
}

void VNHealthKitStorage::queryCount(HealthStore& store, double start, double end, const Facts& facts,
                                    CountBlock block) {
    // Samples that start inside the window; those the user typed in by hand
    // are left out by the query itself (from system 8.2 on, as the phone can).
    const HealthStore::Predicate predicate{start, end, HealthStore::Predicate::StrictStartDate};
    const bool leaveOutHandEntered = facts.systemVersion >= 8.2;
    store.executeStatisticsQuery(predicate, leaveOutHandEntered,
                                 [block](std::optional<double> sum, const HealthStore::Error& error) {
                                     if (error || !sum) {
                                         block(0, 0, healthError(error));
                                         return;
                                     }
                                     const double d = std::max(0.0, *sum);
                                     const double capped = std::min(d, double(std::numeric_limits<std::int32_t>::max()));
                                     block(static_cast<std::int32_t>(capped), kcalForSteps(d), std::nullopt);
                                 });
}

// ---- past days -----------------------------------------------------------------------------------

bool VNHealthKitStorage::isCollectingHistory() const { return history_ && !history_->waitEnded; }

std::size_t VNHealthKitStorage::collectedHistoryRecords() const { return history_ ? history_->records.size() : 0; }

bool VNHealthKitStorage::historyStillMine(const History& h) const {
    // Records belong to the user they were made for: a logout or another login drops them.
    const auto& record = VNUserModel::shareInstance();
    return record.isLogined() && record.mobileNo().value_or("") == h.mobileNo;
}

void VNHealthKitStorage::uploadHistoryStepData() {
    if (!onMainThread()) {
        platform::dispatchMain([] { shareInstance().decideHistoryUpload(); });
        return;
    }
    decideHistoryUpload();
}

void VNHealthKitStorage::decideHistoryUpload() {
    auto& record = VNUserModel::shareInstance();
    if (!record.isLogined()) return;
    // One collection at a time: a request while one runs (or its report is
    // on its way) joins it, so no day goes out twice.
    if (history_ && !history_->waitEnded) return;
    LocalDays calendar;
    const std::string today = calendar.dateText(platform::RunLoop::main().wallTime());
    const auto last = record.lastUploadStepDate();
    if (!last || StringUtils::isNullOrEmpty(*last) || !LocalDays::dayNumber(*last)) {
        // A new user (or a date nobody can read) starts reporting from today.
        record.setLastUploadStepDate(today);
        return;
    }
    if (*last == today) return;
    const auto days = LocalDays::daysBetween(*last, today);
    if (!days || *days < 1) return;
    const auto stored = VNSaveDataUtils::getDataFromUserDefaultsForKey(kHistoryStepDataKey);
    if (!stored) {
        VNSaveDataUtils::removeUserDefaultsForKey(kHistoryStepDataKey);
        getHistoryStepDatatimeDiffcurrDate(*last, *days, today);
        return;
    }
    if (stored->is_array() && static_cast<long>(stored->size()) == *days) {
        // Every day is already collected (an earlier report failed): send it as it is.
        History h;
        h.id = ++historyGeneration_;
        h.today = today;
        h.mobileNo = record.mobileNo().value_or("");
        h.days = *days;
        h.records = *stored;
        history_ = std::move(h);
        sendHistory(history_->id);
        return;
    }
    getHistoryStepDatatimeDiffcurrDate(*last, *days, today);
}

void VNHealthKitStorage::getHistoryStepDatatimeDiffcurrDate(const std::string& lastUploadDay, long days,
                                                            const std::string& today) {
    if (!onMainThread()) {
        platform::dispatchMain([lastUploadDay, days, today] {
            shareInstance().getHistoryStepDatatimeDiffcurrDate(lastUploadDay, days, today);
        });
        return;
    }
    if (history_ && !history_->waitEnded) return;
    if (days < 1) return;
    LocalDays calendar;
    const auto first = calendar.dateFromText(lastUploadDay);
    if (!first) return;
    const auto mobile = VNUserModel::shareInstance().mobileNo();
    History h;
    h.id = ++historyGeneration_;
    h.today = today;
    h.mobileNo = mobile.value_or("");
    h.days = days;
    history_ = std::move(h);
    const std::uint64_t id = history_->id;

    // Each past day is its own window, from its local midnight to the next,
    // dated with its own local date.
    // The store and the phone's facts as they are now, on the main loop; the
    // workers only send the counts.
    HealthStore* store;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        store = healthStore_;
    }
    const Facts facts = currentFacts();
    auto group = platform::DispatchGroup::create();
    double start = *first;
    const long firstDay = *LocalDays::dayNumber(lastUploadDay);
    for (long i = 0; i < days; ++i) {
        const double end = calendar.nextMidnight(start);
        const std::string date = LocalDays::textOfDayNumber(firstDay + i);
        group->async(platform::WorkerQueue::global(), [store, facts, start, end, date, mobile, id] {
            shareInstance().countWindow(
                store, start, end, facts, [date, mobile, id](std::int32_t steps, float kcal, const VNStepErrorOpt& error) {
                    if (error) return;  // a day that cannot be counted adds nothing
                    auto record = VNHomeService::stepRecord(steps, date, kcal, mobile);
                    platform::dispatchMain([id, record = std::move(record)] {
                        shareInstance().appendHistoryRecord(id, record);
                    });
                });
        });
        start = end;
    }
    // The counts were asked for; their answers get a fixed time to arrive.
    group->notify([id] {
        platform::RunLoop::main().postDelayed(kHistoryWaitSeconds, [id] { shareInstance().historyWaitEnded(id); });
    });
}

void VNHealthKitStorage::appendHistoryRecord(std::uint64_t id, const nlohmann::json& record) {
    if (!history_ || history_->id != id || history_->sending) return;
    if (!historyStillMine(*history_)) {
        history_.reset();
        return;
    }
    history_->records.push_back(record);
    if (static_cast<long>(history_->records.size()) == history_->days) {
        saveHistory(id);
        return;
    }
    // The growing list is kept as it grows, a few records at a time.
    if (!history_->saveScheduled) {
        history_->saveScheduled = true;
        platform::RunLoop::main().postDelayed(kHistorySaveDelay, [id] { shareInstance().saveHistory(id); });
    }
}

void VNHealthKitStorage::saveHistory(std::uint64_t id) {
    if (!history_ || history_->id != id) return;
    history_->saveScheduled = false;
    if (!historyStillMine(*history_)) {
        history_.reset();
        return;
    }
    VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(history_->records, kHistoryStepDataKey);
}

void VNHealthKitStorage::historyWaitEnded(std::uint64_t id) {
    if (!history_ || history_->id != id || history_->sending) return;
    if (!historyStillMine(*history_)) {
        history_.reset();
        return;
    }
    if (history_->saveScheduled) saveHistory(id);
    if (static_cast<long>(history_->records.size()) == history_->days) {
        sendHistory(id);
        return;
    }
    // Some days did not answer: nothing goes out; counts still on their way
    // are kept, and the next request sends a complete list at once.
    history_->waitEnded = true;
}

void VNHealthKitStorage::sendHistory(std::uint64_t id) {
    if (!history_ || history_->id != id) return;
    history_->sending = true;
    const std::string today = history_->today;
    VNAccountService::uploadUserStepsInfocallback(history_->records, [id, today](const VNResponse& response) {
        auto& self = shareInstance();
        const bool mine = self.history_ && self.history_->id == id;
        if (mine && response.isSuccess && self.historyStillMine(*self.history_)) {
            VNSaveDataUtils::removeUserDefaultsForKey(kHistoryStepDataKey);
            // The day the collection was decided on: a day that began while
            // the report was on its way is still to come.
            VNUserModel::shareInstance().setLastUploadStepDate(today);
        }
        if (mine) self.history_.reset();
    });
}

// ---- what the storage holds -----------------------------------------------------------------------

HealthStore* VNHealthKitStorage::healthStore() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return healthStore_;
}

std::optional<std::string> VNHealthKitStorage::sampleType() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sampleType_;
}

std::optional<std::string> VNHealthKitStorage::quantityType() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return quantityType_;
}

std::optional<HealthStore::QueryId> VNHealthKitStorage::observerQuery() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return observerQuery_;
}

std::optional<HealthStore::QueryId> VNHealthKitStorage::statisticsQuery() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return statisticsQuery_;
}

std::optional<HealthStore::QueryId> VNHealthKitStorage::sampleQuery() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sampleQuery_;
}

void VNHealthKitStorage::reset() {
    HealthStore* store;
    std::optional<HealthStore::QueryId> running;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        store = healthStore_;
        running = observerQuery_;
        observers_.dropAll();  // nothing of the running observer reaches its block from now on
    }
    // Stopped outside the lock: a stop waits for a handler still running.
    if (store && running) store->stopQuery(*running);
    std::lock_guard<std::mutex> lock(mutex_);
    healthStore_ = nullptr;
    sampleType_.reset();
    quantityType_.reset();
    observerQuery_.reset();
    statisticsQuery_.reset();
    sampleQuery_.reset();
    if (midnightTask_) platform::RunLoop::main().cancel(midnightTask_);
    midnightTask_ = 0;
    history_.reset();
}

namespace AAPLExtensions {

void aapl_mostRecentQuantitySampleOfTypepredicatecompletion(
    HealthStore& store, const std::string& quantityType, const HealthStore::Predicate& predicate,
    std::function<void(const std::vector<HealthStore::Sample>&, const VNStepErrorOpt&)> completion) {
    (void)quantityType;  // the stand-in keeps step counts only
    store.executeSampleQuery(predicate, 0, HealthStore::SortOrder::EndDescending,
                             [completion](const std::vector<HealthStore::Sample>& samples, const HealthStore::Error& e) {
                                 if (!completion) return;
                                 if (e)
                                     completion({}, healthError(e));
                                 else
                                     completion(samples, std::nullopt);
                             });
}

}  // namespace AAPLExtensions

}  // namespace strido
