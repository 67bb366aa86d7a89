// The stand-in is a peer of the app: what the two agree on comes from the same
// settings file, read by each side's own code, and can be set apart.

#include <fstream>

#include "Crypto.h"
#include "StandinClient.h"
#include "Text.h"
#include "core/util/AppSettings.h"

using namespace standintest;

TEST(StandinPeer, BuiltInSettingsAreTheAppsDefaults) {
    // The app reads config/settings.json with its own code; so does the
    // stand-in.
    const auto& app = strido::AppSettings::current();
    const auto& mine = standin::builtInSettings();
    EXPECT_EQ(mine.signaturePrefix, app.signaturePrefix);
    EXPECT_EQ(mine.desInitVector, app.desInitVector);
    EXPECT_EQ(mine.stepCheckFiller, app.stepCheckFiller);
    standin::Options o;
    // A default Options starts with the built-in prefix.
    EXPECT_EQ(o.signaturePrefix, app.signaturePrefix);
}

TEST(StandinPeer, ASettingsFileReplacesWhatItHolds) {
    const std::string dir = testenv::makeTempDir("standin-settings");
    const std::string file = dir + "/settings.json";
    // Only keys the file names replace built-in values. Unknown keys such as unrelated are
    // ignored.
    std::ofstream(file) << R"({"signaturePrefix": "OTHER", "unrelated": 5})";
    auto s = standin::readSettingsFile(file);
    EXPECT_EQ(s.signaturePrefix, "OTHER");
    EXPECT_EQ(s.desInitVector, standin::builtInSettings().desInitVector);
    struct Case {
        const char* what;
        std::string text;
    } bad[] = {{"not JSON", "{"}, {"not an object", "[1]"}, {"not a text", R"({"desInitVector": 12345678})"}};
    for (const auto& c : bad) {
        std::ofstream(file) << c.text;
        EXPECT_THROW(standin::readSettingsFile(file), std::runtime_error) << c.what;
    }
    EXPECT_THROW(standin::readSettingsFile(dir + "/missing.json"), std::runtime_error);
    testenv::removeTree(dir);
}

namespace {
class StandinOtherPeerTest : public StandinTest {
protected:
    // StandinTest::SetUp passes options() to server.start, so this override changes the server
    // before the first request.
    standin::Options options() override {
        auto o = StandinTest::options();
        o.signaturePrefix = "OTHERPREFIX";
        o.desInitVector = "87654321";
        o.stepCheckFiller = "zz";
        return o;
    }
};
}  // namespace

TEST_F(StandinOtherPeerTest, TheOptionsSetWhatTheWireAgreesOn) {
    // The client still signs with the built-in prefix and gets 1003 until its own prefix is
    // changed to match.
    EXPECT_EQ(client->get("strido/security/income/getRate").code(), 1003);  // signed with the built-in prefix
    client->signaturePrefix = "OTHERPREFIX";
    EXPECT_EQ(client->get("strido/security/income/getRate").code(), 0);

    registerUser(*client, "13812345678");
    auto set = [&](const std::string& iv) {
        // Each attempt fetches its own key, so the first failure does not spend the key of the
        // second.
        std::string key = client->get("user/api/getPwdKey").content();
        std::string c = standin::crypto::payCipher("135790", key, iv);
        return client->post("strido/security/trading/setPassword", {{"password", c}, {"confirmPwd", c}}).code();
    };
    // A cipher made with the built-in IV cannot be read by a server using 87654321 and is refused
    // with 8116.
    EXPECT_EQ(set(standin::builtInSettings().desInitVector), 8116);
    EXPECT_EQ(set("87654321"), 0);

    const std::string today = server.today();
    auto report = [&](const std::string& filler) {
        return client
            ->post("strido/sport/dailyReport", {{"content", json::array({Client::stepRecord("13812345678", 500, today, filler)})}})
            .code();
    };
    // Step records filled with the built-in filler fail with 3001, and only the server's zz is
    // accepted.
    EXPECT_EQ(report(standin::builtInSettings().stepCheckFiller), 3001);
    EXPECT_EQ(report("zz"), 0);
}

TEST(StandinText, MasksAndUtf8) {
    // 19 digits keep the last four behind 15 stars. Four digits or fewer are shown as they are.
    EXPECT_EQ(standin::maskedCard("6222020200112233445"), "***************3445");
    EXPECT_EQ(standin::maskedCard("1234"), "1234");
    // The 18-character ID keeps the first three and last four around 11 stars, and the phone keeps
    // 3 and 4 around 4 stars.
    EXPECT_EQ(standin::maskedIdNo("11010519491231002X"), "110***********002X");
    EXPECT_EQ(standin::maskedPhone("13812345678"), "138****5678");
    for (const char* good : {"", "abc", "走路", "\xF0\x9F\x98\x80"}) EXPECT_TRUE(standin::validUtf8(good)) << good;
    for (const char* bad : {"\xFF", "a\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE8\xB5"})
        EXPECT_FALSE(standin::validUtf8(bad));
}
