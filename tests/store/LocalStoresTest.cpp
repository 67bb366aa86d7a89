/*
 * Checks the app's local stores against the names and files they are handed. Head-image names are
 * cut down to a last path part that stays inside the documents folder, and a name that would hit
 * the user record's file is refused. Saving an image leaves the record's bytes untouched. The
 * user-defaults helpers are read back from disk after every write. For the user record, the user
 * defaults and the keychain, a store's first read keeps only the three copies set aside last, even
 * beside a file whose sequence number is too long to fit a number.
 */
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "StoreTestSupport.h"
#include "core/store/VNSaveDataUtils.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"

using namespace strido;

using nlohmann::json;
using namespace std::string_literals;

TEST_F(StoreTest, HeadImageCacheNamesStayInsideTheDocumentsFolder) {
    const std::string longName(300, 'a');
    // Each URL is paired with the file name it should be saved under, or with none when no usable
    // name is left. Only the last path part counts, so climbing with ../ is dropped. A last part
    // of '.', '..' or nothing gives none. The record's file name is refused in any letter case and
    // with a temp suffix. A NUL or a newline becomes an underscore.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"https://img.example.com/h/u1.png", "u1.png"},
        {"u2.png", "u2.png"},
        {"https://img.example.com/h/../../../etc/passwd", "passwd"},
        {"https://img.example.com/h/..", std::nullopt},
        {"https://img.example.com/h/.", std::nullopt},
        {"https://img.example.com/h/", std::nullopt},
        {"", std::nullopt},
        {"https://img.example.com/Strido.iAPP.state", std::nullopt},
        {"Strido.iAPP.state", std::nullopt},
        {"https://img.example.com/strido.iapp.STATE", std::nullopt},
        {"https://img.example.com/Strido.iAPP.state.tmp.1.2", std::nullopt},
        {"https://img.example.com/Strido.iAPP.state\0.png"s, "Strido.iAPP.state_.png"},
        {"https://img.example.com/a\nb.png", "a_b.png"},
    };
    for (const auto& [url, want] : cases) {
        EXPECT_EQ(VNPublicStorage::headImageFileName(url), want) << url;
    }

    // An absurdly long name becomes a digest of it, the same every time.
    auto hashed = VNPublicStorage::headImageFileName("https://img.example.com/" + longName + ".png");
    ASSERT_TRUE(hashed.has_value());
    // 64 characters of digest, plus the kept '.png' extension.
    EXPECT_EQ(hashed->size(), 64u + 4u);
    EXPECT_TRUE(hashed->ends_with(".png"));
    // The digest depends only on the last path part: a different prefix gives the same name, and
    // one extra character gives a different one.
    EXPECT_EQ(hashed, VNPublicStorage::headImageFileName("x/" + longName + ".png"));
    EXPECT_NE(hashed, VNPublicStorage::headImageFileName("x/b" + longName + ".png"));
}

TEST_F(StoreTest, SavingHeadImagesNeverTouchesTheRecordOrLeavesTheFolder) {
    // A full record is saved first, so that its file exists and can be compared byte for byte at
    // the end.
    shared().update([](VNUserModel::Fields& f) { f = fullRecord(); });
    VNUserModel::saveLoginUserInfo();
    const std::string record = fileText(stateFile());
    auto& storage = VNPublicStorage::newInstance();

    const std::string png = "\x89PNG\r\n\x1a\n-bytes";
    EXPECT_TRUE(storage.saveImageWithName(png, "https://img.example.com/h/u1.png"));
    // The climbing path is cut to its last part and saved inside the documents folder.
    EXPECT_TRUE(storage.saveImageWithName(png, "https://img.example.com/../../outside.png"));
    // Refused: one name would overwrite the record, and '..' leaves no name at all.
    EXPECT_FALSE(storage.saveImageWithName(png, "https://img.example.com/Strido.iAPP.state"));
    EXPECT_FALSE(storage.saveImageWithName(png, "https://img.example.com/.."));

    EXPECT_EQ(fileText(stateFile()), record);
    const std::string docs = platform::Sandbox::documentsDir();
    EXPECT_EQ(fileText(docs + "/u1.png"), png);
    // Saved images can be read and written by their owner only.
    EXPECT_EQ(modeOf(docs + "/u1.png"), 0600u);
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(docs)) names.insert(e.path().filename());
    // The folder holds only the record and the two accepted images; nothing under a refused name
    // appeared.
    EXPECT_EQ(names, (std::set<std::string>{"Strido.iAPP.state", "u1.png", "outside.png"}));
    // Nothing escaped to the folders above the documents folder either.
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/app/outside.png"));
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/outside.png"));
}

