#include "Keychain.h"

#include <cstdio>

#include <atomic>
#include <mutex>
#include <optional>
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
const char* kWhat = "keychain";

std::string itemsPath() { return Sandbox::keychainDir() + "/items.json"; }

// What the file has lost and not had written or deleted since: lookups of it
// say the keychain is damaged, so that an owner with a second copy puts it
// back. It is kept in the file itself, beside the groups, under a name no
// access group has, so that a process that dies before the owner has put
// its copy back leaves the next one the same word:
//   "\u0000lost": {"whole": true, "groups": ["g"], "items": [["g", "id"]],
//                  "settled": [["g", "id"]]}
// `whole`: the file was spoiled as a whole and set aside; `groups`: a group
// that was not an object was dropped. Either way any item (of the group) may
// have been lost, and stays so until that item itself is written or deleted:
// then it is `settled`, and the others are not, since writing one says
// nothing of another.
const std::string kLostKey = std::string(1, '\0') + "lost";

using ItemName = std::pair<std::string, std::string>;  // group, identifier

struct Lost {
    bool whole = false;
    std::set<std::string> groups;
    std::set<ItemName> items;
    std::set<ItemName> settled;  // written or deleted since the whole file, or their group, was lost

    bool empty() const { return !whole && groups.empty() && items.empty(); }
    bool has(const std::string& group, const std::string& identifier) const {
        if (items.count({group, identifier})) return true;
        return (whole || groups.count(group)) && !settled.count({group, identifier});
    }
    // The group was dropped: every item in it may have been lost, those
    // written before included.
    void dropGroup(const std::string& group) {
        groups.insert(group);
        std::erase_if(settled, [&group](const ItemName& item) { return item.first == group; });
    }
    // The item is written or deleted: it is settled, and only it.
    void settle(const std::string& group, const std::string& identifier) {
        items.erase({group, identifier});
        if (whole || groups.count(group)) settled.insert({group, identifier});
    }
};

// An item's name in the file: [group, identifier]; none when it is not one.
std::optional<ItemName> itemName(const nlohmann::json& item) {
    if (item.is_array() && item.size() == 2 && item[0].is_string() && item[1].is_string())
        return ItemName{item[0].get<std::string>(), item[1].get<std::string>()};
    return std::nullopt;
}

// Takes the record of what was lost out of the file's object into `lost`.
// False when what stands under its name is not such a record: it is dropped
// like an item of the wrong kind, and the whole file counts as lost.
bool takeLost(nlohmann::json& groups, Lost& lost) {
    auto it = groups.find(kLostKey);
    if (it == groups.end()) return true;
    nlohmann::json record = std::move(*it);
    groups.erase(it);
    Lost found;
    bool sound = record.is_object();
    if (!sound) record = nlohmann::json::object();  // nothing in it can be read
    for (const auto& [key, value] : record.items()) {
        if (key == "whole" && value.is_boolean()) {
            found.whole = value.get<bool>();
        } else if (key == "groups" && value.is_array()) {
            for (const auto& name : value) {
                if (name.is_string())
                    found.groups.insert(name.get<std::string>());
                else
                    sound = false;
            }
        } else if ((key == "items" || key == "settled") && value.is_array()) {
            auto& names = key == "items" ? found.items : found.settled;
            for (const auto& item : value) {
                if (auto name = itemName(item))
                    names.insert(std::move(*name));
                else
                    sound = false;
            }
        } else {
            sound = false;
        }
    }
    if (!sound) {
        // What was settled cannot be told either.
        found.whole = true;
        found.settled.clear();
    }
    lost = std::move(found);
    return sound;
}

// The file's bytes: the groups, and the record of what was lost when there is one.
std::string fileBytes(nlohmann::json groups, const Lost& lost) {
    if (!lost.empty()) {
        nlohmann::json record = nlohmann::json::object();
        if (lost.whole) record["whole"] = true;
        if (!lost.groups.empty()) record["groups"] = lost.groups;
        const auto names = [](const std::set<ItemName>& items) {
            nlohmann::json list = nlohmann::json::array();
            for (const auto& [group, identifier] : items) list.push_back({group, identifier});
            return list;
        };
        if (!lost.items.empty()) record["items"] = names(lost.items);
        // Only what a lost file or group still covers.
        std::set<ItemName> settled;
        for (const auto& item : lost.settled)
            if (lost.whole || lost.groups.count(item.first)) settled.insert(item);
        if (!settled.empty()) record["settled"] = names(settled);
        groups[kLostKey] = std::move(record);
    }
    return files::storeBytes(groups);
}

// What takes the place of a file spoiled as a whole: no items, and the word
// that every item may have been lost.
std::string spoiledReplacement() {
    Lost lost;
    lost.whole = true;
    return fileBytes(nlohmann::json::object(), lost);
}

