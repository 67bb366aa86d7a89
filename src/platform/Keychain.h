#pragma once
// Keychain stand-in: generic-password items by identifier within an access
// group ("" for the app's own items), kept in the sandbox's keychain folder
// with mode 0600.

#include <optional>
#include <string>

namespace platform {

class Keychain {
public:
    static bool setGenericPassword(const std::string& identifier, const std::string& value,
                                   const std::string& accessGroup = "");
    static std::optional<std::string> genericPassword(const std::string& identifier,
                                                      const std::string& accessGroup = "");
    static bool deleteItem(const std::string& identifier, const std::string& accessGroup = "");
    // Tests: make every write fail, as a locked keychain would.
    static void setWritesFail(bool fail);
};

}  // namespace platform
