#include <sys/stat.h>

#include <fstream>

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
    static mode_t modeOf(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 0777;
    }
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

TEST_F(StoresTest, CorruptOrMissingDefaultsFileReadsAsEmpty) {
    auto& d = UserDefaults::standard();
    d.setBool("EXITS", true);
    std::ofstream(d.path(), std::ios::trunc) << "{\"EXITS\": tr";
    d.reload();
    EXPECT_FALSE(d.boolForKey("EXITS"));
    d.setBool("after", true);  // writing over a corrupt file works
    d.reload();
    EXPECT_TRUE(d.boolForKey("after"));

    platform::files::removeFile(d.path());
    d.reload();
    EXPECT_FALSE(d.hasKey("after"));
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

TEST_F(StoresTest, SystemVersionReadsAsADecimalNumber) {
    auto& dev = platform::Device::current();
    for (auto [text, number] : std::vector<std::pair<std::string, double>>{
             {"8.4", 8.4}, {"9.0", 9.0}, {"10.3.1", 10.3}, {"", 0}}) {
        dev.systemVersion = text;
        EXPECT_DOUBLE_EQ(dev.systemVersionNumber(), number) << text;
    }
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
