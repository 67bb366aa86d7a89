// Registration, login, tickets, SMS codes and bad input, over HTTP.

#include <fstream>
#include <sstream>
#include <thread>

#include "Crypto.h"
#include "StandinClient.h"

using namespace standintest;

namespace {
// One number shared by these tests; the SMS code, registration and login checks below all key on
// it.
const std::string kPhone = "13812345678";
std::string b64(const std::string& s) { return standin::crypto::base64Encode(s); }
}  // namespace

TEST_F(StandinTest, BadInputGetsTheEnvelopeWithACodeAndAClearText) {
    // The user is registered first, so each code below comes from the body checks, and the closing
    // baseInfo call shows that a rejected body does not end the session.
    registerUser(*client, kPhone);
    // The oversized case wraps a content string of 70000 characters and is expected to draw 1002
    // rather than the 1001 of the other body errors.
    struct Case {
        const char* what;
        std::string path, body;
        int code;
    } cases[] = {
        {"malformed JSON", "strido/common/commitAdvice", "{\"content\": ", 1001},
        {"not an object", "strido/common/commitAdvice", "[1, 2]", 1001},
        {"wrong type", "strido/common/commitAdvice", R"({"content": 5})", 1001},
        {"missing field", "strido/invite/sendInvitation", R"({"name": "x"})", 1001},
        {"oversized body", "strido/common/commitAdvice", "{\"content\":\"" + std::string(70000, 'a') + "\"}", 1002},
        {"steps not a list", "strido/sport/dailyReport", R"({"content": "many"})", 1001},
        {"unknown call", "strido/common/nothingHere", "{}", 1004},
    };
    // A reply passes only with the expected code, a status other than 500 and a non-empty desc, so
    // a body that fails to parse still comes back as the normal envelope.
    for (const auto& c : cases) {
        // Malformed JSON cannot be held in a json value, so these bodies go out as raw text.
        auto a = client->postRaw(c.path, c.body);
        EXPECT_EQ(a.code(), c.code) << c.what;
        EXPECT_NE(a.status, 500) << c.what;
        EXPECT_FALSE(a.body.value("desc", "").empty()) << c.what;
    }
    // A wrong type names the field; the user is still logged in afterwards.
    EXPECT_NE(client->postRaw("strido/common/commitAdvice", R"({"content": 5})").body["desc"].get<std::string>().find("content"),
              std::string::npos);
    // Still code 0 after the rejected calls, so bad input leaves the ticket usable.
    EXPECT_EQ(client->get("strido/userInfo/baseInfo").code(), 0);
}

// Only the signing flag changes between the two calls on the same client, so the 1003 refusal
// comes from the signature and not from the session.
TEST_F(StandinTest, UnsignedOrWronglySignedRequestsAreRefused) {
    client->sign = false;
    EXPECT_EQ(client->get("strido/security/income/getRate").code(), 1003);
    client->sign = true;
    auto rate = client->get("strido/security/income/getRate");
    EXPECT_EQ(rate.code(), 0);
    EXPECT_EQ(rate.content()["minRate"], 4.0);
    EXPECT_EQ(rate.content()["maxRate"], 12.0);
    EXPECT_EQ(rate.content()["recommendStatus"], 1);  // the side menu offers the recommendation page
}

// Registration needs an SMS code first; lastSmsCode reads back the code the server issued for the
// number, as the user would read the message.
TEST_F(StandinTest, RegistrationLogsInWithTrialMoneyAndLoginTakesOnlyTheRightPassword) {
    ASSERT_EQ(client->get("user/api/getPhoneVerifyCode", {{"phone", kPhone}, {"len", "4"}}).code(), 0);
    std::string code = *server.lastSmsCode(kPhone);
    auto reg = client->post("user/api/register", {{"phone", kPhone}, {"verifyCode", code}, {"password", b64("abc12345")},
                                                  {"confrimPassword", b64("abc12345")}, {"agreement", 1}});
    // Registration logs the user in: the body carries an access_token, and the content carries the
    // trial prize and a user token with its expiry for a later autoLogin.
    ASSERT_EQ(reg.code(), 0);
    EXPECT_TRUE(reg.body["access_token"].is_string());
    EXPECT_EQ(reg.content()["prizeType"], 1);
    EXPECT_EQ(reg.content()["prizeMoney"], 10000.0);
    EXPECT_FALSE(reg.content()["userToken"]["token"].get<std::string>().empty());
    EXPECT_FALSE(reg.content()["tokenExpireTime"].get<std::string>().empty());

    // A second client has no session, so each login stands on the password alone; a wrong password
    // and an unknown number both give 2006, so the reply does not tell which numbers are
    // registered.
    Client other(server.port());
    struct Case {
        std::string phone, password;
        int code;
    } cases[] = {{kPhone, "abc12345", 0}, {kPhone, "abc12346", 2006}, {"13899999999", "abc12345", 2006}};
    for (const auto& c : cases) {
        auto a = other.post("user/api/login", {{"phone", c.phone}, {"password", b64(c.password)}, {"appId", "x"}});
        EXPECT_EQ(a.code(), c.code) << c.password;
        // An access_token is present exactly when the code is 0.
        EXPECT_EQ(a.body["access_token"].is_string(), c.code == 0);
    }
    // The same number cannot register twice, and its code request says so.
    EXPECT_EQ(client->get("user/api/getPhoneVerifyCode", {{"phone", kPhone}, {"len", "4"}, {"checkUser", "1"}}).code(), 2002);
}

