#pragma once
// The user-defaults store: typed values by key, one JSON file in the app's
// Preferences folder, each write flushed at once (atomic, mode 0600).
//
// A file that cannot be read is never written over: the store starts empty,
// keeps this run's changes in memory, and merges them into the file once it
// reads again. A spoiled file (not a JSON object, or over kMaxFileBytes) is
// moved aside, time-stamped (the three set aside last are kept), and the
// store starts afresh.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class UserDefaults {
public:
    // A larger file is taken for a spoiled one.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;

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
    // Writes the values out; false when the file could not be written (or
    // cannot be read, and so is not written over).
    bool synchronize();
    // Re-reads the file (after the sandbox root changed, or in tests). Within
    // the same data folder, changes held while the file could not be read
    // are merged into it once it reads.
    void reload();
    std::string path() const;

private:
    void ensureLoaded();
    void load();
    bool flush();
    // Reads the file that could not be read before; when it reads, this run's
    // changes are laid over it. False while it still cannot be read.
    bool tryToReadHeldFile();
    void change(const std::string& key, const std::optional<nlohmann::json>& value);

    std::recursive_mutex mu_;
    nlohmann::json values_ = nlohmann::json::object();
    unsigned loadedGeneration_ = ~0u;
    // The file exists but could not be read: nothing is written over it, and
    // the changes of this run are held here (a removal as none).
    bool held_ = false;
    std::map<std::string, std::optional<nlohmann::json>> heldChanges_;
};

}  // namespace platform
