// Fuzzes the loaders of the phone's stores: whatever bytes a spoiled phone
// holds in the user record, the user defaults or the keychain file, the app
// starts without a crash, loses nothing (a file it does not take is kept
// aside byte for byte), and its next saves write files that load back.
//
// The first byte picks the file(s), the rest is their content.
//
// libFuzzer (clang, -DSTRIDO_FUZZ=ON):
//   ./store_loaders_fuzz -max_total_time=600 tests/fuzz/corpus/stores
// The store tests replay the corpus and a few thousand mutations of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/store/VNPublicStorage.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "platform/Files.h"
#include "platform/Keychain.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"

using namespace strido;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

std::string bytesOf(const std::string& path) { return platform::files::readFile(path).value_or("<none>"); }

// The bytes were taken aside intact.
bool keptAside(const std::string& path, const std::string& bytes) {
    const auto file = std::filesystem::path(path);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec))
        if (e.path().filename().string().starts_with(file.filename().string() + ".corrupt-") &&
            bytesOf(e.path().string()) == bytes)
            return true;
    return false;
}

// The file holds the bytes, or it was taken aside with them intact.
bool keptSomewhere(const std::string& path, const std::string& bytes) {
    return bytesOf(path) == bytes || keptAside(path, bytes);
}

// A keychain file the app took (and may have written its device id into)
// still holds every item it held; else it was taken aside intact.
bool keychainKept(const std::string& path, const std::string& bytes, const std::string& group) {
    if (keptAside(path, bytes)) return true;
    auto before = platform::files::parseStoreObject(bytes);
    auto now = platform::files::parseStoreObject(bytesOf(path));
    if (!before || !now) return false;
    for (const auto& [groupName, items] : before->items()) {
        if (!items.is_object()) continue;
        for (const auto& [identifier, value] : items.items()) {
            if (!value.is_string()) continue;
            if (groupName == group && identifier == "UUID" && value.get<std::string>().empty()) continue;
            auto g = now->find(groupName);
            if (g == now->end() || !g->is_object() || g->value(identifier, nlohmann::json()) != value) return false;
        }
    }
    return true;
}

VNUserModel::Fields archived(VNUserModel::Fields f) {
    f.password.reset();
    f.rejistrationID.reset();
    return f;
}

}  // namespace

int fuzzStoreLoaders(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t pick = size ? data[0] : 0;
    const std::string bytes = size ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();

    // A fresh phone in the current data folder.
    const std::string root = platform::Sandbox::root();
    std::error_code ec;
    std::filesystem::remove_all(root + "/app", ec);
    std::filesystem::remove_all(root + "/keychain", ec);
    platform::Sandbox::setRoot(root);  // the stores forget what they read
    VNUserModel::shareInstance().reset();

    const std::string record = VNPublicStorage::newInstance().stateFile();
    const std::string defaults = platform::UserDefaults::standard().path();
    const std::string keychain = platform::Sandbox::keychainDir() + "/items.json";
    std::vector<std::string> spoiled;
    if ((pick & 3) == 0 || (pick & 3) == 3) spoiled.push_back(record);
    if ((pick & 3) == 1 || (pick & 3) == 3) spoiled.push_back(defaults);
    if ((pick & 3) == 2 || (pick & 3) == 3) spoiled.push_back(keychain);
    for (const auto& path : spoiled) check(platform::files::atomicWrite(path, bytes));

    // Launch: the defaults, the record and the device id.
    auto& d = platform::UserDefaults::standard();
    const std::string group = AppSettings::current().keychainAccessGroup();
    (void)d.boolForKey("EXITS");
    (void)d.integerForKey("kInformationSetState");
    (void)d.doubleForKey("rate");
    (void)d.stringForKey("localLaunchImageUrl");
    (void)d.dateForKey("EnterBackgroundDate");
    (void)d.object("kHistoryStepData");
    (void)platform::Keychain::genericPassword("UUID", group);
    VNUserModel::loadLoginUserInfo();
    const VNUserModel::Fields loaded = VNUserModel::shareInstance().snapshot();
    check(loaded.UUIDString && !loaded.UUIDString->empty());

    // Nothing is lost: each file is as it was or kept aside intact (the
    // keychain may have had the device id written into it).
    for (const auto& path : spoiled)
        check(path == keychain ? keychainKept(path, bytes, group) : keptSomewhere(path, bytes));

    // The next saves write files that load back as they were.
    VNUserModel::saveLoginUserInfo();
    auto back = VNPublicStorage::recordFromArchiveBytes(bytesOf(record));
    check(back.has_value());
    check(archived(back->snapshot()) == archived(loaded));
    check(VNUserModel::initWithCoder(VNUserModel(loaded).encodeWithCoder()).snapshot() == archived(loaded));

    const nlohmann::json before = d.object("kHistoryStepData").value_or(nullptr);
    d.setBool("fuzz", true);
    check(d.synchronize());
    d.reload();
    check(d.boolForKey("fuzz"));
    check(d.object("kHistoryStepData").value_or(nullptr) == before);

    check(platform::Keychain::setGenericPassword("fuzz", "1", group));
    check(platform::Keychain::genericPassword("fuzz", group) == "1");
    check(platform::Keychain::genericPassword("UUID", group) == loaded.UUIDString);
    return 0;
}

#ifdef STRIDO_LIBFUZZER
#include <cstdio>

#include "platform/RunLoop.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A data folder of its own, in memory where the machine has one.
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string dir = base + "/strido-store-fuzz-XXXXXX";
    if (!::mkdtemp(dir.data())) std::abort();
    platform::Sandbox::setRoot(dir);
    platform::RunLoop::main().useVirtualClock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzStoreLoaders(data, size);
}
#endif
