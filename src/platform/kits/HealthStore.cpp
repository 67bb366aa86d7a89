/*
 * Holds step samples in memory and answers authorization, observer, statistics and sample queries
 * over them, with every reply running on the global worker queue. One mutex guards all state. Each
 * call copies what it needs under the lock and runs handlers after releasing it, so a handler may
 * call back in. Changing the samples marks the start-ordered index stale and fires each registered
 * observer once. Statistics and sample answers pass through answer(), which can hold them for a
 * test to release in any order; observer updates and authorization replies are never held.
 */
#include "platform/kits/HealthStore.h"

#include <algorithm>

#include "platform/WorkerQueue.h"

namespace platform {

namespace {

void onWorker(Task task) { WorkerQueue::global().async(std::move(task)); }

}  // namespace

// With both flags set, a sample must start in [start, end) and end in (start, end]. Example,
// window [100, 200) and a sample from 90 to 150: the default overlap test matches it,
// StrictStartDate rejects it since 90 < 100, and StrictEndDate keeps it since 150 lies in (100,
// 200].
bool HealthStore::Predicate::matches(const Sample& sample) const {
    if (options & StrictStartDate) {
        if (sample.start < start || sample.start >= end) return false;
    }
    if (options & StrictEndDate) {
        if (sample.end <= start || sample.end > end) return false;
    }
    // With neither flag this is a plain overlap test, so a sample that ends exactly at start is
    // left out.
    if (!(options & (StrictStartDate | StrictEndDate))) return sample.end > start && sample.start < end;
    return true;
}

HealthStore& HealthStore::shared() {
    static HealthStore store;
    return store;
}

bool HealthStore::isHealthDataAvailable() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return available_;
}

HealthStore::Authorization HealthStore::authorizationStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return authorization_;
}

void HealthStore::requestAuthorization(std::function<void(bool, const Error&)> completion) {
    log_.record("requestAuthorization");
    bool success = false;
    Error error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!available_) {
            error = "Health data is not available on this device";
        } else {
            // Each request applies the current scripted answer; an unavailable device keeps the
            // old status and fails with an error.
            authorization_ = grant_ ? Authorization::Authorized : Authorization::Denied;
            success = grant_;
        }
    }
    if (completion) onWorker([completion, success, error] { completion(success, error); });
}

HealthStore::QueryId HealthStore::executeObserverQuery(ObserverHandler updateHandler) {
    QueryId id;
    Error error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id = nextQuery_++;
        observers_[id] = updateHandler;
        error = queryError_;
    }
    log_.record("executeObserverQuery", id);
    // The first update goes out at once, carrying the query error current at registration.
    fireObserver(id, updateHandler, error);
    return id;
}

void HealthStore::stopQuery(QueryId id) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Erased before waiting, so updates already queued for this id return at their lookup
        // instead of running.
        observers_.erase(id);
        // A handler of the query already under way on another thread finishes
        // first (one stopping its own query from inside goes on).
        const auto me = std::this_thread::get_id();
        handlerEnded_.wait(lock, [&] {
            return std::none_of(runningHandlers_.begin(), runningHandlers_.end(),
                                [&](const auto& r) { return r.first == id && r.second != me; });
        });
    }
    log_.record("stopQuery", id);
}

void HealthStore::indexSamples() const {
    // Callers hold mutex_, which is what lets this const method write the mutable index members;
    // it rebuilds at most once per change of the samples.
    if (indexed_) return;
    byStart_ = samples_;
    std::stable_sort(byStart_.begin(), byStart_.end(), [](const Sample& a, const Sample& b) { return a.start < b.start; });
    longestSample_ = 0;
    for (const auto& s : byStart_) longestSample_ = std::max(longestSample_, s.end - s.start);
    indexed_ = true;
}

std::vector<HealthStore::Sample> HealthStore::visibleMatches(const Predicate& predicate) const {
    // A store the user has not let us read looks empty, as on the phone.
    std::vector<Sample> out;
    if (authorization_ != Authorization::Authorized) return out;
    indexSamples();
    // No sample that starts before (window start - longest sample) can reach the window.
    const double from = predicate.start - longestSample_;
    // Finds the first sample starting at or after from. Example: a longest sample of 3600 and a
    // window start of 10000 give from 6400, so nothing starting before 6400 is looked at.
    auto it = std::lower_bound(byStart_.begin(), byStart_.end(), from,
                               [](const Sample& s, double t) { return s.start < t; });
    // Stops at the first sample starting after the window end; the samples before it still go
    // through the predicate.
    for (; it != byStart_.end() && it->start <= predicate.end; ++it)
        if (predicate.matches(*it)) out.push_back(*it);
    return out;
}

void HealthStore::executeStatisticsQuery(const Predicate& predicate, bool excludeUserEntered,
                                         std::function<void(std::optional<double>, const Error&)> completion) {
    log_.record("executeStatisticsQuery", {{"start", predicate.start}, {"end", predicate.end},
                                           {"options", predicate.options}, {"excludeUserEntered", excludeUserEntered}});
    std::optional<double> sum;
    Error error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A scripted error wins: the sum stays empty instead of 0.
        error = queryError_;
        if (!error) {
            double total = 0;
            // No matching sample gives a sum of 0, not an empty optional.
            for (const auto& sample : visibleMatches(predicate))
                if (!(excludeUserEntered && sample.userEntered)) total += sample.value;
            sum = total;
        }
    }
    // Sum and error are captured by value, so a held answer reflects the samples at query time.
    if (completion) answer([completion, sum, error] { completion(sum, error); });
}

