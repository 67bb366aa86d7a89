#pragma once
// The application bundle's information (its Info dictionary), as far as the
// app reads it: the short version and the identifier, from the device facts.

#include <optional>
#include <string>

namespace platform {

class Bundle {
public:
    static Bundle& mainBundle();
    static constexpr const char* kShortVersionKey = "CFBundleShortVersionString";
    static constexpr const char* kIdentifierKey = "CFBundleIdentifier";
    // The value under a key of the Info dictionary; nothing for a key the bundle does not carry.
    std::optional<std::string> objectForInfoDictionaryKey(const std::string& key) const;
};

}  // namespace platform
