/*
 * Answers Info dictionary lookups from the shared device facts, read at each call.
 */
#include "platform/Bundle.h"

#include "platform/Device.h"

namespace platform {

Bundle& Bundle::mainBundle() {
    static Bundle bundle;
    return bundle;
}

std::optional<std::string> Bundle::objectForInfoDictionaryKey(const std::string& key) const {
    const auto& device = Device::current();
    // Only these two keys are answered; any other gets nothing.
    if (key == kShortVersionKey) return device.appShortVersion;
    if (key == kIdentifierKey) return device.bundleIdentifier;
    return std::nullopt;
}

}  // namespace platform
