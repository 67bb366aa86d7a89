#pragma once
// Stand-in for the health store, for the step count only: availability, read
// authorisation, an observer query, statistics (cumulative sum) and sample
// queries over a window. Scripts set the samples on the virtual clock.
// Every handler runs on the worker queue, as the phone runs them on the
// store's own queues.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/kits/KitScript.h"

namespace platform {

class HealthStore {
public:
    struct Sample {
        double value = 0;  // steps
        double start = 0;  // seconds since 1970
        double end = 0;
        bool userEntered = false;  // typed in by hand, not counted by the phone
        bool operator==(const Sample&) const = default;
    };

    // Which samples a query sees: by default those overlapping [start, end);
    // StrictStartDate keeps only samples starting inside the window,
    // StrictEndDate only samples ending inside it.
    struct Predicate {
        enum Option : unsigned { None = 0, StrictStartDate = 1, StrictEndDate = 2 };
        double start = 0;
        double end = 0;
        unsigned options = None;
        bool matches(const Sample& sample) const;
    };

    enum class Authorization { NotDetermined, Denied, Authorized };
    using QueryId = std::uint64_t;
    using Error = std::optional<std::string>;
    using ObserverHandler = std::function<void(QueryId, const Error&)>;

    static HealthStore& shared();

    bool isHealthDataAvailable() const;
    Authorization authorizationStatus() const;
    // Asks to read the step count; the completion gets (success, error) on the worker queue.
    void requestAuthorization(std::function<void(bool success, const Error& error)> completion);

    // The update handler runs once when the query starts and again after
    // every change of the samples, until stopQuery.
    QueryId executeObserverQuery(ObserverHandler updateHandler);
    // After the stop no update handler of the query starts, and one running
    // on another thread has finished.
    void stopQuery(QueryId id);
    // Sum of the matching samples; those entered by hand are left out when asked.
    void executeStatisticsQuery(const Predicate& predicate, bool excludeUserEntered,
                                std::function<void(std::optional<double> sum, const Error&)> completion);
    // The matching samples in order of start (limit 0: all of them).
    void executeSampleQuery(const Predicate& predicate, std::size_t limit,
                            std::function<void(const std::vector<Sample>&, const Error&)> completion);
    // The same in a chosen order: by start, or by end with the newest first.
    enum class SortOrder { StartAscending, EndDescending };
    void executeSampleQuery(const Predicate& predicate, std::size_t limit, SortOrder order,
                            std::function<void(const std::vector<Sample>&, const Error&)> completion);

    // ---- script (tests and the simulator) --------------------------------
    void setHealthDataAvailable(bool available);
    // The user's answer to the next authorisation request (granted at first).
    void setAuthorizationAnswer(bool grant);
    // Every query fails with this error until cleared with nullopt.
    void setQueryError(const Error& error);
    void addSample(const Sample& sample);
    // Adds many samples with one change (observers hear of it once).
    void addSamples(const std::vector<Sample>& samples);
    // Replaces the samples within [dayStart, dayStart + 86400) by these.
    void setSamplesForDay(double dayStart, const std::vector<Sample>& samples);
    void clearSamples();
    std::vector<Sample> samples() const;
    std::size_t runningObserverCount() const;
    // Keeps the answers of statistics and sample queries back (each taken
    // when its query is made) until they are released one by one, so a test
    // can let them arrive in any order.
    void holdAnswers(bool hold);
    // Answers held so far (a released one keeps its index).
    std::size_t heldAnswerCount() const;
    // Sends the held answer at the index (in the order the queries were made) on its way.
    void releaseHeldAnswer(std::size_t index);
    const CallLog& log() const { return log_; }
    void reset();

private:
    void samplesChanged();
    void fireObserver(QueryId id, const ObserverHandler& handler, const Error& error);
    void answer(std::function<void()> task);
    std::vector<Sample> visibleMatches(const Predicate& predicate) const;
    void indexSamples() const;  // under mutex_

    mutable std::mutex mutex_;
    bool available_ = true;
    bool grant_ = true;
    Authorization authorization_ = Authorization::NotDetermined;
    Error queryError_;
    std::vector<Sample> samples_;
    // The samples by start, rebuilt after a change, so a query over one day
    // of a long history looks at that day only.
    mutable std::vector<Sample> byStart_;
    mutable double longestSample_ = 0;
    mutable bool indexed_ = true;
    std::map<QueryId, ObserverHandler> observers_;
    // Update handlers running now (query, thread); a stop waits for them.
    std::vector<std::pair<QueryId, std::thread::id>> runningHandlers_;
    std::condition_variable handlerEnded_;
    QueryId nextQuery_ = 1;
    bool holdAnswers_ = false;
    std::vector<std::function<void()>> held_;  // nullptr once released
    CallLog log_;
};

}  // namespace platform
