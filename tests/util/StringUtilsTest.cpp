// Money texts, the pattern test, Base64 of texts, null tests, random digits
// and the device id.

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "core/util/StringUtils.h"
#include "core/util/AppSettings.h"
#include "platform/Device.h"
#include "platform/Keychain.h"
#include "platform/Sandbox.h"

using namespace strido;

namespace {

using nlohmann::json;

// Each case pairs an input with the two parts formatterAmt returns. The first part is the integer
// digits grouped in threes from the right with spaces, and the sign stays in front of the first
// group. The second part is the decimals, which become "00" when the input has none. "1234567.8"
// gives "1 234 567" and "8", so a single decimal digit is not padded. "1.2.3" keeps only the first
// two dot-separated pieces.
TEST(StringUtils, GroupsAmountsInThrees) {
    // The 21-digit case can only pass if the digits are grouped as text and never parsed into an
    // integer type.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"1000", {"1 000", "00"}},
        {"0.5", {"0", "5"}},
        {"987", {"987", "00"}},
        {"1234567.8", {"1 234 567", "8"}},
        {"-1234.56", {"-1 234", "56"}},
        {"123456789012345678901.99", {"123 456 789 012 345 678 901", "99"}},  // beyond any machine integer
        {"1.2.3", {"1", "2"}},
        {"", {"", "00"}},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StringUtils::formatterAmt(in), out) << in;
}

