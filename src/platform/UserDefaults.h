#pragma once
// The user-defaults store: typed values by key, one JSON file in the app's
// Preferences folder, each write flushed at once (atomic, mode 0600).

#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class UserDefaults {
public:
    static UserDefaults& standard();

    void setObject(const std::string& key, const nlohmann::json& value);
    std::optional<nlohmann::json> object(const std::string& key);
    void setString(const std::string& key, const std::string& value);
    std::optional<std::string> stringForKey(const std::string& key);
    void setBool(const std::string& key, bool value);
    bool boolForKey(const std::string& key);  // false when absent
    void setInteger(const std::string& key, long long value);
    long long integerForKey(const std::string& key);  // 0 when absent
    void setDouble(const std::string& key, double value);
    double doubleForKey(const std::string& key);
    // Dates are seconds since 1970.
    void setDate(const std::string& key, double secondsSince1970);
    std::optional<double> dateForKey(const std::string& key);
    void removeObject(const std::string& key);
    bool hasKey(const std::string& key);
    bool synchronize();
    // Re-reads the file (after the sandbox root changed, or in tests).
    void reload();
    std::string path() const;

private:
    void ensureLoaded();
    void flush();
    std::recursive_mutex mu_;
    nlohmann::json values_ = nlohmann::json::object();
    unsigned loadedGeneration_ = ~0u;
};

}  // namespace platform
