#include "StandinClient.h"

#include "Crypto.h"
#include "QuietStandin.h"
#include "core/util/AppSettings.h"

namespace standintest {

// Subclasses override this to start the server with other settings, as StandinOtherPeerTest does.
standin::Options StandinTest::options() { return testsupport::quietStandinOptions(); }

void StandinTest::SetUp() {
    PlatformTest::SetUp();
    std::string url = server.start(options());
    client = std::make_unique<Client>(server.port());
}

void StandinTest::TearDown() {
    // The client is released first so that it no longer points at a stopped server.
    client.reset();
    server.stop();
    PlatformTest::TearDown();
}

void StandinTest::registerUser(Client& c, const std::string& phone, const std::string& password) {
    ASSERT_EQ(c.get("user/api/getPhoneVerifyCode", {{"phone", phone}, {"len", "4"}, {"checkUser", "1"}}).code(), 0);
    auto code = server.lastSmsCode(phone);
    // A failed ASSERT in a helper returns only from the helper, so the calling test goes on.
    ASSERT_TRUE(code);
    // The password is sent Base64-encoded for both fields.
    std::string pw = standin::crypto::base64Encode(password);
    auto a = c.post("user/api/register", {{"phone", phone},
                                          {"verifyCode", *code},
                                          {"password", pw},
                                          {"confrimPassword", pw},
                                          {"signtype", "B"},
                                          {"agreement", 1},
                                          {"clientId", c.uuid}});
    ASSERT_EQ(a.code(), 0) << a.body.dump();
    // A non-empty ticket shows that registering also logged this client in.
    ASSERT_FALSE(c.ticket.empty());
}

void StandinTest::login(Client& c, const std::string& phone, const std::string& password) {
    auto a = c.post("user/api/login", {{"phone", phone}, {"password", standin::crypto::base64Encode(password)}});
    ASSERT_EQ(a.code(), 0) << a.body.dump();
}

std::string StandinTest::payCipher(Client& c, const std::string& password) {
    auto key = c.get("user/api/getPwdKey");
    EXPECT_EQ(key.code(), 0);
    // This helper ciphers under the app's IV, not the server's options. Fixtures that change
    // desInitVector must cipher by hand with their own IV.
    return standin::crypto::payCipher(password, key.content().get<std::string>(), strido::AppSettings::current().desInitVector);
}

void StandinTest::tenYearsAway(Client& c, const std::string& phone) {
    standin::Server::SeedUser away{phone, "abc12345", "", 100000, false, ""};
    // 3650 days of history, with settled false, and no pay password.
    away.historyDays = 3650;
    away.settled = false;
    server.seedUser(away);
    login(c, phone);
}

void StandinTest::fundedUser(Client& c, const std::string& phone, const std::string& amount) {
    registerUser(c, phone);
    // The cipher made here serves only setPassword, and the recharge fetches a fresh one.
    auto cipher = payCipher(c, "135790");
    ASSERT_EQ(c.post("strido/security/trading/setPassword", {{"password", cipher}, {"confirmPwd", cipher}}).code(), 0);
    server.advanceClock(61);  // the card's code goes to the number that just registered
    json card = {{"phone", phone}, {"name", "张三"}, {"idNo", "11010519491231002X"}, {"cardNo", "6222020200112233445"}};
    ASSERT_EQ(c.post("strido/security/cash/getPhoneVerifyCode", card).code(), 0);
    card["verifyCode"] = *server.lastSmsCode(phone);
    ASSERT_EQ(c.post("strido/security/cash/bindBank", card).code(), 0);
    auto info = c.get("strido/security/cash/rechargeInfo");
    ASSERT_EQ(info.code(), 0);
    auto r = c.post("strido/security/cash/recharge",
                    {{"amt", amount}, {"pwd", payCipher(c, "135790")}, {"token", info.content()["token"]}});
    ASSERT_EQ(r.code(), 0) << r.body.dump();
}

}  // namespace standintest