// The file holds one object per access group: {"group": {"identifier": "value"}}.
// Anything else in it (a group that is not an object, an item that is not a
// text or is blank) is dropped and recorded as lost; the rest stays. Gives
// the names of what was dropped, for the report.
std::vector<std::string> dropForeign(nlohmann::json& groups, Lost& lost) {
    std::vector<std::string> dropped;
    auto name = [](const std::string& text) { return nlohmann::json(text).dump(); };
    for (auto group = groups.begin(); group != groups.end();) {
        if (!group->is_object()) {
            lost.dropGroup(group.key());
            dropped.push_back("group " + name(group.key()));
            group = groups.erase(group);
            continue;
        }
        for (auto item = group->begin(); item != group->end();) {
            if (item->is_string() && !isBlank(item->get_ref<const std::string&>())) {
                ++item;
                continue;
            }
            lost.items.insert({group.key(), item.key()});
            dropped.push_back(name(item.key()) + " in group " + name(group.key()));
            item = group->erase(item);
        }
        ++group;
    }
    return dropped;
}

// Copies of the file set aside (spoiled, or holding items of the wrong kind)
// hold secrets the user may since have changed or deleted: only the last
// files::kKeptAside are kept.
const char* const kAsideTag = files::kSpoiledTag;

// The file held items of the wrong kind: it is kept aside as it was (a
// second link to it, or a copy) and the sound items, with the record of what
// was dropped, take its place in one rename, so that the path holds one or
// the other at every moment. False when the file could not be replaced; then
// nothing may be written over it.
bool keepAsideAndRewrite(const nlohmann::json& groups, const Lost& lost, const std::vector<std::string>& dropped) {
    const std::string path = itemsPath();
    std::string what = "items that are not texts with something in them (";
    for (std::size_t i = 0; i < dropped.size() && i < 3; ++i) what += (i ? ", " : "") + dropped[i];
    what += dropped.size() > 3 ? ", and " + std::to_string(dropped.size() - 3) + " more)" : ")";
    const std::string prefix = std::string(kWhat) + ": " + path + " holds " + what;
    const auto aside = files::keepAsideAndReplace(path, kAsideTag, fileBytes(groups, lost), 0600);
    if (!aside) {
        files::reportProblem(prefix + "; it could not be kept aside with the other items in its place, so nothing "
                                      "is written over it");
        return false;
    }
    files::keepNewestAside(path, kAsideTag);
    files::reportProblem(prefix + "; kept as " + *aside + ", the other items written back in its place");
    return true;
}

// An earlier mend wrote the sound items beside the file and was cut short
// before they took its place: with the file gone they are the keychain,
// else the file is (they were never more than a part of it).
void takeUpInterruptedMend() {
    static unsigned checked = ~0u;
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
    Lost lost;
    bool unreadable = false;  // the file is there but cannot be read: nothing may be written over it
    bool writable = true;     // false: unreadable, or spoiled and it could not be set aside
};

Items loadItems() {
    Items items;
    takeUpInterruptedMend();
    // A file spoiled as a whole is kept aside, and a keychain that says every
    // item may have been lost takes its place in the same rename.
    static const std::string replacement = spoiledReplacement();
    auto read = files::readStoreFile(itemsPath(), Keychain::kMaxFileBytes, kWhat, true, replacement);
    switch (read.kind) {
        case files::StoreRead::Kind::Missing:
            items.lost.whole = read.setAside;  // over its size: as spoiled as one that does not decode
            break;
        case files::StoreRead::Kind::Unreadable:
            items.unreadable = true;
            items.writable = false;
            break;
        case files::StoreRead::Kind::Bytes: {
            auto parsed = files::parseStoreObject(read.bytes);
            if (!parsed) {
                items.writable =
                    files::setAsideSpoiled(itemsPath(), kWhat, "not a JSON object (or nested too deep)", replacement);
                items.lost.whole = true;
                break;
            }
            std::vector<std::string> dropped;
            if (!takeLost(*parsed, items.lost)) dropped.push_back("the word of what was lost");
            const auto foreign = dropForeign(*parsed, items.lost);
            dropped.insert(dropped.end(), foreign.begin(), foreign.end());
            items.groups = std::move(*parsed);
            if (!dropped.empty()) items.writable = keepAsideAndRewrite(items.groups, items.lost, dropped);
            break;
        }
    }
    return items;
}

bool write(const Items& items) { return files::atomicWrite(itemsPath(), fileBytes(items.groups, items.lost), 0600); }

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
    items.lost.settle(accessGroup, identifier);
    return write(items);
}

Keychain::Lookup Keychain::lookupGenericPassword(const std::string& identifier, const std::string& accessGroup) {
    std::lock_guard<std::mutex> lock(g_mu);
    auto items = loadItems();
    Lookup out;
    out.keychainDamaged = items.unreadable || items.lost.has(accessGroup, identifier);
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
    const bool erased = group != items.groups.end() && group->erase(identifier) != 0;
    // Nothing there and nothing lost of it: nothing to write.
    if (!erased && !items.lost.has(accessGroup, identifier)) return true;
    items.lost.settle(accessGroup, identifier);
    return write(items);
}

void Keychain::setWritesFail(bool fail) { g_writesFail = fail; }

}  // namespace platform
