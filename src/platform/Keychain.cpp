#include "Keychain.h"

#include <sys/stat.h>

#include <cstdio>

#include <atomic>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Blank.h"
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

// What was dropped from this data folder's file, item by item, and not
// written or deleted since: lookups of it still say the keychain is damaged,
// so that an owner with a second copy puts it back. A dropped group (not an
// object) counts as whole again once an item in it is written or deleted.
struct Lost {
    unsigned generation = kNone;
    std::set<std::string> groups;
    std::set<std::pair<std::string, std::string>> items;  // group, identifier
};
Lost g_lost;

Lost& lost() {
    if (g_lost.generation != Sandbox::generation()) g_lost = Lost{Sandbox::generation(), {}, {}};
    return g_lost;
}

bool wasLost(const std::string& accessGroup, const std::string& identifier) {
    return lost().groups.count(accessGroup) || lost().items.count({accessGroup, identifier});
}

void settle(const std::string& accessGroup, const std::string& identifier) {
    lost().groups.erase(accessGroup);
    lost().items.erase({accessGroup, identifier});
}

std::string itemsPath() { return Sandbox::keychainDir() + "/items.json"; }

// The file holds one object per access group: {"group": {"identifier": "value"}}.
// Anything else in it (a group that is not an object, an item that is not a
// text or is blank) is dropped and remembered as lost; the rest stays. Gives
// the names of what was dropped, for the report.
std::vector<std::string> dropForeign(nlohmann::json& groups) {
    std::vector<std::string> dropped;
    auto name = [](const std::string& text) { return nlohmann::json(text).dump(); };
    for (auto group = groups.begin(); group != groups.end();) {
        if (!group->is_object()) {
            lost().groups.insert(group.key());
            dropped.push_back("group " + name(group.key()));
            group = groups.erase(group);
            continue;
        }
        for (auto item = group->begin(); item != group->end();) {
            if (item->is_string() && !isBlank(item->get_ref<const std::string&>())) {
                ++item;
                continue;
            }
            lost().items.insert({group.key(), item.key()});
            dropped.push_back(name(item.key()) + " in group " + name(group.key()));
            item = group->erase(item);
        }
        ++group;
    }
    return dropped;
}

// Copies of the file set aside (spoiled, or holding items of the wrong kind)
// that are kept: they hold secrets the user may since have changed or deleted.
constexpr std::size_t kKeptAside = 3;
const char* kAsideTag = "corrupt";

// The file held items of the wrong kind: it is kept aside as it was (a
// second link to it) and the sound items take its place in one rename, so
// that the path holds one or the other at every moment. False when the file
// could not be replaced; then nothing may be written over it.
bool keepAsideAndRewrite(const nlohmann::json& groups, const std::vector<std::string>& dropped) {
    const std::string path = itemsPath();
    std::string what = "items that are not texts with something in them (";
    for (std::size_t i = 0; i < dropped.size() && i < 3; ++i) what += (i ? ", " : "") + dropped[i];
    what += dropped.size() > 3 ? ", and " + std::to_string(dropped.size() - 3) + " more)" : ")";
    const std::string prefix = std::string(kWhat) + ": " + path + " holds " + what;
    const auto aside = files::linkAside(path, kAsideTag);
    if (!aside) {
        files::reportProblem(prefix + "; it could not be kept aside, so nothing is written over it");
        return false;
    }
    if (!files::atomicWrite(path, files::storeBytes(groups), 0600)) {
        // The copy goes only if the file it copies is still in place.
        struct stat original {}, copy {};
        if (::stat(path.c_str(), &original) == 0 && ::stat(aside->c_str(), &copy) == 0 &&
            original.st_ino == copy.st_ino && original.st_dev == copy.st_dev)
            files::removeFile(*aside);
        files::reportProblem(prefix + "; the other items could not take its place, so nothing is written over it");
        return false;
    }
    files::keepNewestAside(path, kAsideTag, kKeptAside);
    files::reportProblem(prefix + "; kept as " + *aside + ", the other items written back in its place");
    return true;
}

// An earlier mend wrote the sound items beside the file and was cut short
// before they took its place: with the file gone they are the keychain,
// else the file is (they were never more than a part of it).
void takeUpInterruptedMend() {
    static unsigned checked = kNone;
    if (checked == Sandbox::generation()) return;
    checked = Sandbox::generation();
    const std::string path = itemsPath(), sound = path + ".sound";
    if (!files::exists(sound)) return;
    if (files::exists(path)) {
        files::removeFile(sound);
    } else if (::rename(sound.c_str(), path.c_str()) == 0) {
        files::reportProblem(std::string(kWhat) + ": a mend of " + path + " was cut short; its sound items are put back");
    }
}

struct Items {
    nlohmann::json groups = nlohmann::json::object();
    bool damaged = false;   // unreadable, or spoiled as a whole and just moved aside
    bool writable = true;   // false: the file is there but could not be read or replaced
};

Items loadItems() {
    Items items;
    takeUpInterruptedMend();
    // The file was spoiled as a whole and has been set aside.
    const auto spoiled = [&items] {
        items.damaged = true;
        g_spoiledGeneration = Sandbox::generation();
        files::keepNewestAside(itemsPath(), kAsideTag, kKeptAside);
    };
    auto read = files::readStoreFile(itemsPath(), Keychain::kMaxFileBytes, kWhat);
    switch (read.kind) {
        case files::StoreRead::Kind::Missing:
            if (read.setAside) spoiled();  // over its size: as spoiled as one that does not decode
            break;
        case files::StoreRead::Kind::Unreadable:
            items.damaged = true;
            items.writable = false;
            break;
        case files::StoreRead::Kind::Bytes: {
            auto parsed = files::parseStoreObject(read.bytes);
            if (!parsed) {
                items.writable = files::setAsideSpoiled(itemsPath(), kWhat, "not a JSON object (or nested too deep)");
                spoiled();
                break;
            }
            const auto dropped = dropForeign(*parsed);
            items.groups = std::move(*parsed);
            if (!dropped.empty()) items.writable = keepAsideAndRewrite(items.groups, dropped);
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
    if (g_writesFail || isBlank(value)) return false;  // a blank item would be dropped on reading
    auto items = loadItems();
    if (!items.writable) return false;
    groupOf(items.groups, accessGroup)[identifier] = value;
    if (!write(items.groups)) return false;
    settle(accessGroup, identifier);
    return true;
}

Keychain::Lookup Keychain::lookupGenericPassword(const std::string& identifier, const std::string& accessGroup) {
    std::lock_guard<std::mutex> lock(g_mu);
    auto items = loadItems();
    Lookup out;
    out.keychainDamaged =
        items.damaged || g_spoiledGeneration == Sandbox::generation() || wasLost(accessGroup, identifier);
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
    if (group != items.groups.end() && group->erase(identifier) != 0 && !write(items.groups)) return false;
    settle(accessGroup, identifier);
    return true;
}

void Keychain::setWritesFail(bool fail) { g_writesFail = fail; }

}  // namespace platform
