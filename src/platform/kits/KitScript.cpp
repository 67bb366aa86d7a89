/*
 * Thread-safe call log: each method takes the log's mutex and readers get copies, so tests can
 * read while kits record from other threads.
 */
#include "platform/kits/KitScript.h"

namespace platform {

void CallLog::record(std::string name, nlohmann::json args) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({std::move(name), std::move(args)});
}

std::vector<KitCall> CallLog::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

// Names only, in recording order.
std::vector<std::string> CallLog::names() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& call : calls_) out.push_back(call.name);
    return out;
}

void CallLog::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

}  // namespace platform
