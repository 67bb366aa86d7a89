/*
 * Keeps one process-wide reachability status and passes the platform monitor's changes to a single
 * installed handler on the main loop. checkNetworkingStatus stores the handler, takes the
 * monitor's current status and registers one notification observer keyed on this object. Each
 * notification maps the platform status and goes through setReachabilityStatus, which updates the
 * status under the mutex and posts the handler with a copied value. stopMonitoring drops the
 * handler and removes the observer. The mutex guards the status, the flag and the handler, and
 * handlers run outside it.
 */
#include "core/service/NetworkUtils.h"

#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"

namespace strido {

namespace {

NetworkUtils::Status statusOf(platform::Reachability::Status status) {
    switch (status) {
    case platform::Reachability::Status::NotReachable: return NetworkUtils::kNotReachable;
    case platform::Reachability::Status::ViaWWAN: return NetworkUtils::kViaWWAN;
    case platform::Reachability::Status::ViaWiFi: return NetworkUtils::kViaWiFi;
    }
    // A platform value outside the three cases maps to kUnknown, which setReachabilityStatus does
    // not store.
    return NetworkUtils::kUnknown;
}

}  // namespace

NetworkUtils& NetworkUtils::shareInstance() {
    // Allocated on first call and never deleted, so the `this` captured by the observer stays
    // valid for the life of the process.
    static NetworkUtils* instance = new NetworkUtils();
    return *instance;
}

void NetworkUtils::checkNetworkingStatus(std::function<void(int)> block) {
    // An empty block is a stop request, not a handler.
    if (!block) return stopMonitoring();
    {
        // The monitor knows the status from the start; the block hears of changes.
        std::lock_guard<std::mutex> lock(mu_);
        handler_ = std::move(block);
        monitoring_ = true;
        status_ = statusOf(platform::Reachability::status());
    }
    // One observer, however often monitoring is started.
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(static_cast<const void*>(this));
    center.addObserver(static_cast<const void*>(this), platform::kReachabilityChangedNotification,
                       [this](const platform::Notification&) {
                           setReachabilityStatus(statusOf(platform::Reachability::status()));
                       });
}

void NetworkUtils::stopMonitoring() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        handler_ = nullptr;
        // The handler is dropped even when monitoring was off; the observer is removed only when
        // it was on.
        if (!monitoring_) return;
        monitoring_ = false;
    }
    // Removed outside the lock, after the flag is cleared.
    platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

void NetworkUtils::setReachabilityStatus(Status status) {
    std::function<void(int)> handler;
    int value;
    {
        std::lock_guard<std::mutex> lock(mu_);
        // An unknown status still calls the handler, with the previous value: status 2, then
        // kUnknown, delivers 2 again.
        if (status != kUnknown) status_ = status;
        value = status_;
        // The handler and the value are copied under the lock, so the posted call uses this
        // snapshot even if stopMonitoring runs before it executes.
        handler = handler_;
    }
    if (handler) platform::dispatchMain([handler, value] { handler(value); });
}

int NetworkUtils::currentStatus() const {
    // The mutex is mutable so this const reader can lock it.
    std::lock_guard<std::mutex> lock(mu_);
    return status_;
}

}  // namespace strido
