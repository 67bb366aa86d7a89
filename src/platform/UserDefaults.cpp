/*
 * Keeps the defaults as one JSON object in memory, loaded lazily from the Preferences file and
 * rewritten whole after each change. Every public path takes the recursive mutex, and ensureLoaded
 * compares the sandbox generation so a root change brings a fresh load. When the file exists but
 * cannot be read, held_ is set: changes go into memory and into heldChanges_, and each flush first
 * retries the read, laying those changes over the file before writing. The typed getters read
 * through object() and convert loosely between JSON kinds.
 */
#include "UserDefaults.h"

#include "Files.h"
#include "Sandbox.h"

namespace platform {

using nlohmann::json;

namespace {
const char* kDateTag = "$date";
const char* kWhat = "user defaults";
const char* kSpoiled = "not a JSON object (or nested too deep)";
}

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults;
    return defaults;
}

std::string UserDefaults::path() const { return Sandbox::preferencesDir() + "/defaults.json"; }

void UserDefaults::ensureLoaded() {
    // loadedGeneration_ starts at ~0u while the counter starts at 0, so the first call always
    // loads.
    if (loadedGeneration_ == Sandbox::generation()) return;
    load();
}

void UserDefaults::reload() {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    // In the same folder with a held file, this retries the merge instead of dropping this run's
    // changes; the merged result is written back only when something was held.
    if (held_ && loadedGeneration_ == Sandbox::generation()) {
        const bool changed = !heldChanges_.empty();
        if (tryToReadHeldFile() && changed) flush();
        return;
    }
    load();
}

void UserDefaults::load() {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    // All state is reset first, so a failed read leaves an empty store and never values from an
    // earlier root.
    values_ = json::object();
    held_ = false;
    heldChanges_.clear();
    loadedGeneration_ = Sandbox::generation();
    auto read = files::readStoreFile(path(), kMaxFileBytes, kWhat);
    if (read.kind == files::StoreRead::Kind::Unreadable) {
        // The store starts empty but held, so no flush writes over the file.
        held_ = true;
        return;
    }
    if (read.kind == files::StoreRead::Kind::Missing) return;
    if (auto parsed = files::parseStoreObject(read.bytes)) {
        values_ = std::move(*parsed);
    } else if (!files::setAsideSpoiled(path(), kWhat, kSpoiled)) {
        held_ = true;
    }
}

bool UserDefaults::tryToReadHeldFile() {
    auto read = files::readStoreFile(path(), kMaxFileBytes, kWhat, /*reportUnreadable*/ false);
    if (read.kind == files::StoreRead::Kind::Unreadable) return false;
    json base = json::object();
    // A missing file leaves base as an empty object, so the held changes become the whole store.
    if (read.kind == files::StoreRead::Kind::Bytes) {
        if (auto parsed = files::parseStoreObject(read.bytes))
            base = std::move(*parsed);
        else if (!files::setAsideSpoiled(path(), kWhat, kSpoiled))
            return false;
    }
    // A removal is recorded as nullopt and erases the key from the file's contents; the map keeps
    // only the last change per key, e.g. set "a" then remove "a" leaves "a" → nullopt.
    for (const auto& [key, value] : heldChanges_) {
        if (value)
            base[key] = *value;
        else
            base.erase(key);
    }
    values_ = std::move(base);
    heldChanges_.clear();
    held_ = false;
    return true;
}

bool UserDefaults::flush() {
    // While the file still cannot be read, nothing is written and false is returned.
    if (held_ && !tryToReadHeldFile()) return false;
    return files::atomicWrite(path(), files::storeBytes(values_), 0600);
}

void UserDefaults::change(const std::string& key, const std::optional<json>& value) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    ensureLoaded();
    if (value) {
        values_[key] = *value;
    } else if (values_.erase(key) == 0 && !held_) {
        return;
    }
    // held_ may have just been set by ensureLoaded above.
    if (held_) heldChanges_[key] = value;
    flush();
}

void UserDefaults::setObject(const std::string& key, const json& value) { change(key, value); }

std::optional<json> UserDefaults::object(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

void UserDefaults::setString(const std::string& key, const std::string& value) { setObject(key, value); }

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) {
    auto v = object(key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    // Integers print without a decimal point (42 → "42"); other numbers use dump (1.5 → "1.5");
    // bools and objects give nullopt.
    if (v->is_number_integer()) return std::to_string(v->get<long long>());
    if (v->is_number()) return v->dump();
    return std::nullopt;
}

void UserDefaults::setBool(const std::string& key, bool value) { setObject(key, value); }

bool UserDefaults::boolForKey(const std::string& key) {
    auto v = object(key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (v->is_string()) {
        // Read like a text's boolValue: "YES", "true" or a non-zero number.
        const std::string s = v->get<std::string>();
        if (s.empty()) return false;
        // Only the first character counts: "yes" and "10" give true, while "0", "no" and " 1" give
        // false.
        char c = s[0];
        if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
        if ((c >= '1' && c <= '9')) return true;
        return false;
    }
    return false;
}

void UserDefaults::setInteger(const std::string& key, long long value) { setObject(key, value); }

long long UserDefaults::integerForKey(const std::string& key) {
    auto v = object(key);
    if (!v) return 0;
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    // Numbers pass through double and are truncated toward zero: 3.9 → 3, -2.7 → -2.
    if (v->is_number()) return static_cast<long long>(v->get<double>());
    if (v->is_string()) {
        try {
            // stoll takes a leading integer: "12abc" → 12, while "abc" throws and gives 0.
            return std::stoll(v->get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

void UserDefaults::setDouble(const std::string& key, double value) { setObject(key, value); }

double UserDefaults::doubleForKey(const std::string& key) {
    auto v = object(key);
    if (!v) return 0;
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    return 0;
}

void UserDefaults::setDate(const std::string& key, double secondsSince1970) {
    // Wrapped in an object under the tag so a date stays distinct from a plain double; dateForKey
    // accepts only this shape.
    setObject(key, json{{kDateTag, secondsSince1970}});
}

std::optional<double> UserDefaults::dateForKey(const std::string& key) {
    auto v = object(key);
    if (!v || !v->is_object()) return std::nullopt;
    auto it = v->find(kDateTag);
    if (it == v->end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

void UserDefaults::removeObject(const std::string& key) { change(key, std::nullopt); }

bool UserDefaults::hasKey(const std::string& key) { return object(key).has_value(); }

bool UserDefaults::synchronize() {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    // Loading first means a changed root is read before writing, rather than overwritten with the
    // old root's values.
    ensureLoaded();
    return flush();
}

}  // namespace platform
