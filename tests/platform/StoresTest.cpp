#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "TestEnv.h"
#include "platform/BundleInfo.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Keychain.h"
#include "platform/RunLoop.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"

using platform::UserDefaults;

class StoresTest : public testenv::PlatformTest {
protected:
    void TearDown() override {
        platform::files::testing::clearReadErrors();
        PlatformTest::TearDown();
    }
    static mode_t modeOf(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 0777;
    }
    static std::string bytesOf(const std::string& path) { return platform::files::readFile(path).value_or("<none>"); }
    // The copies of a store's file that were moved aside.
    static std::vector<std::string> asideCopies(const std::string& path) {
        std::vector<std::string> found;
        const auto file = std::filesystem::path(path);
        for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
            if (e.path().filename().string().starts_with(file.filename().string() + ".corrupt-"))
                found.push_back(e.path().string());
        return found;
    }
    static std::string keychainPath() { return platform::Sandbox::keychainDir() + "/items.json"; }
};

TEST_F(StoresTest, UserDefaultsKeepTypedValuesAcrossAReload) {
    auto& d = UserDefaults::standard();
    d.setString("name", "步行");
    d.setBool("EXITS", true);
    d.setInteger("count", 42);
    d.setDouble("rate", 4.5);
    d.setDate("EnterBackgroundDate", 1700000000.25);
    d.setObject("ADDDIC", {{"id", "7"}, {"url", "x"}});
    d.setObject("list", nlohmann::json::array({1, 2}));

    d.reload();
    EXPECT_EQ(d.stringForKey("name"), "步行");
    EXPECT_TRUE(d.boolForKey("EXITS"));
    EXPECT_EQ(d.integerForKey("count"), 42);
    EXPECT_DOUBLE_EQ(d.doubleForKey("rate"), 4.5);
    EXPECT_EQ(d.dateForKey("EnterBackgroundDate"), 1700000000.25);
    EXPECT_EQ((*d.object("ADDDIC"))["id"], "7");
    EXPECT_EQ(d.object("list")->size(), 2u);
    EXPECT_EQ(modeOf(d.path()), 0600u);

    d.removeObject("count");
    d.reload();
    EXPECT_FALSE(d.hasKey("count"));
    EXPECT_EQ(d.integerForKey("count"), 0);
    EXPECT_FALSE(d.boolForKey("missing"));
    EXPECT_FALSE(d.dateForKey("name").has_value());
}

TEST_F(StoresTest, MissingDefaultsFileReadsAsEmpty) {
    auto& d = UserDefaults::standard();
    d.setBool("after", true);
    platform::files::removeFile(d.path());
    d.reload();
    EXPECT_FALSE(d.hasKey("after"));
    EXPECT_TRUE(asideCopies(d.path()).empty());
}

