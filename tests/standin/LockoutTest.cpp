// Locks: the pay password, the security answers and the login password; and
// pay-password keys per session.

#include <thread>

#include "Crypto.h"
#include "Rules.h"
#include "StandinClient.h"
#include "core/util/AppSettings.h"

using namespace standintest;

namespace {

const std::string kPhone = "13812345678";
std::string b64(const std::string& s) { return standin::crypto::base64Encode(s); }

// Whether the text names the time a lock of `seconds` from about now ends.
bool namesTheEnd(const std::string& text, int64_t seconds) {
    const int64_t now = std::time(nullptr);
    for (int64_t t = now - 2; t <= now + 2; ++t)
        if (text.find(standin::rules::dateTimeText(t + seconds, 8 * 3600)) != std::string::npos) return true;
    return false;
}

}  // namespace

namespace standintest {
// Gives the tests below the fixture's helpers.
class StandinLockTest : public StandinTest {
protected:
    int check(Client& c, const std::string& pw) {
        return c.post("strido/security/trading/checkPwd", {{"pwd", payCipher(c, pw)}}).code();
    }
    std::string checkDesc(Client& c, const std::string& pw) {
        return c.post("strido/security/trading/checkPwd", {{"pwd", payCipher(c, pw)}}).body["desc"];
    }
    void seeded(Client& c) {
        server.seedUser({kPhone, "abc12345", "135790", 100000, true, ""});
        login(c, kPhone);
    }
};
}  // namespace standintest

TEST_F(StandinLockTest, FiveWrongPayPasswordsLockThePayFunctionsForAWhile) {
    seeded(*client);
    for (int i = 1; i <= 4; ++i) {
        auto desc = checkDesc(*client, "000000");
        EXPECT_NE(desc.find("还可以输入" + std::to_string(5 - i) + "次"), std::string::npos) << desc;
    }
    const std::string fifth = checkDesc(*client, "000000");
    EXPECT_NE(fifth.find("锁定"), std::string::npos) << fifth;
    // The right password is refused while locked, with the same code and
    // the time the lock ends.
    auto locked = client->post("strido/security/trading/checkPwd", {{"pwd", payCipher(*client, "135790")}});
    EXPECT_EQ(locked.code(), 8116);
    std::string desc = locked.body["desc"];
    EXPECT_NE(desc.find("锁定"), std::string::npos) << desc;
    EXPECT_TRUE(namesTheEnd(desc, 3 * 3600)) << desc;
    // Every pay function: a recharge and a withdrawal with the right password.
    auto info = client->get("strido/security/cash/rechargeInfo");
    ASSERT_EQ(info.code(), 0);
    EXPECT_EQ(client->post("strido/security/cash/recharge",
                           {{"amt", "10"}, {"pwd", payCipher(*client, "135790")}, {"token", info.content()["token"]}})
                  .code(),
              8116);
    EXPECT_EQ(client->post("strido/security/cash/withdraw", {{"amt", "10"}, {"pwd", payCipher(*client, "135790")}}).code(),
              8116);
    EXPECT_EQ(server.balanceFen(kPhone), 100000);

    server.advanceClock(3 * 3600 + 1);
    login(*client, kPhone);
    EXPECT_EQ(check(*client, "135790"), 0);
    // The count starts again after the lock.
    EXPECT_NE(checkDesc(*client, "000000").find("还可以输入4次"), std::string::npos);
}

TEST_F(StandinLockTest, WrongSecurityAnswersLockTheResetAndARightResetEndsThePayLock) {
    seeded(*client);
    json answers = {{"q1", "您的出生地是？"}, {"q2", "您小学的校名是？"}, {"q3", "您最喜欢的运动是？"},
                    {"a1", "北京"},           {"a2", "实验小学"},         {"a3", "跑步"}};
    // Right after the pay password the questions can be set (a seeded pay
    // password was set when the account opened: now).
    ASSERT_EQ(client->post("strido/security/trading/setSecuQuestion", answers).code(), 0);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(check(*client, "000000"), 8116);
    ASSERT_EQ(check(*client, "135790"), 8116);  // locked

    json wrong = answers;
    wrong["a2"] = "一小";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(client->post("strido/security/trading/answerQuestion", wrong).code(), 8118);
    auto refused = client->post("strido/security/trading/answerQuestion", answers);
    EXPECT_EQ(refused.code(), 8118);
    EXPECT_NE(refused.body["desc"].get<std::string>().find("锁定"), std::string::npos);

    server.advanceClock(3 * 3600 + 1);
    login(*client, kPhone);
    ASSERT_EQ(client->post("strido/security/trading/answerQuestion", answers).code(), 0);
    auto reset = [&] {
        std::string x = payCipher(*client, "246813");
        return client->post("strido/security/trading/resetPwd", {{"newPwd", x}, {"confirmPwd", x}}).code();
    };
    // The answers open the reset for five minutes.
    server.advanceClock(301);
    EXPECT_EQ(reset(), 8117);
    ASSERT_EQ(client->post("strido/security/trading/answerQuestion", answers).code(), 0);
    EXPECT_EQ(reset(), 0);
    EXPECT_EQ(check(*client, "246813"), 0);
}

