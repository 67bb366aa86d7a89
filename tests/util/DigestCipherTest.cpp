// MD5, the app's Base64 coder and the pay-password cipher.

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/util/AppSettings.h"
#include "core/util/Base64.h"
#include "core/util/DESLock.h"
#include "core/util/MD5Utils.h"

using namespace strido;

namespace {

// One input and its expected output, shared by the table-driven tests below.
struct TextCase {
    std::string in;
    std::string out;
};

TEST(MD5Utils, MatchesTheReferenceSuite) {
    const TextCase cases[] = {
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(MD5Utils::encrypt(c.in), c.out) << c.in;
}

TEST(MD5Utils, EmptyTextGivesNothingAndAZeroByteEndsTheText) {
    // Empty input yields nullopt rather than the digest of no bytes.
    EXPECT_EQ(MD5Utils::encrypt(""), std::nullopt);
    // Not an empty text: its bytes before the first zero byte are none.
    EXPECT_EQ(MD5Utils::encrypt(std::string("\0abc", 4)), "d41d8cd98f00b204e9800998ecf8427e");
    // Everything from the first zero byte on is ignored, so "abc\0def" hashes as "abc".
    EXPECT_EQ(MD5Utils::encrypt(std::string("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
}

// Every 60 output characters are followed by a space even when nothing comes after: 45 bytes give
// exactly 60 characters and a space, and 46 bytes add " AA==" for the last byte.
TEST(Base64, EncodesTheStandardVectorsWithASpaceAfterEverySixtyCharacters) {
    const TextCase cases[] = {
        {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string(45, '\0'), std::string(60, 'A') + " "},
        {std::string(46, '\0'), std::string(60, 'A') + " AA=="},
        {std::string(48, '\0'), std::string(60, 'A') + " AAAA"},
        {std::string(90, '\xff'), std::string(60, '/') + " " + std::string(60, '/') + " "},
    };
    for (const auto& c : cases) EXPECT_EQ(Base64::encode(c.in), c.out) << c.in.size() << " bytes";
    // Empty input gives nullopt, not an empty string.
    EXPECT_EQ(Base64::encode(""), std::nullopt);
}

TEST(Base64, DecodesAsTheCoderAlwaysHas) {
    const TextCase cases[] = {
        {"Zg==", "f"}, {"Zm8=", "fo"}, {"Zm9v", "foo"}, {"Zm9vYmFy", "foobar"},
        {"  Zm9v\n\tYmFy ", "foobar"},     // blanks between groups are skipped
        {"Zm9vYm", "foo"},                 // a short trailing group is ignored
        {"Zm9vYg==Zm9v", "foob"},          // "=" ends the data
        {"Zm 9v", "f_\xfd"},  // a blank inside a group counts as -1
        {"Zm9*", "fo?"},      // so does any character outside the alphabet
        {"Zm9", ""},
    };
    // Decoding takes four characters at a time: a trailing group shorter than four is dropped, and
    // the first "=" ends the data.
    for (const auto& c : cases) EXPECT_EQ(Base64::decode(c.in), c.out) << c.in;
    EXPECT_EQ(Base64::decode(""), std::nullopt);
    const std::string bytes(200, '\x5a');
    // 200 bytes encode to 67 groups, 268 characters with a space after each 60, so the round trip
    // also shows decode skipping those inserted spaces.
    EXPECT_EQ(Base64::decode(*Base64::encode(bytes)), bytes);
}

TEST(Base64, MapsEveryCharacterOfItsTable) {
    const std::pair<char, int> cases[] = {{'A', 0}, {'Z', 25}, {'a', 26}, {'z', 51}, {'0', 52},
                                          {'9', 61}, {'+', 62}, {'/', 63}, {'=', 0}, {'-', -1}, {' ', -1}};
    // "=" maps to 0, so padding decodes as zero bits; anything outside the alphabet, a space
    // included, maps to -1.
    for (auto [c, value] : cases) EXPECT_EQ(Base64::char2Int(c), value) << c;
}

class DESLockTest : public ::testing::Test {
protected:
    // The cipher reads its init vector from the app settings, so each test sets it and TearDown
    // restores the defaults for other tests.
    void SetUp() override { strido::AppSettings::current().desInitVector = "Vn8Ivx01"; }
    void TearDown() override { strido::AppSettings::reset(); }
    // Exactly eight bytes, the DES key size.
    const std::string key = "k3Y9pQ2z";
};

// Computed once with: openssl enc -des-cbc -provider legacy -provider default
//   -K 6b3359397051327a -iv 566e384976783031 -base64 -A
TEST_F(DESLockTest, MatchesTheReferenceCipher) {
    // Empty input still gives one padded block, 12 characters; eight bytes gain a full padding
    // block, 16 bytes or 24 characters; the 53-byte text pads to 56 bytes, 76 characters with the
    // encoder's space after 60.
    const TextCase cases[] = {
        {"", "L09IGi2lT3g="},
        {"123456", "UdonXBotC1A="},
        {"abcdefgh", "Mv9HEs5V11X7wtJUrbDfJQ=="},
        {"支付密码123", "e0+7UIK2OCMe7BCwE0XPNw=="},
        {"Walking pays: 10000 steps a day keeps the doctor away",
         "6kuB8xMel0SgdAOimf5Y5sKHlHjIcRN7/FAWl6sv8N9MqXsIdKg8LizVEy+b zkJ+V6cCcL31MCs="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DESLock::encryptUseDESkey(c.in, key), c.out) << c.in;
        EXPECT_EQ(DESLock::decryptUseDESkey(c.out, key), c.in) << c.in;
    }
    // Only the first eight bytes of the key text count.
    EXPECT_EQ(DESLock::encryptUseDESkey("123456", key + "tail"), "UdonXBotC1A=");
}

TEST_F(DESLockTest, RefusesWhatItCannotDoSoundly) {
    // Keys shorter than eight bytes are refused in both directions.
    EXPECT_EQ(DESLock::encryptUseDESkey("123456", "short"), std::nullopt);
    EXPECT_EQ(DESLock::decryptUseDESkey("UdonXBotC1A=", "short"), std::nullopt);
    // 1016 bytes is the largest input accepted; one byte more is refused.
    EXPECT_TRUE(DESLock::encryptUseDESkey(std::string(1016, 'x'), key));
    EXPECT_EQ(DESLock::encryptUseDESkey(std::string(1017, 'x'), key), std::nullopt);
    EXPECT_EQ(DESLock::decryptUseDESkey("UdonXBotC1A=", "wrongkey"), std::nullopt);
    // Eight Base64 characters decode to six bytes, less than one eight-byte block.
    EXPECT_EQ(DESLock::decryptUseDESkey("UdonXBot", key), std::nullopt);
    EXPECT_EQ(DESLock::decryptUseDESkey("", key), std::nullopt);
    // Garbage from the wire never crashes: it decrypts to nothing or to UTF-8 text.
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        std::string junk(random() % 40, '\0');
        for (auto& c : junk) c = static_cast<char>(random());
        const auto plain = DESLock::decryptUseDESkey(junk, key);
        if (plain) {
            // Whatever does decrypt must encrypt again without being refused.
            EXPECT_TRUE(DESLock::encryptUseDESkey(*plain, key));
        }
    }
    // An init vector shorter than eight bytes makes encryption refuse.
    strido::AppSettings::current().desInitVector = "short";
    EXPECT_EQ(DESLock::encryptUseDESkey("123456", key), std::nullopt);
}

}  // namespace