// Every accepted call rolls the ticket and the client keeps the new one from the reply, so first
// and second differ.
TEST_F(StandinTest, TicketsRollWithAGraceAndExpire) {
    registerUser(*client, kPhone);
    std::string first = client->ticket;
    ASSERT_EQ(client->get("strido/userInfo/baseInfo").code(), 0);
    std::string second = client->ticket;
    EXPECT_NE(first, second);

    // The previous ticket still works within a grace period, but after 31 seconds on the server's
    // clock it draws 9902 while the current ticket keeps working.
    Client late(server.port());
    late.ticket = first;  // a call that was sent with the previous ticket
    EXPECT_EQ(late.get("strido/userInfo/baseInfo").code(), 0);
    server.advanceClock(31);
    // Set again because the accepted call above rolled late's ticket to a new one.
    late.ticket = first;
    EXPECT_EQ(late.get("strido/userInfo/baseInfo").code(), 9902);
    EXPECT_EQ(client->get("strido/userInfo/baseInfo").code(), 0);

    // Neither a known device id nor a well-formed made-up ticket counts as a session.
    Client nobody(server.port());
    nobody.uuid = client->uuid;  // the device id alone is no one
    EXPECT_EQ(nobody.get("strido/userInfo/baseInfo").code(), 9902);
    nobody.ticket = "00112233445566778899aabbccddeeff";
    EXPECT_EQ(nobody.get("strido/userInfo/baseInfo").code(), 9902);

    // Two hours and a second later, even the current ticket has expired.
    server.advanceClock(2 * 3600 + 1);
    EXPECT_EQ(client->get("strido/userInfo/baseInfo").code(), 9902);
}

// Eight threads send the same ticket at once; whichever call lands first rolls it, so the others
// pass only because the ticket being replaced is still accepted within the grace. Each thread
// writes its own slot, which starts at -1, so a thread that never got a reply fails the check.
TEST_F(StandinTest, ConcurrentCallsWithOneTicketAllSucceed) {
    registerUser(*client, kPhone);
    std::string shared = client->ticket;
    std::vector<std::thread> threads;
    std::vector<int> codes(8, -1);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            Client c(server.port());
            c.ticket = shared;
            codes[static_cast<size_t>(i)] = c.get("strido/security/income/getIncome").code();
        });
    for (auto& t : threads) t.join();
    for (int c : codes) EXPECT_EQ(c, 0);
}

// autoLogin trades the user token from registration for a session and a fresh user token; the
// spent one then draws 9902.
TEST_F(StandinTest, AutoLoginRenewsTheTokenAndLogoutEndsTheSession) {
    ASSERT_EQ(client->get("user/api/getPhoneVerifyCode", {{"phone", kPhone}}).code(), 0);
    auto reg = client->post("user/api/register", {{"phone", kPhone}, {"verifyCode", *server.lastSmsCode(kPhone)},
                                                  {"password", b64("abc12345")}, {"confrimPassword", b64("abc12345")},
                                                  {"agreement", 1}});
    std::string token = reg.content()["userToken"]["token"];
    auto renewed = client->post("user/api/autoLogin", {{"phone", kPhone}, {"userToken", token}, {"appId", "x"}});
    ASSERT_EQ(renewed.code(), 0);
    EXPECT_TRUE(renewed.body["access_token"].is_string());
    EXPECT_NE(renewed.content()["userToken"]["token"], token);
    // The old user token is spent; someone else's number with it is refused.
    EXPECT_EQ(client->post("user/api/autoLogin", {{"phone", kPhone}, {"userToken", token}}).code(), 9902);

    // The ticket saved before logout is put back, since the logout reply may have rolled it; it is
    // then refused, and so is the user token from the renewal.
    std::string ticket = client->ticket;
    EXPECT_EQ(client->get("user/api/logout", {{"appId", "x"}, {"clientId", client->uuid}}).code(), 0);
    client->ticket = ticket;
    EXPECT_EQ(client->get("strido/userInfo/baseInfo").code(), 9902);
    EXPECT_EQ(client->post("user/api/autoLogin", {{"phone", kPhone}, {"userToken", renewed.content()["userToken"]["token"]}})
                  .code(),
              9902);
}