TEST_F(StandinLockTest, TwoSessionsOfOneUserPayAtOnce) {
    seeded(*client);
    Client phone(server.port()), tablet(server.port());
    tablet.uuid = "DEVICE-0002";
    login(phone, kPhone);
    login(tablet, kPhone);
    const std::string& iv = strido::AppSettings::current().desInitVector;
    std::string k1 = phone.get("user/api/getPwdKey").content(), k2 = tablet.get("user/api/getPwdKey").content();
    EXPECT_EQ(phone.post("strido/security/trading/checkPwd", {{"pwd", standin::crypto::payCipher("135790", k1, iv)}}).code(), 0);
    EXPECT_EQ(tablet.post("strido/security/trading/checkPwd", {{"pwd", standin::crypto::payCipher("135790", k2, iv)}}).code(), 0);
    // Each key serves once, and only its own session.
    EXPECT_EQ(phone.post("strido/security/trading/checkPwd", {{"pwd", standin::crypto::payCipher("135790", k1, iv)}}).code(),
              8116);
    std::string k3 = phone.get("user/api/getPwdKey").content();
    EXPECT_EQ(tablet.post("strido/security/trading/checkPwd", {{"pwd", standin::crypto::payCipher("135790", k3, iv)}}).code(),
              8116);
}

TEST_F(StandinLockTest, LoginWaitsGrowPerNumberButNotOnTheOwnersPhone) {
    registerUser(*client, kPhone);  // the owner's phone, DEVICE-0001
    Client stranger(server.port());
    stranger.uuid = "STRANGER";
    auto attempt = [&](Client& c, const std::string& pw) {
        return c.post("user/api/login", {{"phone", kPhone}, {"password", b64(pw)}});
    };
    for (int i = 0; i < 5; ++i) {
        auto a = attempt(stranger, "guess" + std::to_string(i) + "x");
        ASSERT_EQ(a.code(), 2006);
        EXPECT_EQ(a.body["desc"], "手机号或密码错误");
    }
    // The sixth try waits 30 s, even with the right password.
    auto waiting = attempt(stranger, "abc12345");
    EXPECT_EQ(waiting.code(), 2006);
    EXPECT_NE(waiting.body["desc"].get<std::string>().find("后再试"), std::string::npos);
    // The owner's phone has a count of its own.
    EXPECT_EQ(attempt(*client, "abc12345").code(), 0);

    // Each further failure doubles the wait: 30 s, 60 s, 120 s ...
    server.advanceClock(31);
    EXPECT_EQ(attempt(stranger, "guess5x").body["desc"], "手机号或密码错误");
    server.advanceClock(31);
    EXPECT_NE(attempt(stranger, "abc12345").body["desc"].get<std::string>().find("后再试"), std::string::npos);
    server.advanceClock(30);
    EXPECT_EQ(attempt(stranger, "guess6x").body["desc"], "手机号或密码错误");
    // ... up to fifteen minutes, never longer.
    for (int i = 0; i < 12; ++i) {
        server.advanceClock(15 * 60 + 1);
        ASSERT_EQ(attempt(stranger, "again" + std::to_string(i) + "x").body["desc"], "手机号或密码错误") << i;
    }
    server.advanceClock(15 * 60 - 10);
    EXPECT_NE(attempt(stranger, "abc12345").body["desc"].get<std::string>().find("后再试"), std::string::npos);
    server.advanceClock(11);
    EXPECT_EQ(attempt(stranger, "abc12345").code(), 0);  // a right password ends the count
    EXPECT_EQ(attempt(stranger, "guess").body["desc"], "手机号或密码错误");
}

TEST_F(StandinLockTest, APasswordResetBySmsEndsTheLoginWait) {
    registerUser(*client, kPhone);
    Client newPhone(server.port());
    newPhone.uuid = "NEW-PHONE";
    for (int i = 0; i < 6; ++i) newPhone.post("user/api/login", {{"phone", kPhone}, {"password", b64("wrong123")}});
    ASSERT_EQ(newPhone.post("user/api/login", {{"phone", kPhone}, {"password", b64("abc12345")}}).code(), 2006);
    server.advanceClock(61);
    ASSERT_EQ(newPhone.get("user/api/getPhoneVerifyCode", {{"phone", kPhone}}).code(), 0);
    ASSERT_EQ(newPhone
                  .post("user/api/resetPwd", {{"phone", kPhone}, {"verfiyCode", *server.lastSmsCode(kPhone)},
                                              {"newPwd", b64("reset123")}, {"confirmPwd", b64("reset123")}})
                  .code(),
              0);
    EXPECT_EQ(newPhone.post("user/api/login", {{"phone", kPhone}, {"password", b64("reset123")}}).code(), 0);
}
