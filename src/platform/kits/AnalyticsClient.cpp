/*
 * A process-wide analytics client that records every call, in order, in a call log and keeps the
 * state tests read back: whether it was started, the logging switch, and the page views begun but
 * not yet ended. Each mutator changes its state under the mutex and records the call only after
 * the lock is released. reset clears the state and the log together.
 */
#include "platform/kits/AnalyticsClient.h"

#include <algorithm>

namespace platform {

AnalyticsClient& AnalyticsClient::shared() {
    // A function-local static, built on the first call; C++ makes that first construction
    // thread-safe.
    static AnalyticsClient client;
    return client;
}

void AnalyticsClient::start(const std::string& appId, const std::string& channelId) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        started_ = true;
    }
    log_.record("start", {{"appId", appId}, {"channelId", channelId}});
}

void AnalyticsClient::setLogEnabled(bool enabled) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        logEnabled_ = enabled;
    }
    log_.record("setLogEnabled", enabled);
}

void AnalyticsClient::beginLogPageView(const std::string& title) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        openPages_.push_back(title);
    }
    log_.record("beginLogPageView", title);
}

void AnalyticsClient::endLogPageView(const std::string& title) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find(openPages_.rbegin(), openPages_.rend(), title);
        // Removes only the most recent page with that title: pages [A, B, A] with A ended leave
        // [A, B]; std::next(it).base() turns the reverse iterator into one pointing at that same
        // element. An unknown title leaves the list as is but is still logged.
        if (it != openPages_.rend()) openPages_.erase(std::next(it).base());
    }
    log_.record("endLogPageView", title);
}

// Events keep no state of their own, only the log entry.
void AnalyticsClient::event(const std::string& name) { log_.record("event", name); }

bool AnalyticsClient::isStarted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

bool AnalyticsClient::logEnabled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logEnabled_;
}

std::vector<std::string> AnalyticsClient::openPages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return openPages_;
}

void AnalyticsClient::reset() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        started_ = false;
        logEnabled_ = false;
        openPages_.clear();
    }
    log_.clear();
}

}  // namespace platform
