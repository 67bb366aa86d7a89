/*
 * Holds one process-wide LoadLimits behind a mutex; current() returns a copy, so a reader never
 * sees a set half-written by set().
 */
#include "platform/net/LoadLimits.h"

#include <mutex>

namespace platform::net {
namespace {
std::mutex gMutex;
LoadLimits gLimits;
}  // namespace

LoadLimits LoadLimits::current() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gLimits;
}

void LoadLimits::set(const LoadLimits& limits) {
    std::lock_guard<std::mutex> lock(gMutex);
    gLimits = limits;
}

void LoadLimits::reset() { set(LoadLimits{}); }

}  // namespace platform::net
