#pragma once
// Class operations over the user-defaults store. Every write is flushed to
// disk at once (the store writes its file atomically on each change).

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace strido {

class VNSaveDataUtils {
public:
    // Stores the object under the key. A JSON null stores nothing (an
    // existing value stays); an absent object removes the key.
    static void saveDataToUserDefaultsWithObjectandKey(const std::optional<nlohmann::json>& object,
                                                       const std::string& key);
    static std::optional<nlohmann::json> getDataFromUserDefaultsForKey(const std::string& key);

    static void saveToUserDefaultsWithBoolandKey(bool value, const std::string& key);
    static bool getUserDefaultsBoolForKey(const std::string& key);  // false when absent

    static void saveToUserDefaultsWithIntandKey(long long value, const std::string& key);
    static long long getUserDefaultsIntForKey(const std::string& key);  // 0 when absent

    static void removeUserDefaultsForKey(const std::string& key);
};

}  // namespace strido
