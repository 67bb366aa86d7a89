/*
 * Resolves the data root lazily, from an environment variable or the home folder, and hands out
 * subfolders that are created, owner-only, on each request; setRoot bumps a counter so stores can
 * tell that the root moved.
 */
#include "Sandbox.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "Files.h"

namespace platform {

namespace {
std::mutex g_mu;
std::string g_root;
std::atomic<unsigned> g_generation{0};

std::string defaultRoot() {
    // The variable wins only when set and non-empty; with no usable HOME the base falls back to
    // /tmp.
    if (const char* env = std::getenv("STRIDO_DATA_DIR"); env && *env) return env;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/strido";
}

// Creates the folder with mode 0700 on every call, so callers get a path that exists.
std::string ensured(const std::string& path) {
    files::ensureDir(path, 0700);
    return path;
}
}  // namespace

std::string Sandbox::root() {
    std::lock_guard<std::mutex> lock(g_mu);
    // An empty root means unresolved, so setRoot("") makes the next call resolve the default
    // again.
    if (g_root.empty()) g_root = defaultRoot();
    return g_root;
}

void Sandbox::setRoot(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(g_mu);
        g_root = path;
    }
    // The counter is atomic so generation() needs no lock; stores compare it with the value they
    // loaded at.
    ++g_generation;
}

unsigned Sandbox::generation() { return g_generation.load(); }

std::string Sandbox::documentsDir() { return ensured(root() + "/app/Documents"); }
std::string Sandbox::cachesDir() { return ensured(root() + "/app/Library/Caches"); }
std::string Sandbox::preferencesDir() { return ensured(root() + "/app/Library/Preferences"); }
std::string Sandbox::keychainDir() { return ensured(root() + "/keychain"); }

}  // namespace platform
