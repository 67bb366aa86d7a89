#pragma once
// The application bundle's information (its Info dictionary), as far as the
// app reads it: the short version and the identifier, from the device facts.

#include <optional>
#include <string>

namespace platform::bundleinfo {

inline constexpr const char* kShortVersionKey = "CFBundleShortVersionString";
inline constexpr const char* kIdentifierKey = "CFBundleIdentifier";
// objectForInfoDictionaryKey: the main bundle's value under a key of its Info
// dictionary; nothing for a key the bundle does not carry.
std::optional<std::string> objectForInfoDictionaryKey(const std::string& key);

}  // namespace platform::bundleinfo