// A spoiled defaults or keychain file (not a JSON object, or beyond its size
// limit) is kept aside under a time-stamped name and reported; the store then
// starts empty and writes a fresh file.
TEST_F(StoresTest, SpoiledStoreFilesAreKeptAsideBeforeAFreshOneIsWritten) {
    auto& d = UserDefaults::standard();
    struct Case {
        const char* what;
        std::function<std::string()> path;
        std::size_t limit;
        std::function<void()> load;          // reads the store, which finds the file spoiled
        std::function<bool()> foundNothing;  // what the store shows afterwards
        std::function<bool()> writeFresh;    // a write afterwards
    };
    const std::vector<Case> stores = {
        {"user defaults", [&] { return d.path(); }, UserDefaults::kMaxFileBytes, [&] { d.reload(); },
         [&] { return !d.hasKey("EXITS"); },
         [&] {
             d.setBool("after", true);
             d.reload();
             return d.boolForKey("after");
         }},
        {"keychain", keychainPath, platform::Keychain::kMaxFileBytes, [] { platform::Keychain::genericPassword("UUID"); },
         [] { return !platform::Keychain::genericPassword("UUID"); },
         [] { return platform::Keychain::setGenericPassword("UUID", "NEW") && platform::Keychain::genericPassword("UUID") == "NEW"; }},
    };
    for (const auto& store : stores) {
        for (const char* spoil : {"truncated", "not an object", "nested too deep", "too large"}) {
            SCOPED_TRACE(std::string(store.what) + ", " + spoil);
            platform::files::removeFile(store.path());
            for (const auto& old : asideCopies(store.path())) platform::files::removeFile(old);
            d.setBool("EXITS", true);
            ASSERT_TRUE(platform::Keychain::setGenericPassword("UUID", "ABC"));
            const std::string path = store.path();
            std::string bytes = std::string(spoil) == "truncated"         ? bytesOf(path).substr(0, 5)
                                : std::string(spoil) == "nested too deep" ? "{\"a\":" + std::string(65, '[') + std::string(65, ']') + "}"
                                                                          : "[1,2]";
            ASSERT_TRUE(platform::files::atomicWrite(path, bytes));
            if (std::string(spoil) == "too large") {
                ASSERT_EQ(::truncate(path.c_str(), store.limit + 1), 0);
            }

            ::testing::internal::CaptureStderr();
            store.load();
            const std::string report = ::testing::internal::GetCapturedStderr();
            EXPECT_TRUE(store.foundNothing());
            const auto aside = asideCopies(path);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_NE(report.find(aside[0]), std::string::npos) << report;
            if (std::string(spoil) == "too large")
                EXPECT_EQ(std::filesystem::file_size(aside[0]), store.limit + 1);
            else
                EXPECT_EQ(bytesOf(aside[0]), bytes);
            EXPECT_TRUE(store.writeFresh());
            EXPECT_EQ(asideCopies(path).size(), 1u);
        }
    }
    // The time stamp is the phone's clock, and a sequence follows it: a second
    // copy in the same second gets a name of its own.
    ASSERT_TRUE(platform::files::atomicWrite(d.path(), "{"));
    d.reload();
    auto names = asideCopies(d.path());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].ends_with(".corrupt-20251212T004000Z.1")) << names[0];
    EXPECT_TRUE(names[1].ends_with(".corrupt-20251212T004000Z.2")) << names[1];
}

// A defaults or keychain file that exists but cannot be read is never written
// over: the app goes on with what it can read, says so on stderr, and once
// the file reads again nothing of it or of this run's changes is lost.
TEST_F(StoresTest, UnreadableStoreFilesAreNeverWrittenOver) {
    auto& d = UserDefaults::standard();
    d.setBool("EXITS", true);
    d.setString("UUID-ish", "kept");
    ASSERT_TRUE(platform::Keychain::setGenericPassword("UUID", "ABC"));
    const std::string defaultsBefore = bytesOf(d.path()), keychainBefore = bytesOf(keychainPath());

    platform::files::testing::setReadError(d.path(), EACCES);
    platform::files::testing::setReadError(keychainPath(), EACCES);
    ::testing::internal::CaptureStderr();
    d.reload();
    EXPECT_FALSE(d.boolForKey("EXITS"));  // what can be read: nothing
    d.setBool("ISFIRSTJOIN", true);        // this run goes on in memory
    d.removeObject("UUID-ish");
    EXPECT_TRUE(d.boolForKey("ISFIRSTJOIN"));
    EXPECT_FALSE(d.synchronize());
    EXPECT_FALSE(platform::Keychain::genericPassword("UUID").has_value());
    EXPECT_FALSE(platform::Keychain::setGenericPassword("UUID", "NEW"));
    EXPECT_FALSE(platform::Keychain::deleteItem("UUID"));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(d.path() + " cannot be read (Permission denied)"), std::string::npos) << report;
    EXPECT_NE(report.find(keychainPath() + " cannot be read"), std::string::npos) << report;
    platform::files::testing::clearReadErrors();
    EXPECT_EQ(bytesOf(d.path()), defaultsBefore);
    EXPECT_EQ(bytesOf(keychainPath()), keychainBefore);

    // Readable again: the next write merges this run's changes into the file.
    EXPECT_EQ(platform::Keychain::genericPassword("UUID"), "ABC");
    d.setInteger("count", 3);
    d.reload();
    EXPECT_TRUE(d.boolForKey("EXITS"));
    EXPECT_TRUE(d.boolForKey("ISFIRSTJOIN"));
    EXPECT_EQ(d.integerForKey("count"), 3);
    EXPECT_FALSE(d.hasKey("UUID-ish"));

    // Something in the file's place that is not a file is never replaced either.
    platform::files::removeFile(d.path());
    std::filesystem::create_directory(d.path());
    ::testing::internal::CaptureStderr();
    d.reload();
    d.setBool("EXITS", true);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_directory(d.path()));
}