TEST_F(StoreTest, StorePaths) {
    auto& storage = VNPublicStorage::newInstance();
    EXPECT_EQ(storage.stateFile(), platform::Sandbox::documentsDir() + "/Strido.iAPP.state");
    EXPECT_EQ(storage.getCacheDirectory(), platform::Sandbox::cachesDir() + "/image");
    EXPECT_FALSE(storage.unArchiverDataWithKey().has_value());  // no file yet
    // newInstance gives back the same object on each call, as shared() and shareInstance do for
    // the record.
    EXPECT_EQ(&storage, &VNPublicStorage::newInstance());
    EXPECT_EQ(&shared(), &VNUserModel::shareInstance());
}

TEST_F(StoreTest, UserDefaultsHelpersStoreRemoveAndIgnoreNull) {
    using U = VNSaveDataUtils;
    // One write and what the key must hold after it. The steps run in order on the same key, so
    // each starts from what the one before left.
    struct Step {
        const char* what;
        std::optional<json> object;
        std::optional<json> want;  // what the key holds afterwards, read from disk
    };
    const std::vector<Step> steps = {
        {"stores an object", json{{"id", "7"}}, json{{"id", "7"}}},
        {"null leaves the value in place", json(nullptr), json{{"id", "7"}}},
        {"replaces it", json::array({1, 2}), json::array({1, 2})},
        {"absent removes the key", std::nullopt, std::nullopt},
        {"null on a missing key stores nothing", json(nullptr), std::nullopt},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        U::saveDataToUserDefaultsWithObjectandKey(s.object, "ADDDIC");
        platform::UserDefaults::standard().reload();  // each write is already on disk
        EXPECT_EQ(U::getDataFromUserDefaultsForKey("ADDDIC"), s.want);
    }

    EXPECT_FALSE(U::getUserDefaultsBoolForKey("flag"));
    EXPECT_EQ(U::getUserDefaultsIntForKey("count"), 0);
    U::saveToUserDefaultsWithBoolandKey(true, "flag");
    // 5,000,000,000 is above the 32-bit range, so reading it back intact shows the integer helpers
    // keep 64 bits.
    U::saveToUserDefaultsWithIntandKey(5000000000LL, "count");
    platform::UserDefaults::standard().reload();
    EXPECT_TRUE(U::getUserDefaultsBoolForKey("flag"));
    EXPECT_EQ(U::getUserDefaultsIntForKey("count"), 5000000000LL);
    U::removeUserDefaultsForKey("flag");
    platform::UserDefaults::standard().reload();
    EXPECT_FALSE(U::getDataFromUserDefaultsForKey("flag").has_value());
    // The defaults file itself is owner-only.
    EXPECT_EQ(modeOf(platform::UserDefaults::standard().path()), 0600u);
}

