/*
 * Registry of resources keyed by (name, type), each holding a function that makes its bytes.
 * pathForResourceofType writes those bytes once to a file in a Bundle folder under the caches
 * directory and hands out that file's path. The mutex guards only the map.
 */
#include "platform/kits/Bundle.h"

#include "platform/Files.h"
#include "platform/Sandbox.h"

namespace platform {

Bundle& Bundle::mainBundle() {
    static Bundle bundle;
    return bundle;
}

void Bundle::addResource(const std::string& name, const std::string& type, Maker bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    resources_[{name, type}] = std::move(bytes);
}

void Bundle::removeResource(const std::string& name, const std::string& type) {
    std::lock_guard<std::mutex> lock(mutex_);
    resources_.erase({name, type});
}

bool Bundle::hasResource(const std::string& name, const std::string& type) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resources_.count({name, type}) > 0;
}

std::optional<std::string> Bundle::pathForResourceofType(const std::string& name, const std::string& type) {
    Maker maker;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = resources_.find({name, type});
        // A registered but empty maker counts as unknown here, though hasResource still reports
        // it.
        if (it == resources_.end() || !it->second) return std::nullopt;
        // The maker is copied out so that it runs after the lock is released; a maker that calls
        // back into Bundle does not deadlock.
        maker = it->second;
    }
    // Only plain names: a resource never reaches outside its folder.
    const std::string file = type.empty() ? name : name + "." + type;
    // "chime" of type "caf" becomes "chime.caf"; an empty type leaves the name alone.
    if (file.empty() || file.find('/') != std::string::npos || file[0] == '.') return std::nullopt;
    const std::string dir = files::join(Sandbox::cachesDir(), "Bundle");
    const std::string path = files::join(dir, file);
    // An existing file is reused as it is, so replacing a resource with addResource does not
    // rewrite a file already written.
    if (!files::exists(path)) {
        // A failure to make the folder or write the file yields no path.
        if (!files::ensureDir(dir) || !files::atomicWrite(path, maker(), 0644)) return std::nullopt;
    }
    return path;
}

void Bundle::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Files already written to the caches folder stay on disk.
    resources_.clear();
}

}  // namespace platform