// Each input is a count of fen, given as a JSON number or string, and comes back as yuan with
// exactly two decimals. Halves round away from zero: "12.5" fen is 0.125 yuan and shows "0.13".
// "-0.4" rounds to zero and shows "0.00" with no minus sign. 16777217 is 2^24+1, the first integer
// a float cannot hold, and 9007199254740993 is 2^53+1, the first a double cannot hold. Both must
// come out digit for digit. Text that is not a number, null and an object all give "0.00", and a
// leading space is accepted.
TEST(StringUtils, ConvertsFenToYuanExactly) {
    const std::pair<json, std::string> cases[] = {
        {12345, "123.45"}, {5, "0.05"}, {0, "0.00"}, {16777217, "167772.17"},
        {-250, "-2.50"}, {9007199254740993LL, "90071992547409.93"},
        {"16777217", "167772.17"}, {" 12345", "123.45"}, {"99999999999999999999", "999999999999999999.99"},
        {"12.5", "0.13"}, {"-0.4", "0.00"}, {"199.49", "1.99"}, {"abc", "0.00"}, {"", "0.00"},
        {12345.0, "123.45"}, {json(nullptr), "0.00"}, {json::object(), "0.00"},
        // a power of ten counts; a bare "e" ends the number
        {"1.5e3", "15.00"}, {"1E2", "1.00"}, {"-2.5e+2", "-2.50"}, {"125e-1", "0.13"}, {"5e-3", "0.00"},
        {"12e", "0.12"}, {".5", "0.01"}, {"1e999999999999999999999", "0.00"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StringUtils::convertAmt(in), out) << in.dump();
    // The int64, C string, int, double and std::string overloads must agree with the json path.
    // 12345.6 fen is 123.456 yuan, which rounds up to "123.46".
    EXPECT_EQ(StringUtils::convertAmt(std::int64_t{16777217}), "167772.17");
    EXPECT_EQ(StringUtils::convertAmt("5"), "0.05");
    EXPECT_EQ(StringUtils::convertAmt(5), "0.05");
    EXPECT_EQ(StringUtils::convertAmt(12345.6), "123.46");
    EXPECT_EQ(StringUtils::convertAmt(std::string("1677721700")), "16777217.00");
}

// The pattern must cover the whole text. "1381234567" has only ten digits, one short of the mobile
// pattern (a 1, a digit from 3 to 9, then nine more). \p{Han} is a Unicode script class. An absent
// text and a pattern that fails to compile both give false rather than an error.
TEST(StringUtils, MatchesWholeTextsWithIcuPatterns) {
    const std::string mobile = "^1[3-9]\\d{9}$";
    EXPECT_TRUE(StringUtils::verifyStringregx("13812345678", mobile));
    EXPECT_FALSE(StringUtils::verifyStringregx("1381234567", mobile));
    EXPECT_TRUE(StringUtils::verifyStringregx("步数", "\\p{Han}+"));
    EXPECT_FALSE(StringUtils::verifyStringregx("abc1", "[a-z]+"));  // the whole text must match
    EXPECT_FALSE(StringUtils::verifyStringregx(std::nullopt, ".*"));
    EXPECT_FALSE(StringUtils::verifyStringregx("abc", "([a-z"));    // a broken pattern matches nothing
}

// The text is encoded as its UTF-8 bytes. 60 bytes encode to 80 characters, which must still come
// out with no break or space. Decoding requires padding, so "Zm8" without its "=" gives "". "/w=="
// decodes to the single byte 0xFF, which is not UTF-8, so it also gives "".
TEST(StringUtils, Base64OfTextsOnOneLine) {
    EXPECT_EQ(StringUtils::base64FromString("Passw0rd!"), "UGFzc3cwcmQh");
    EXPECT_EQ(StringUtils::base64FromString("密码"), "5a+G56CB");
    EXPECT_EQ(StringUtils::base64FromString(std::string(60, 'a')).find(' '), std::string::npos);
    EXPECT_EQ(StringUtils::base64FromString(""), "");
    EXPECT_EQ(StringUtils::base64FromString(std::nullopt), "");
    EXPECT_EQ(StringUtils::stringFromBase64String("5a+G56CB"), "密码");
    EXPECT_EQ(StringUtils::stringFromBase64String("Zm8="), "fo");
    EXPECT_EQ(StringUtils::stringFromBase64String("Zg=="), "f");
    EXPECT_EQ(StringUtils::stringFromBase64String("Zm8"), "");
    EXPECT_EQ(StringUtils::stringFromBase64String("/w=="), "");  // not UTF-8
    // Malformed Base64 gives "", never stray bytes.
    for (const char* bad : {"Zm9v    ", " Zm9v", "Zm=vZm9v", "Zg==Zg==", "Zm9vZg==Zm9v", "Zm9*", "===="})
        EXPECT_EQ(StringUtils::stringFromBase64String(std::string(bad)), "") << bad;
    EXPECT_EQ(StringUtils::stringFromBase64String(std::nullopt), "");
}

// Spaces and tabs count as empty, but a lone newline does not. A json 0 is a value, not null.
TEST(StringUtils, NullOrEmptyForEveryKindOfValue) {
    EXPECT_TRUE(StringUtils::isNullOrEmpty(std::nullopt));
    EXPECT_TRUE(StringUtils::isNullOrEmpty(json(nullptr)));
    EXPECT_TRUE(StringUtils::isNullOrEmpty(json("")));
    EXPECT_TRUE(StringUtils::isNullOrEmpty(""));
    EXPECT_TRUE(StringUtils::isNullOrEmpty(" \t "));
    EXPECT_TRUE(StringUtils::isNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(StringUtils::isNullOrEmpty("\n"));
    EXPECT_FALSE(StringUtils::isNullOrEmpty(std::string(" a ")));
    EXPECT_FALSE(StringUtils::isNullOrEmpty(json(0)));
    EXPECT_FALSE(StringUtils::isNullOrEmpty(std::optional<std::string>("x")));
}

// A count of zero or less gives "". The regex accepts any length from 32 to 64, so the loop checks
// that every character is a digit rather than the exact length. Two 32-digit draws being equal
// would be a 1 in 10^32 chance, so a difference rules out a fixed output.
TEST(StringUtils, RandomDigitsOfTheAskedCount) {
    EXPECT_EQ(StringUtils::genRandomString(0), "");
    EXPECT_EQ(StringUtils::genRandomString(-3), "");
    const std::regex digits("[0-9]{32,64}");
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(std::regex_match(StringUtils::genRandomString(32), digits));
    EXPECT_NE(StringUtils::genRandomString(32), StringUtils::genRandomString(32));
}

// The fixture reads the "UUID" generic-password item straight from the release access group, so
// tests can compare what genUUIDString returns with what it stored. TearDown turns keychain write
// failures off before the base teardown, so a test that sets writes to fail cannot affect the next
// one.
class DeviceIdTest : public testenv::PlatformTest {
protected:
    static std::string releaseGroup() { return strido::AppSettings::current().keychainAccessGroupRelease; }
    static std::optional<std::string> deviceIdItem() { return platform::Keychain::genericPassword("UUID", releaseGroup()); }
    void TearDown() override {
        platform::Keychain::setWritesFail(false);
        PlatformTest::TearDown();
    }
};

TEST_F(DeviceIdTest, MadeOnceAndKeptInTheKeychain) {
    const std::string id = StringUtils::genUUIDString();
    // The id must be upper-case hex in 8-4-4-4-12 form, with version digit 4 and a variant digit
    // of 8, 9, A or B, which is the layout of a random version-4 UUID.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
    EXPECT_EQ(StringUtils::genUUIDString(), id);
    EXPECT_EQ(deviceIdItem(), id);

    // Once the stored item is overwritten, the next call returns the stored value and not the id
    // it returned before.
    platform::Keychain::setGenericPassword("UUID", "11111111-2222-3333-4444-555555555555", releaseGroup());
    EXPECT_EQ(StringUtils::genUUIDString(), "11111111-2222-3333-4444-555555555555");
}

TEST_F(DeviceIdTest, KeptInTheBuildsAccessGroup) {
    const std::string id = StringUtils::genUUIDString();
    // Reading the item without an access group finds nothing, so the id is stored only under a
    // group.
    EXPECT_FALSE(platform::Keychain::genericPassword("UUID").has_value());
    // A development build (another bundle identifier) has a keychain group,
    // and so a device id, of its own.
    platform::Device::current().bundleIdentifier = "com.strido.dev";
    EXPECT_EQ(strido::AppSettings::current().keychainAccessGroup(),
              strido::AppSettings::current().keychainAccessGroupDevelopment);
    const std::string devId = StringUtils::genUUIDString();
    EXPECT_NE(devId, id);
    EXPECT_EQ(platform::Keychain::genericPassword("UUID", strido::AppSettings::current().keychainAccessGroupDevelopment),
              devId);
    EXPECT_EQ(deviceIdItem(), id);
}

// While writes fail, a full-length id is still made and repeated for the rest of the run, yet
// nothing is stored. When writes work again, the next call stores that same id instead of making a
// fresh one.
TEST_F(DeviceIdTest, ARefusedWriteKeepsTheNewIdForThisRun) {
    platform::Keychain::setWritesFail(true);
    const std::string id = StringUtils::genUUIDString();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(StringUtils::genUUIDString(), id);
    EXPECT_EQ(deviceIdItem().value_or(""), "");

    platform::Keychain::setWritesFail(false);
    EXPECT_EQ(StringUtils::genUUIDString(), id);
    EXPECT_EQ(deviceIdItem(), id);

    // Another data folder is another phone.
    const std::string other = testenv::makeTempDir();
    // Pointing the sandbox root at an empty temporary folder yields a different id. The root is
    // set back to dataDir before the folder is removed, so later calls read the fixture's data
    // again.
    platform::Sandbox::setRoot(other);
    EXPECT_NE(StringUtils::genUUIDString(), id);
    platform::Sandbox::setRoot(dataDir);
    testenv::removeTree(other);
}

}  // namespace
