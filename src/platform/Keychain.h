#pragma once
// Keychain stand-in: generic-password items by identifier within an access
// group ("" for the app's own items), kept in the sandbox's keychain folder
// with mode 0600.
//
// A keychain file that cannot be read is never written over (writes fail and
// reads find nothing until it reads again). A spoiled one (not a JSON object,
// or over kMaxFileBytes) is kept aside, time-stamped, and a fresh keychain
// that says every item may have been lost takes its place in one rename. An
// item that is not a text or is blank (platform::isBlank), or an access group
// that is not an object, costs only itself: the file as it was is kept aside,
// time-stamped, and the other items, with a word of what was dropped, take
// its place in one rename. So a death at any step leaves one or the other
// there, and what was lost stays said, item by item, until it is written or
// deleted. The three copies set aside last are kept, older ones removed. An
// item is never blank: setting one to "" or to white space fails.

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

class Keychain {
public:
    // A larger file is taken for a spoiled one.
    static constexpr std::size_t kMaxFileBytes = 256u << 10;

    // An item looked up, and whether the keychain's file was sound: when it
    // cannot be read, or was spoiled and set aside, or this item (or its
    // group) was dropped from it, and this very item has not been written or
    // deleted since, an absent item may have been lost rather than never set.
    // Writing one item settles no other. Items kept from a file that lost
    // others read as sound. This holds across launches: it is said in the
    // file.
    struct Lookup {
        std::optional<std::string> value;
        bool keychainDamaged = false;
    };

    static bool setGenericPassword(const std::string& identifier, const std::string& value,
                                   const std::string& accessGroup = "");
    static std::optional<std::string> genericPassword(const std::string& identifier,
                                                      const std::string& accessGroup = "");
    static Lookup lookupGenericPassword(const std::string& identifier, const std::string& accessGroup = "");
    static bool deleteItem(const std::string& identifier, const std::string& accessGroup = "");
    // Tests: make every write fail, as a locked keychain would.
    static void setWritesFail(bool fail);
};

}  // namespace platform
