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
const char* kWhat = "keychain";

std::string itemsPath() { return Sandbox::keychainDir() + "/items.json"; }

// The file holds one object per access group: {"group": {"identifier": "value"}}.
struct Items {
    nlohmann::json groups = nlohmann::json::object();
    bool damaged = false;   // unreadable, or spoiled and just moved aside
    bool writable = true;   // false: the file is there but could not be read
};

Items loadItems() {
    Items items;
    auto read = files::readStoreFile(itemsPath(), Keychain::kMaxFileBytes, kWhat);
    switch (read.kind) {
        case files::StoreRead::Kind::Missing:
            break;
        case files::StoreRead::Kind::Unreadable:
            items.damaged = true;
            items.writable = false;
            break;
        case files::StoreRead::Kind::Bytes: {
            auto parsed = nlohmann::json::parse(read.bytes, nullptr, false);
            if (parsed.is_object()) {
                items.groups = std::move(parsed);
            } else {
                items.damaged = true;
                items.writable = files::setAsideSpoiled(itemsPath(), kWhat, "not a JSON object");
            }
            break;
        }
    }
    return items;
}

nlohmann::json& groupOf(nlohmann::json& groups, const std::string& accessGroup) {
    nlohmann::json& group = groups[accessGroup];
    if (!group.is_object()) group = nlohmann::json::object();
    return group;
}
}  // namespace

bool Keychain::setGenericPassword(const std::string& identifier, const std::string& value,
                                  const std::string& accessGroup) {
    std::lock_guard<std::mutex> lock(g_mu);
    if (g_writesFail) return false;
    auto items = loadItems();
    if (!items.writable) return false;
    groupOf(items.groups, accessGroup)[identifier] = value;
    return files::atomicWrite(itemsPath(), items.groups.dump(), 0600);
}

Keychain::Lookup Keychain::lookupGenericPassword(const std::string& identifier, const std::string& accessGroup) {
    std::lock_guard<std::mutex> lock(g_mu);
    auto items = loadItems();
    Lookup out;
    out.keychainDamaged = items.damaged;
    auto group = items.groups.find(accessGroup);
    if (group == items.groups.end() || !group->is_object()) return out;
    auto it = group->find(identifier);
    if (it != group->end() && it->is_string()) out.value = it->get<std::string>();
    return out;
}

std::optional<std::string> Keychain::genericPassword(const std::string& identifier, const std::string& accessGroup) {
    return lookupGenericPassword(identifier, accessGroup).value;
}

bool Keychain::deleteItem(const std::string& identifier, const std::string& accessGroup) {
    std::lock_guard<std::mutex> lock(g_mu);
    if (g_writesFail) return false;
    auto items = loadItems();
    if (!items.writable) return false;
    auto group = items.groups.find(accessGroup);
    if (group == items.groups.end() || !group->is_object() || group->erase(identifier) == 0) return true;
    return files::atomicWrite(itemsPath(), items.groups.dump(), 0600);
}

void Keychain::setWritesFail(bool fail) { g_writesFail = fail; }

}  // namespace platform
