/*
 * Thin static wrappers that send each read, write and removal of a keyed value straight to the
 * shared UserDefaults store and keep no state of their own. Only the JSON saver branches on
 * whether a value was given.
 */
#include "core/store/VNSaveDataUtils.h"

#include "platform/UserDefaults.h"

namespace strido {

using platform::UserDefaults;

void VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(const std::optional<nlohmann::json>& object,
                                                             const std::string& key) {
    // This is checked before is_null. An empty optional deletes the key, while a present JSON null
    // falls through to the next test and leaves the key alone.
    if (!object) {
        UserDefaults::standard().removeObject(key);
        return;
    }
    if (object->is_null()) return;
    UserDefaults::standard().setObject(key, *object);
}

std::optional<nlohmann::json> VNSaveDataUtils::getDataFromUserDefaultsForKey(const std::string& key) {
    return UserDefaults::standard().object(key);
}

void VNSaveDataUtils::saveToUserDefaultsWithBoolandKey(bool value, const std::string& key) {
    UserDefaults::standard().setBool(key, value);
}

bool VNSaveDataUtils::getUserDefaultsBoolForKey(const std::string& key) {
    return UserDefaults::standard().boolForKey(key);
}

void VNSaveDataUtils::saveToUserDefaultsWithIntandKey(long long value, const std::string& key) {
    UserDefaults::standard().setInteger(key, value);
}

long long VNSaveDataUtils::getUserDefaultsIntForKey(const std::string& key) {
    return UserDefaults::standard().integerForKey(key);
}

void VNSaveDataUtils::removeUserDefaultsForKey(const std::string& key) {
    UserDefaults::standard().removeObject(key);
}

}  // namespace strido