void HealthStore::executeSampleQuery(const Predicate& predicate, std::size_t limit,
                                     std::function<void(const std::vector<Sample>&, const Error&)> completion) {
    executeSampleQuery(predicate, limit, SortOrder::StartAscending, std::move(completion));
}

void HealthStore::executeSampleQuery(const Predicate& predicate, std::size_t limit, SortOrder order,
                                     std::function<void(const std::vector<Sample>&, const Error&)> completion) {
    log_.record("executeSampleQuery",
                {{"start", predicate.start}, {"end", predicate.end}, {"options", predicate.options}, {"limit", limit}});
    std::vector<Sample> found;
    Error error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        error = queryError_;
        if (!error) found = visibleMatches(predicate);
    }
    if (order == SortOrder::EndDescending)
        std::stable_sort(found.begin(), found.end(), [](const Sample& a, const Sample& b) { return a.end > b.end; });
    // Trimmed after ordering, so EndDescending with limit 1 gives the sample ending last; ties on
    // end keep start order from the stable sort.
    if (limit > 0 && found.size() > limit) found.resize(limit);
    if (completion) answer([completion, found, error] { completion(found, error); });
}

void HealthStore::setHealthDataAvailable(bool available) {
    std::lock_guard<std::mutex> lock(mutex_);
    available_ = available;
}

void HealthStore::setAuthorizationAnswer(bool grant) {
    std::lock_guard<std::mutex> lock(mutex_);
    grant_ = grant;
}

void HealthStore::setQueryError(const Error& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    queryError_ = error;
}

void HealthStore::addSample(const Sample& sample) { addSamples({sample}); }

void HealthStore::addSamples(const std::vector<Sample>& samples) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        samples_.insert(samples_.end(), samples.begin(), samples.end());
        indexed_ = false;
    }
    samplesChanged();
}

void HealthStore::setSamplesForDay(double dayStart, const std::vector<Sample>& samples) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Selected by start only, over 86400 seconds: with dayStart 0, a sample starting at 86399
        // is replaced, one at 86400 is kept, and one starting before 0 that ends inside the day
        // stays.
        std::erase_if(samples_, [&](const Sample& s) { return s.start >= dayStart && s.start < dayStart + 86400; });
        samples_.insert(samples_.end(), samples.begin(), samples.end());
        indexed_ = false;
    }
    samplesChanged();
}

void HealthStore::clearSamples() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        samples_.clear();
        indexed_ = false;
    }
    samplesChanged();
}

std::vector<HealthStore::Sample> HealthStore::samples() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
}

std::size_t HealthStore::runningObserverCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return observers_.size();
}

void HealthStore::answer(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (holdAnswers_) {
            held_.push_back(std::move(task));
            return;
        }
    }
    onWorker(std::move(task));
}

void HealthStore::holdAnswers(bool hold) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Turning the hold off affects only later answers; those already held still wait for
    // releaseHeldAnswer.
    holdAnswers_ = hold;
}

std::size_t HealthStore::heldAnswerCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_.size();
}

void HealthStore::releaseHeldAnswer(std::size_t index) {
    std::function<void()> task;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Out-of-range or already released indexes are ignored, so a second release sends nothing.
        if (index >= held_.size() || !held_[index]) return;
        // Left as nullptr rather than erased, so later indexes keep their place and
        // heldAnswerCount still counts it.
        task = std::exchange(held_[index], nullptr);
    }
    onWorker(std::move(task));
}

void HealthStore::samplesChanged() {
    std::map<QueryId, ObserverHandler> observers;
    Error error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied under the lock so handlers run without it and may start or stop queries
        // meanwhile.
        observers = observers_;
        error = queryError_;
    }
    for (const auto& [id, handler] : observers) fireObserver(id, handler, error);
}

void HealthStore::fireObserver(QueryId id, const ObserverHandler& handler, const Error& error) {
    if (!handler) return;
    onWorker([this, handler, id, error] {
        // A query stopped before its turn came stays quiet; one stopped from
        // now on waits for this call to end.
        const std::pair<QueryId, std::thread::id> me{id, std::this_thread::get_id()};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!observers_.count(id)) return;
            // Stored with the thread id so stopQuery can tell a handler stopping its own query
            // from one it must wait for.
            runningHandlers_.push_back(me);
        }
        handler(id, error);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            runningHandlers_.erase(std::find(runningHandlers_.begin(), runningHandlers_.end(), me));
        }
        handlerEnded_.notify_all();
    });
}

void HealthStore::reset() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        available_ = true;
        grant_ = true;
        authorization_ = Authorization::NotDetermined;
        queryError_.reset();
        samples_.clear();
        byStart_.clear();
        indexed_ = true;
        observers_.clear();
        nextQuery_ = 1;
        holdAnswers_ = false;
        held_.clear();
    }
    log_.clear();
}

}  // namespace platform