namespace {

// One store's file: a label for trace output, where the file lies under the current sandbox root,
// and a call that makes the store read it.
struct StoreFile {
    const char* store;
    std::function<std::string()> path;
    std::function<void()> read;  // the store reads its file, as a launch does
};

// Built once. The paths are functions, so each is worked out under whatever sandbox root is set
// when it is called, not when the list is made.
const std::vector<StoreFile>& storeFiles() {
    static const std::vector<StoreFile> files = {
        {"user record", [] { return VNPublicStorage::newInstance().stateFile(); },
         [] { VNPublicStorage::newInstance().unArchiverDataWithKey(); }},
        {"user defaults", [] { return platform::UserDefaults::standard().path(); },
         [] { platform::UserDefaults::standard().reload(); }},
        {"keychain", [] { return platform::Sandbox::keychainDir() + "/items.json"; },
         [] { platform::Keychain::lookupGenericPassword("UUID"); }},
    };
    return files;
}

}  // namespace

// A death after a store set a copy of its file aside and before it removed
// the oldest left one copy too many: the store's first read in the next
// launch keeps the three set aside last, of every tag it sets copies aside
// with.
TEST_F(StoreTest, AStoresFirstReadKeepsTheThreeCopiesSetAsideLast) {
    for (const auto& s : storeFiles()) {
        for (const char* tag : {"corrupt", "kept"}) {
            SCOPED_TRACE(std::string(s.store) + ", " + tag);
            // Each store and tag gets a fresh root, so copies from other passes cannot be counted.
            platform::Sandbox::setRoot(dataDir + "/" + s.store + "-" + tag);
            const std::string path = s.path();
            ASSERT_TRUE(platform::files::ensureDir(std::filesystem::path(path).parent_path()));
            ASSERT_TRUE(platform::files::atomicWrite(path, "{}"));
            // Four copies with sequences 1 to 4 are one too many. The first read must drop copy 1,
            // the one with the lowest sequence.
            for (int i = 1; i <= 4; ++i)
                ASSERT_TRUE(platform::files::atomicWrite(
                    path + "." + tag + "-20250101T00000" + std::to_string(i) + "Z." + std::to_string(i),
                    "copy " + std::to_string(i)));
            s.read();
            EXPECT_EQ(asideBytes(path, tag), (std::vector<std::string>{"copy 2", "copy 3", "copy 4"}));
        }
    }
    // Back to the fixture's own root for the tests and teardown that follow.
    platform::Sandbox::setRoot(dataDir);
}

// A file lying beside, named like a copy with a sequence longer than the
// store's own, does not put them out of order: the copies set aside after it
// come after it, and the store's newest are kept.
TEST_F(StoreTest, AFileNamedLikeACopyWithALongSequenceLeavesTheStoresCopiesInOrder) {
    for (const auto& s : storeFiles()) {
        // 18, 20 and 40 digits. The 20-digit value is the largest a 64-bit unsigned integer holds,
        // and the 40-digit one cannot be held in one at all.
        for (const std::string& sequence : {"999999999999999999"s, "18446744073709551615"s, std::string(40, '9')}) {
            SCOPED_TRACE(std::string(s.store) + ", " + std::to_string(sequence.size()) + " digits");
            platform::Sandbox::setRoot(dataDir + "/" + s.store + "-" + std::to_string(sequence.size()));
            const std::string path = s.path();
            ASSERT_TRUE(platform::files::ensureDir(std::filesystem::path(path).parent_path()));
            // The stranger is written before any of the store's own copies; the expectation below
            // shows it must count as older than all three.
            ASSERT_TRUE(platform::files::atomicWrite(path + ".corrupt-20250101T000000Z." + sequence, "lying beside"));
            std::vector<std::string> spoiled;
            for (int i = 0; i < 3; ++i) {
                spoiled.push_back("[" + std::to_string(i) + "]");
                // A JSON array in the store's file, which the read sets aside under the corrupt
                // tag, as the final expectation shows.
                ASSERT_TRUE(platform::files::atomicWrite(path, spoiled.back()));
                ::testing::internal::CaptureStderr();
                s.read();
                ::testing::internal::GetCapturedStderr();
            }
            // The three spoiled files are kept, in the order they were written, and the stranger
            // is gone.
            EXPECT_EQ(asideBytes(path, "corrupt"), spoiled);
        }
    }
    platform::Sandbox::setRoot(dataDir);
}
