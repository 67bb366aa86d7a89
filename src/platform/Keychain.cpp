#include "Keychain.h"

#include <atomic>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Files.h"
#include "Sandbox.h"

namespace platform {

namespace {
std::mutex g_mu;
std::atomic<bool> g_writesFail{false};

std::string itemsPath() { return Sandbox::keychainDir() + "/items.json"; }

// The file holds one object per access group: {"group": {"identifier": "value"}}.
// A missing or unreadable file is an empty keychain.
nlohmann::json loadItems() {
    auto text = files::readFile(itemsPath());
    if (!text) return nlohmann::json::object();
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

nlohmann::json& groupOf(nlohmann::json& items, const std::string& accessGroup) {
    nlohmann::json& group = items[accessGroup];
    if (!group.is_object()) group = nlohmann::json::object();
    return group;
}
}  // namespace

bool Keychain::setGenericPassword(const std::string& identifier, const std::string& value,
                                  const std::string& accessGroup) {
    std::lock_guard<std::mutex> lock(g_mu);
    if (g_writesFail) return false;
    auto items = loadItems();
    groupOf(items, accessGroup)[identifier] = value;
    return files::atomicWrite(itemsPath(), items.dump(), 0600);
}

std::optional<std::string> Keychain::genericPassword(const std::string& identifier, const std::string& accessGroup) {
    std::lock_guard<std::mutex> lock(g_mu);
    auto items = loadItems();
    auto group = items.find(accessGroup);
    if (group == items.end() || !group->is_object()) return std::nullopt;
    auto it = group->find(identifier);
    if (it == group->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool Keychain::deleteItem(const std::string& identifier, const std::string& accessGroup) {
    std::lock_guard<std::mutex> lock(g_mu);
    if (g_writesFail) return false;
    auto items = loadItems();
    auto group = items.find(accessGroup);
    if (group == items.end() || !group->is_object() || group->erase(identifier) == 0) return true;
    return files::atomicWrite(itemsPath(), items.dump(), 0600);
}

void Keychain::setWritesFail(bool fail) { g_writesFail = fail; }

}  // namespace platform
