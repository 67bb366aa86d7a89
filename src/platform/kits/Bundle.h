#pragma once
// The application bundle's resources other than pictures (sounds and the
// like): the app registers each one by name and type with the bytes it is
// made of, and pathForResourceofType hands out a file holding them, as the
// phone hands out a path inside the bundle. A resource nobody registered has
// no path, as a file missing from the bundle.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace platform {

class Bundle {
public:
    static Bundle& mainBundle();

    using Maker = std::function<std::string()>;
    // Registers (or replaces) the resource "name.type"; the bytes are made on first use.
    void addResource(const std::string& name, const std::string& type, Maker bytes);
    void removeResource(const std::string& name, const std::string& type);
    bool hasResource(const std::string& name, const std::string& type) const;
    // pathForResource:ofType: a file with the resource's bytes (written to the
    // caches folder when first asked for), or nothing for an unknown resource.
    std::optional<std::string> pathForResourceofType(const std::string& name, const std::string& type);
    // Forgets every resource (tests).
    void reset();

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Maker> resources_;
};

}  // namespace platform