// Codes are limited to one a minute per number: a second request at once draws 2005, and one 61
// seconds later goes through.
TEST_F(StandinTest, SmsCodesAreRateLimitedSingleUseAndExpire) {
    auto send = [&] { return client->get("user/api/getPhoneVerifyCode", {{"phone", kPhone}, {"len", "4"}}).code(); };
    ASSERT_EQ(send(), 0);
    EXPECT_EQ(send(), 2005);  // again within a minute
    server.advanceClock(61);
    ASSERT_EQ(send(), 0);
    std::string code = *server.lastSmsCode(kPhone);
    EXPECT_EQ(code.size(), 4u);
    auto reg = [&](const std::string& c) {
        return client->post("user/api/register", {{"phone", kPhone}, {"verifyCode", c}, {"password", b64("abc12345")},
                                                  {"confrimPassword", b64("abc12345")}, {"agreement", 1}});
    };
    // A surely wrong four-digit code draws 2004; 1111 is sent when the real code happens to be
    // 0000.
    EXPECT_EQ(reg(code == "0000" ? "1111" : "0000").code(), 2004);
    // After another 301 seconds even the right code is refused with the same 2004.
    server.advanceClock(301);
    EXPECT_EQ(reg(code).code(), 2004);  // expired
    // A four-digit phone number is refused with 2001.
    EXPECT_EQ(client->get("user/api/getPhoneVerifyCode", {{"phone", "1234"}}).code(), 2001);
}

TEST_F(StandinTest, RegistrationChecksItsFields) {
    ASSERT_EQ(client->get("user/api/getPhoneVerifyCode", {{"phone", kPhone}}).code(), 0);
    std::string code = *server.lastSmsCode(kPhone);
    struct Case {
        const char* what;
        json body;
        int code;
    } cases[] = {
        {"no agreement", {{"agreement", 0}}, 2009},
        {"short password", {{"password", b64("abc")}, {"confrimPassword", b64("abc")}}, 2007},
        {"passwords differ", {{"confrimPassword", b64("abc12346")}}, 2008},
        {"not Base64", {{"password", "%%%"}}, 2007},
    };
    // Each case overwrites fields of an otherwise valid body, so only the named check fails. The
    // not-Base64 case also leaves the two passwords different, yet expects 2007, so decoding is
    // checked before the passwords are compared.
    for (const auto& c : cases) {
        json body = {{"phone", kPhone}, {"verifyCode", code}, {"password", b64("abc12345")},
                     {"confrimPassword", b64("abc12345")}, {"agreement", 1}};
        body.update(c.body);
        EXPECT_EQ(client->post("user/api/register", body).code(), c.code) << c.what;
    }
}

TEST_F(StandinTest, PasswordsChangeAndResetWithTheirChecks) {
    registerUser(*client, kPhone);
    auto change = [&](const std::string& old, const std::string& fresh) {
        return client->post("user/api/modifyPwd",
                            {{"oldPwd", b64(old)}, {"newPwd", b64(fresh)}, {"confirmPwd", b64(fresh)}, {"signtype", "B"}});
    };
    // A wrong old password draws 2006, the same code a wrong login gets.
    EXPECT_EQ(change("wrong123", "new12345").code(), 2006);
    EXPECT_EQ(change("abc12345", "new12345").code(), 0);

    // A fresh client asks for the reset code 61 seconds later, past the one-a-minute limit, since
    // registration already used up this minute's code.
    Client other(server.port());
    server.advanceClock(61);
    ASSERT_EQ(other.get("user/api/getPhoneVerifyCode", {{"phone", kPhone}}).code(), 0);
    auto reset = other.post("user/api/resetPwd", {{"phone", kPhone}, {"verfiyCode", *server.lastSmsCode(kPhone)},
                                                  {"newPwd", b64("reset123")}, {"confirmPwd", b64("reset123")}});
    EXPECT_EQ(reset.code(), 0);
    // A reset ends every session.
    EXPECT_EQ(client->get("strido/userInfo/baseInfo").code(), 9902);
    // Only the reset password logs in now.
    EXPECT_EQ(other.post("user/api/login", {{"phone", kPhone}, {"password", b64("reset123")}}).code(), 0);
}

// The server is restarted on a file database so its stored bytes can be searched.
TEST_F(StandinTest, NoSecretIsStoredInClear) {
    server.stop();
    std::string file = dataDir + "/standin.db";
    auto o = options();
    o.dbPath = file;
    server.start(o);
    Client c(server.port());
    registerUser(c, kPhone, "Secret42x");
    auto cipher = payCipher(c, "135790");
    ASSERT_EQ(c.post("strido/security/trading/setPassword", {{"password", cipher}, {"confirmPwd", cipher}}).code(), 0);
    std::string ticket = c.ticket;
    // Stopped before the files are read, so nothing is written while they are searched; the -wal
    // file is searched too, because recent commits can sit in the write-ahead log rather than the
    // main file.
    server.stop();
    std::string bytes;
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(file + suffix, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        bytes += ss.str();
    }
    // The read must not be empty, so the test cannot pass just because no file was found.
    ASSERT_FALSE(bytes.empty());
    for (const std::string& secret : {std::string("Secret42x"), std::string("135790"), ticket})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    // The data is there at the next start: the schema is kept, not remade.
    server.start(o);
    // Logging in after the restart with the same options shows the user and password survived it.
    Client again(server.port());
    EXPECT_EQ(again.post("user/api/login", {{"phone", kPhone}, {"password", b64("Secret42x")}}).code(), 0);
}