// Text that is not UTF-8 (a pasted name, say) is stored with replacement
// characters instead of failing the write; nesting up to the limit is fine.
TEST_F(StoresTest, DefaultsWriteTextThatIsNotUtf8WithReplacements) {
    auto& d = UserDefaults::standard();
    d.setString("name", "a\xff\xfe b");
    d.setObject("deep", nlohmann::json::parse(std::string(63, '[') + std::string(63, ']')));
    d.reload();
    EXPECT_EQ(d.stringForKey("name"), "a\uFFFD\uFFFD b");
    EXPECT_TRUE(d.hasKey("deep"));
    EXPECT_TRUE(platform::Keychain::setGenericPassword("UUID", "\xc3"));
    EXPECT_EQ(platform::Keychain::genericPassword("UUID"), "\uFFFD");
}

TEST_F(StoresTest, KeychainItemsSurviveAndAreOwnerOnly) {
    EXPECT_FALSE(platform::Keychain::genericPassword("UUID").has_value());
    EXPECT_TRUE(platform::Keychain::setGenericPassword("UUID", "ABC"));
    EXPECT_EQ(platform::Keychain::genericPassword("UUID"), "ABC");
    EXPECT_EQ(modeOf(platform::Sandbox::keychainDir() + "/items.json"), 0600u);
    EXPECT_EQ(modeOf(platform::Sandbox::root() + "/app/Documents"), 0u);  // not made until asked for
    platform::Sandbox::documentsDir();
    EXPECT_EQ(modeOf(platform::Sandbox::root() + "/app/Documents"), 0700u);

    platform::Keychain::setWritesFail(true);
    EXPECT_FALSE(platform::Keychain::setGenericPassword("UUID", "DEF"));
    platform::Keychain::setWritesFail(false);
    EXPECT_EQ(platform::Keychain::genericPassword("UUID"), "ABC");

    // Access groups keep apart items of the same identifier.
    EXPECT_FALSE(platform::Keychain::genericPassword("UUID", "TEAM.group").has_value());
    EXPECT_TRUE(platform::Keychain::setGenericPassword("UUID", "XYZ", "TEAM.group"));
    EXPECT_EQ(platform::Keychain::genericPassword("UUID", "TEAM.group"), "XYZ");
    EXPECT_TRUE(platform::Keychain::deleteItem("UUID"));
    EXPECT_FALSE(platform::Keychain::genericPassword("UUID").has_value());
    EXPECT_EQ(platform::Keychain::genericPassword("UUID", "TEAM.group"), "XYZ");
}

