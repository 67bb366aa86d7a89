#pragma once
// Stand-in for the analytics client: start, logging switch, page views and
// named events, all kept in order for tests.

#include <mutex>
#include <string>
#include <vector>

#include "platform/kits/KitScript.h"

namespace platform {

class AnalyticsClient {
public:
    static AnalyticsClient& shared();

    void start(const std::string& appId, const std::string& channelId);
    void setLogEnabled(bool enabled);
    void beginLogPageView(const std::string& title);
    void endLogPageView(const std::string& title);
    void event(const std::string& name);

    // ---- tests ------------------------------------------------------------
    bool isStarted() const;
    bool logEnabled() const;
    // Pages begun and not yet ended, oldest first.
    std::vector<std::string> openPages() const;
    const CallLog& log() const { return log_; }
    void reset();

private:
    mutable std::mutex mutex_;
    bool started_ = false;
    bool logEnabled_ = false;
    std::vector<std::string> openPages_;
    CallLog log_;
};

}  // namespace platform
