/*
 * Answers the two Info dictionary keys from the current device facts, and nothing otherwise.
 */
#include "platform/BundleInfo.h"

#include "platform/Device.h"

namespace platform::bundleinfo {

std::optional<std::string> objectForInfoDictionaryKey(const std::string& key) {
    const auto& device = Device::current();
    if (key == kShortVersionKey) return device.appShortVersion;
    if (key == kIdentifierKey) return device.bundleIdentifier;
    return std::nullopt;
}

}  // namespace platform::bundleinfo
