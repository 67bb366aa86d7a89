/*
 * Holds the status in one process-wide atomic that any thread may read or set.
 */
#include "platform/Reachability.h"

#include <atomic>

#include "platform/NotificationCenter.h"

namespace platform {
namespace {
std::atomic<int> gStatus{static_cast<int>(Reachability::Status::ViaWiFi)};
}  // namespace

Reachability::Status Reachability::status() { return static_cast<Status>(gStatus.load(std::memory_order_acquire)); }

void Reachability::setStatus(Status status) {
    const int value = static_cast<int>(status);
    if (gStatus.exchange(value, std::memory_order_acq_rel) == value) return;
    // exchange posts only when the old value differed, so setting ViaWiFi while already on ViaWiFi
    // posts nothing.
    NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, {{"status", value}});
}

void Reachability::reset() { gStatus.store(static_cast<int>(Status::ViaWiFi), std::memory_order_release); }

}  // namespace platform
