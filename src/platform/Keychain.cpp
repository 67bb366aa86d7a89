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
// A spoiled file was moved aside in this data folder (Sandbox generation) and
// nothing has been written since: lookups still say the keychain is damaged.
constexpr unsigned kNone = ~0u;
unsigned g_spoiledGeneration = kNone;
const char* kWhat = "keychain";

std::string itemsPath() { return Sandbox::keychainDir() + "/items.json"; }

// The file holds one object per access group: {"group": {"identifier": "value"}}.
// A file of another shape (a group that is not an object, an item that is not
// a text or is empty) is as spoiled as one that does not decode: a lookup
// would take the item for missing and its owner would write a new one over it.
bool isKeychain(const nlohmann::json& groups) {
    for (const auto& group : groups) {
        if (!group.is_object()) return false;
        for (const auto& item : group)
            if (!item.is_string() || item.get_ref<const std::string&>().empty()) return false;
    }
    return true;
}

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
            if (read.setAside) {  // over its size: as spoiled as one that does not decode
                items.damaged = true;
                g_spoiledGeneration = Sandbox::generation();
            }
            break;
        case files::StoreRead::Kind::Unreadable:
            items.damaged = true;
            items.writable = false;
            break;
        case files::StoreRead::Kind::Bytes: {
            auto parsed = files::parseStoreObject(read.bytes);
            if (parsed && isKeychain(*parsed)) {
                items.groups = std::move(*parsed);
            } else {
                items.damaged = true;
                g_spoiledGeneration = Sandbox::generation();
                items.writable = files::setAsideSpoiled(
                    itemsPath(), kWhat,
                    parsed ? "an item that is not a text, or empty" : "not a JSON object (or nested too deep)");
            }
            break;
        }
    }
    return items;
}

bool write(const nlohmann::json& groups) {
    if (!files::atomicWrite(itemsPath(), files::storeBytes(groups), 0600)) return false;
    g_spoiledGeneration = kNone;
    return true;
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
    if (g_writesFail || value.empty()) return false;  // an empty item would read as a spoiled keychain
    auto items = loadItems();
    if (!items.writable) return false;
    groupOf(items.groups, accessGroup)[identifier] = value;
    return write(items.groups);
}

Keychain::Lookup Keychain::lookupGenericPassword(const std::string& identifier, const std::string& accessGroup) {
    std::lock_guard<std::mutex> lock(g_mu);
    auto items = loadItems();
    Lookup out;
    out.keychainDamaged = items.damaged || g_spoiledGeneration == Sandbox::generation();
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
    return write(items.groups);
}

void Keychain::setWritesFail(bool fail) { g_writesFail = fail; }

}  // namespace platform