// An item that is not a text with something in it, or a group that is not
// an object, costs only itself: the file as it was is kept aside, the rest is
// written back and reads as before, and a lookup of what was dropped says the
// keychain was damaged, until that item is written again.
TEST_F(StoresTest, AKeychainItemOfTheWrongKindIsDroppedAndTheOthersKept) {
    struct Case {
        const char* what;
        std::string group, identifier;  // identifier "": the group itself is of the wrong kind
        nlohmann::json bad;
    };
    const std::vector<Case> cases = {
        {"number", "", "note", 7},
        {"empty text", "", "note", ""},
        {"blanks", "", "note", " \t "},
        {"object", "", "note", {{"a", "b"}}},
        {"null", "", "note", nullptr},
        {"beside another group's item", "TEAM.group", "note", nlohmann::json::array({1})},
        {"group not an object", "OTHER.group", "", 7},
    };
    const nlohmann::json sound = {{"", {{"UUID", "ABC"}, {"strido.gesture.digest", "pbkdf2-sha256$1$00$00"}}},
                                  {"TEAM.group", {{"UUID", "XYZ"}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& old : asideCopies(keychainPath())) platform::files::removeFile(old);
        nlohmann::json file = sound;
        if (c.identifier.empty())
            file[c.group] = c.bad;
        else
            file[c.group][c.identifier] = c.bad;
        const std::string bytes = file.dump();
        ASSERT_TRUE(platform::files::atomicWrite(keychainPath(), bytes));
        const std::string lostId = c.identifier.empty() ? "UUID" : c.identifier;

        ::testing::internal::CaptureStderr();
        const auto uuid = platform::Keychain::lookupGenericPassword("UUID");
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(uuid.value, "ABC");
        EXPECT_FALSE(uuid.keychainDamaged);
        EXPECT_EQ(platform::Keychain::genericPassword("strido.gesture.digest"), "pbkdf2-sha256$1$00$00");
        EXPECT_EQ(platform::Keychain::genericPassword("UUID", "TEAM.group"), "XYZ");
        const auto lost = platform::Keychain::lookupGenericPassword(lostId, c.group);
        EXPECT_FALSE(lost.value.has_value());
        EXPECT_TRUE(lost.keychainDamaged);

        const auto aside = asideCopies(keychainPath());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(bytesOf(aside[0]), bytes);
        EXPECT_NE(report.find(aside[0]), std::string::npos) << report;
        const auto rewritten = nlohmann::json::parse(bytesOf(keychainPath()), nullptr, false);
        for (const auto& [group, items] : sound.items()) EXPECT_EQ(rewritten[group], items) << group;
        EXPECT_EQ(modeOf(keychainPath()), 0600u);

        // Written again, the item is simply there; deleted, simply missing.
        EXPECT_TRUE(platform::Keychain::setGenericPassword(lostId, "NEW", c.group));
        EXPECT_EQ(platform::Keychain::genericPassword(lostId, c.group), "NEW");
        EXPECT_TRUE(platform::Keychain::deleteItem(lostId, c.group));
        EXPECT_FALSE(platform::Keychain::lookupGenericPassword(lostId, c.group).keychainDamaged);
        EXPECT_EQ(asideCopies(keychainPath()).size(), 1u);
    }
    // Nor is such an item ever written.
    for (const char* blank : {"", " ", "\t \t"}) EXPECT_FALSE(platform::Keychain::setGenericPassword("note", blank));
    EXPECT_FALSE(platform::Keychain::genericPassword("note").has_value());
}

// Every mend or spoiled file sets a copy aside; only the three set aside last
// stay, so secrets the user has since changed do not pile up.
// Every store keeps the three copies of its file set aside last, whatever
// their times say: launch after launch on a spoiled file leaves no more.
TEST_F(StoresTest, EveryStoreKeepsOnlyTheThreeCopiesSetAsideLast) {
    struct Case {
        const char* what;
        std::function<std::string()> path;
        std::function<void()> launch;  // reads the store as a launch does
        std::function<std::string(int)> spoiled;
    };
    const Case cases[] = {
        {"keychain", keychainPath, [] { platform::Keychain::lookupGenericPassword("UUID"); },
         [](int i) {
             return i % 3 == 2 ? "{\"\": {\"UUID\": \"ABC" + std::to_string(i)  // does not decode
                               : "{\"\": {\"UUID\": \"ABC\", \"note\": " + std::to_string(i) + "}}";
         }},
        {"user defaults", [] { return UserDefaults::standard().path(); }, [] { UserDefaults::standard().reload(); },
         [](int i) { return "[" + std::to_string(i) + "]"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> written;
        for (int i = 0; i < 7; ++i) {
            // Set aside a moment apart, and then in the same second.
            if (i < 4) platform::RunLoop::main().advance(i % 2 ? 3600 : 1);
            const std::string bytes = c.spoiled(i);
            ASSERT_TRUE(platform::files::atomicWrite(c.path(), bytes));
            written.push_back(bytes);
            ::testing::internal::CaptureStderr();
            c.launch();
            ::testing::internal::GetCapturedStderr();
            EXPECT_LE(asideCopies(c.path()).size(), 3u) << "after " << i + 1 << " files set aside";
        }
        std::vector<std::string> kept;
        for (const auto& copy : asideCopies(c.path())) kept.push_back(bytesOf(copy));
        std::sort(kept.begin(), kept.end());
        std::vector<std::string> last(written.end() - 3, written.end());
        std::sort(last.begin(), last.end());
        EXPECT_EQ(kept, last);
    }
}

// A mend of the keychain cut short after it linked the file aside leaves the
// file and its copy as two names of one file: the next mend does not set it
// aside again, and the copies kept are the last three set aside, though the
// first one's times move with its links.
TEST_F(StoresTest, AMendCutShortAfterItsLinkCountsAsOneCopyAndTheLastThreeAreKept) {
    const auto setAside = [this](const std::string& bytes) {
        ASSERT_TRUE(platform::files::atomicWrite(keychainPath(), bytes));
        ::testing::internal::CaptureStderr();
        platform::Keychain::lookupGenericPassword("UUID");
        ::testing::internal::GetCapturedStderr();
    };
    const std::string a = R"({"":{"UUID":"A","note":1}})";
    ASSERT_TRUE(platform::files::atomicWrite(keychainPath(), a));
    // The mend's first step, and then the death.
    ASSERT_TRUE(platform::files::linkAside(keychainPath(), "corrupt"));
    platform::RunLoop::main().advance(60);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(platform::Keychain::genericPassword("UUID"), "A");
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(asideCopies(keychainPath()).size(), 1u);
    EXPECT_EQ(bytesOf(asideCopies(keychainPath())[0]), a);

    const std::vector<std::string> later = {R"({"":{"UUID":"B","note":2}})", R"({"":{"UUID":"C)",
                                            R"({"":{"UUID":"D","note":4}})"};
    for (const auto& bytes : later) setAside(bytes);
    std::vector<std::string> kept;
    for (const auto& copy : asideCopies(keychainPath())) kept.push_back(bytesOf(copy));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, later);
}

// What the keychain lost (a file spoiled as a whole, an item of the wrong
// kind) is said in the file that takes its place, so that the next launch
// too, if this one dies first, hears that an absent item may have been lost,
// until that item is written: writing another settles nothing of it. A word
// of the wrong shape under that name is dropped like a foreign item, and
// counts as the whole file lost.
TEST_F(StoresTest, WhatTheKeychainLostIsSaidAcrossLaunchesUntilItIsWritten) {
    struct Case {
        const char* what;
        const char* file;
        bool otherItemsDamaged;  // lookups of items that were not dropped
        const char* uuid;        // what the lookup finds
    };
    const Case cases[] = {
        {"not JSON", R"({"":{"UUID":"A")", true, nullptr},
        {"the device id a number", R"({"":{"UUID":7,"other":"B"}})", false, nullptr},
        {"a word of the wrong shape", "{\"\":{\"UUID\":\"A\"},\"\\u0000lost\":{\"items\":[1]}}", true, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = dataDir + "/" + c.what;
        platform::Sandbox::setRoot(root);
        ASSERT_TRUE(platform::files::ensureDir(platform::Sandbox::keychainDir()));
        std::ofstream(keychainPath()) << c.file;
        for (int launch = 0; launch < 2; ++launch) {
            platform::Sandbox::setRoot(root);  // a launch: the stores read afresh
            ::testing::internal::CaptureStderr();
            const auto uuid = platform::Keychain::lookupGenericPassword("UUID");
            const auto other = platform::Keychain::lookupGenericPassword("gesture");
            ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(uuid.value, c.uuid ? std::optional<std::string>(c.uuid) : std::nullopt) << "launch " << launch;
            EXPECT_TRUE(uuid.keychainDamaged) << "launch " << launch;
            EXPECT_EQ(other.keychainDamaged, c.otherItemsDamaged) << "launch " << launch;
            EXPECT_EQ(asideCopies(keychainPath()).size(), 1u) << "launch " << launch;
        }
        // Each item is settled by its own write or deletion, and by no other's.
        ASSERT_TRUE(platform::Keychain::setGenericPassword("gesture", "G"));
        platform::Sandbox::setRoot(root);
        EXPECT_TRUE(platform::Keychain::lookupGenericPassword("UUID").keychainDamaged);
        EXPECT_EQ(platform::Keychain::lookupGenericPassword("other").keychainDamaged, c.otherItemsDamaged);
        ASSERT_TRUE(platform::Keychain::setGenericPassword("UUID", "NEW"));
        ASSERT_TRUE(platform::Keychain::deleteItem("gesture"));
        platform::Sandbox::setRoot(root);
        EXPECT_FALSE(platform::Keychain::lookupGenericPassword("UUID").keychainDamaged);
        EXPECT_FALSE(platform::Keychain::lookupGenericPassword("gesture").keychainDamaged);
        EXPECT_EQ(platform::Keychain::lookupGenericPassword("other").keychainDamaged, c.otherItemsDamaged);
        EXPECT_EQ(bytesOf(asideCopies(keychainPath()).at(0)), c.file);
    }
}

// What a death in the middle of a save or a mend left beside a store's file
// is gone after its first read: the sound items of a mend cut short between
// its two renames are the keychain when the file is missing, else dropped;
// the temporary file of a save is removed.
TEST_F(StoresTest, WhatAnInterruptedSaveOrMendLeftIsTakenUpOrRemoved) {
    struct Case {
        const char* what;
        const char* file;          // the keychain file's bytes; null: none
        const char* leftName;      // beside it
        const char* leftBytes;
        const char* uuid;          // the keychain's device id after the first read
    };
    const Case cases[] = {
        {"sound items, file gone", nullptr, "items.json.sound", R"({"":{"UUID":"SOUND"}})", "SOUND"},
        {"sound items beside the file", R"({"":{"UUID":"FILE","note":7}})", "items.json.sound", R"({"":{"UUID":"FILE"}})",
         "FILE"},
        {"a save's temporary file", R"({"":{"UUID":"FILE"}})", "items.json.tmp.99999.1234", R"({"":{"UUID":"TMP"}})",
         "FILE"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Sandbox::setRoot(dataDir + "/phone" + std::to_string(++n));
        ASSERT_TRUE(platform::files::ensureDir(platform::Sandbox::keychainDir()));
        // Written as an earlier run left them (a save in this process would
        // clear the leftovers first).
        if (c.file) std::ofstream(keychainPath()) << c.file;
        const std::string left = platform::Sandbox::keychainDir() + "/" + c.leftName;
        std::ofstream(left) << c.leftBytes;
        ::testing::internal::CaptureStderr();
        const auto uuid = platform::Keychain::lookupGenericPassword("UUID");
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(uuid.value, c.uuid);
        EXPECT_FALSE(platform::files::exists(left));
    }
    // The user defaults' file is cleared of its save's leftovers the same way.
    const std::string defaults = platform::Sandbox::preferencesDir() + "/defaults.json.tmp.99999.1";
    ASSERT_TRUE(platform::files::ensureDir(platform::Sandbox::preferencesDir()));
    std::ofstream(defaults) << "{}";
    ::testing::internal::CaptureStderr();
    UserDefaults::standard().reload();
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(platform::files::exists(defaults));
    // And any file's, at its first save.
    const std::string picture = platform::Sandbox::documentsDir() + "/picture.png";
    ASSERT_TRUE(platform::files::ensureDir(platform::Sandbox::documentsDir()));
    std::ofstream(picture + ".tmp.99999.2") << "half a pic";
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(platform::files::atomicWrite(picture, "a picture"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(platform::files::exists(picture + ".tmp.99999.2"));
    EXPECT_EQ(bytesOf(picture), "a picture");
    // Or at its first read, for a file that is read and not saved again.
    const std::string launch = platform::Sandbox::documentsDir() + "/launch.png";
    std::ofstream(launch) << "a launch picture";
    std::ofstream(launch + ".tmp.99999.3") << "half a launch picture";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(platform::files::readAtMost(launch, 1 << 20).bytes, "a launch picture");
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(platform::files::exists(launch + ".tmp.99999.3"));
}

TEST_F(StoresTest, SystemVersionReadsAsADecimalNumber) {
    auto& dev = platform::Device::current();
    for (auto [text, number] : std::vector<std::pair<std::string, double>>{
             {"8.4", 8.4}, {"9.0", 9.0}, {"10.3.1", 10.3}, {"", 0}}) {
        dev.systemVersion = text;
        EXPECT_DOUBLE_EQ(dev.systemVersionNumber(), number) << text;
    }
}

TEST(Device, HeightClassBySmallestScreenItFits) {
    using HeightClass = platform::Device::HeightClass;
    const std::pair<double, HeightClass> cases[] = {
        {480, HeightClass::Small}, {568, HeightClass::Small}, {569, HeightClass::Medium},
        {667, HeightClass::Medium}, {736, HeightClass::Large}, {812, HeightClass::Large}};
    auto& dev = platform::Device::current();
    for (const auto& [height, expected] : cases) {
        dev.screenHeight = height;
        EXPECT_EQ(dev.heightClass(), expected) << height;
        EXPECT_EQ(dev.isSmallScreen(), expected == HeightClass::Small) << height;
    }
    platform::Device::resetToDefaults();
}

TEST(BundleInfo, ShortVersionAndIdentifierFromTheDevice) {
    platform::Device::resetToDefaults();
    auto& dev = platform::Device::current();
    dev.appShortVersion = "2.3.1";
    EXPECT_EQ(platform::bundleinfo::objectForInfoDictionaryKey("CFBundleShortVersionString"), "2.3.1");
    EXPECT_EQ(platform::bundleinfo::objectForInfoDictionaryKey("CFBundleIdentifier"), dev.bundleIdentifier);
    EXPECT_FALSE(platform::bundleinfo::objectForInfoDictionaryKey("CFBundleSignature"));
    platform::Device::resetToDefaults();
}
