// Pay password, security questions, card, recharge, withdrawal and unbinding.

#include "Crypto.h"
#include "StandinClient.h"
#include "core/util/AppSettings.h"

using namespace standintest;

namespace {
const std::string kPhone = "13812345678";
}

// Before any pay password the status is 9103, and after the successful case below it is 9105. Each
// ciphertext is bound to a key from getPwdKey. A key of at least 8 bytes is needed because
// payCipher uses 8 key bytes.
TEST_F(StandinTest, PayPasswordStatusSetAndTheSingleUseKey) {
    registerUser(*client, kPhone);
    EXPECT_EQ(client->get("strido/security/trading/checkStatus").code(), 9103);

    auto key = client->get("user/api/getPwdKey").content().get<std::string>();
    EXPECT_GE(key.size(), 8u);
    const std::string& iv = strido::AppSettings::current().desInitVector;
    std::string cipher = standin::crypto::payCipher("135790", key, iv);
    auto set = [&](const std::string& a, const std::string& b) {
        return client->post("strido/security/trading/setPassword", {{"password", a}, {"confirmPwd", b}}).code();
    };
    // A text that is no cipher is refused with 8116 and still spends the current key. That is why
    // the real cipher built from the same key fails on the next line with the same code.
    EXPECT_EQ(set("not a cipher", "not a cipher"), 8116);
    EXPECT_EQ(set(cipher, cipher), 8116);  // that key was used up by the failed attempt
    struct Case {
        const char* first;
        const char* second;
        int code;
    } cases[] = {{"111111", "111111", 8103}, {"123456", "123456", 8103}, {"654321", "654321", 8103},
                 {"12345", "12345", 8103},   {"135790", "135791", 2008}, {"135790", "135790", 0}};
    for (auto c : cases) {
        // A new key for each case, because a key serves only one request.
        std::string k = client->get("user/api/getPwdKey").content();
        EXPECT_EQ(set(standin::crypto::payCipher(c.first, k, iv), standin::crypto::payCipher(c.second, k, iv)), c.code)
            << c.first;
    }
    EXPECT_EQ(client->get("strido/security/trading/checkStatus").code(), 9105);
    std::string again = payCipher(*client, "246802");
    // Once a pay password exists, setPassword refuses another one with 8102, so changes go through
    // modifyPwd or resetPwd.
    EXPECT_EQ(set(again, again), 8102);

    // A key lives two minutes.
    std::string k = client->get("user/api/getPwdKey").content();
    // The key is fetched and then left for 121 seconds, one past its two-minute life, so the
    // correct password under it is refused.
    server.advanceClock(121);
    EXPECT_EQ(client->post("strido/security/trading/checkPwd", {{"pwd", standin::crypto::payCipher("135790", k, iv)}}).code(),
              8116);
    // The fixture's payCipher fetches a fresh key, so the same password passes right after the
    // expired one failed, and a wrong digit still gives 8116.
    EXPECT_EQ(client->post("strido/security/trading/checkPwd", {{"pwd", payCipher(*client, "135790")}}).code(), 0);
    EXPECT_EQ(client->post("strido/security/trading/checkPwd", {{"pwd", payCipher(*client, "135791")}}).code(), 8116);
}

TEST_F(StandinTest, ChangingThePayPasswordNeedsTheOldOne) {
    registerUser(*client, kPhone);
    std::string c = payCipher(*client, "135790");
    ASSERT_EQ(client->post("strido/security/trading/setPassword", {{"password", c}, {"confirmPwd", c}}).code(), 0);
    const std::string& iv = strido::AppSettings::current().desInitVector;
    // Old and new passwords are ciphered with one key in one request, which the server accepts, so
    // a key covers every field of a single call.
    auto modify = [&](const char* old, const char* fresh) {
        std::string k = client->get("user/api/getPwdKey").content();
        std::string n = standin::crypto::payCipher(fresh, k, iv);
        return client
            ->post("strido/security/trading/modifyPwd",
                   {{"oldPwd", standin::crypto::payCipher(old, k, iv)}, {"newPwd", n}, {"confirmPwd", n}})
            .code();
    };
    // A wrong old password gives 8116 and leaves 135790 in place, which the next call proves by
    // changing it.
    EXPECT_EQ(modify("000000", "246813"), 8116);
    EXPECT_EQ(modify("135790", "246813"), 0);
    EXPECT_EQ(client->post("strido/security/trading/checkPwd", {{"pwd", payCipher(*client, "246813")}}).code(), 0);
}

TEST_F(StandinTest, ResetOfThePayPasswordOnlyAfterTheAnswers) {
    registerUser(*client, kPhone);
    std::string c = payCipher(*client, "135790");
    ASSERT_EQ(client->post("strido/security/trading/setPassword", {{"password", c}, {"confirmPwd", c}}).code(), 0);
    auto list = client->get("strido/security/trading/questions");
    ASSERT_EQ(list.code(), 0);
    // The titles are taken from the server's own list so that setSecuQuestion sees questions it
    // offers. At least three are needed for q1 to q3.
    ASSERT_GE(list.content().size(), 3u);
    std::string q[3];
    for (int i = 0; i < 3; ++i) q[i] = list.content()[static_cast<size_t>(i)]["questionTitle"];
    json answers = {{"q1", q[0]}, {"q2", q[1]}, {"q3", q[2]}, {"a1", "北京"}, {"a2", "一小"}, {"a3", "跑步"}};
    json same = answers;
    // Reusing the first question as the second is refused with 8119.
    same["q2"] = q[0];
    EXPECT_EQ(client->post("strido/security/trading/setSecuQuestion", same).code(), 8119);
    json tooLong = answers;
    // An answer of sixteen Chinese characters is refused with the same 8119 as the repeated
    // question.
    tooLong["a1"] = "一二三四五六七八九十一二三四五六";
    EXPECT_EQ(client->post("strido/security/trading/setSecuQuestion", tooLong).code(), 8119);
    ASSERT_EQ(client->post("strido/security/trading/setSecuQuestion", answers).code(), 0);
    auto mine = client->get("strido/security/trading/myQuestions");
    // myQuestions returns only the three titles and never the answers.
    EXPECT_EQ(mine.content(), json({{"q1", q[0]}, {"q2", q[1]}, {"q3", q[2]}}));

    auto reset = [&](const char* p) {
        std::string x = payCipher(*client, p);
        return client->post("strido/security/trading/resetPwd", {{"newPwd", x}, {"confirmPwd", x}}).code();
    };
    // Without accepted answers a reset gets 8117, and a wrong third answer (8118) does not open it
    // either.
    EXPECT_EQ(reset("246813"), 8117);
    json wrong = answers;
    wrong["a3"] = "游泳";
    EXPECT_EQ(client->post("strido/security/trading/answerQuestion", wrong).code(), 8118);
    EXPECT_EQ(reset("246813"), 8117);
    ASSERT_EQ(client->post("strido/security/trading/answerQuestion", answers).code(), 0);
    EXPECT_EQ(reset("246813"), 0);
    // The accepted answers are used up by the first reset, so a second one needs the answers
    // again.
    EXPECT_EQ(reset("975310"), 8117);  // one reset per accepted answers
    EXPECT_EQ(client->post("strido/security/trading/checkPwd", {{"pwd", payCipher(*client, "246813")}}).code(), 0);
}

// fundedUser registers, sets pay password 135790, binds an ICBC card and recharges 200 yuan.
TEST_F(StandinTest, CardBindingRechargeWithdrawalAndUnbinding) {
    fundedUser(*client, kPhone, "200");
    auto info = client->get("strido/userInfo/baseInfo").content();
    EXPECT_EQ(info["bankVerfiy"], 1);
    EXPECT_EQ(info["bankName"], "中国工商银行");
    EXPECT_EQ(info["issueBank"], 1);
    // 200.00 recharged and the first-recharge reward of 5.00.
    EXPECT_EQ(server.balanceFen(kPhone), 20500);

    auto limits = client->get("strido/security/cash/rechargeInfo");
    ASSERT_EQ(limits.code(), 0);
    // Limits come back in yuan as numbers, while balanceFen counts fen.
    EXPECT_EQ(limits.content()["minAmt"], 1.0);
    EXPECT_EQ(limits.content()["maxAmt"], 50000.0);
    std::string token = limits.content()["token"];
    auto recharge = [&](const std::string& amt, const std::string& pw, const std::string& tok) {
        return client->post("strido/security/cash/recharge", {{"amt", amt}, {"pwd", payCipher(*client, pw)}, {"token", tok}});
    };
    struct Case {
        std::string amt, pw, token;
        int code;
    } cases[] = {{"abc", "135790", token, 8130}, {"0.5", "135790", token, 8131}, {"50000.01", "135790", token, 8131},
                 {"10", "135790", "forged", 8135}, {"10", "000000", token, 8116}};
    for (const auto& c : cases) EXPECT_EQ(recharge(c.amt, c.pw, c.token).code(), c.code) << c.amt;
    // None of the failed cases spent the token, so it still works here once.
    auto second = recharge("10", "135790", token);
    ASSERT_EQ(second.code(), 0);
    EXPECT_EQ(second.content()["prizeType"], -1);
    EXPECT_EQ(recharge("10", "135790", token).code(), 8135);  // a token serves once
    // 20500 fen plus the 10-yuan recharge gives 21500.
    EXPECT_EQ(server.balanceFen(kPhone), 21500);

    auto wlimits = client->get("strido/security/cash/withdrawInfo").content();
    EXPECT_EQ(wlimits["availableAmt"], 215.0);
    // 215.0 is the whole balance.
    EXPECT_EQ(wlimits["remainTimes"], 3);
    auto withdraw = [&](const std::string& amt, const std::string& pw = "135790") {
        return client->post("strido/security/cash/withdraw", {{"amt", amt}, {"pwd", payCipher(*client, pw)}}).code();
    };
    // 215.01 is one fen over the available 215.00.
    EXPECT_EQ(withdraw("215.01"), 8132);
    // A refusal for the pay password does not use one of the three daily withdrawals, because the
    // two 100s and the 14.50 below are the three that count.
    EXPECT_EQ(withdraw("10", "000000"), 8116);
    EXPECT_EQ(withdraw("100"), 0);
    EXPECT_EQ(withdraw("100"), 0);
    // Unbinding needs a passed checkPwd first and gets 8123 without one.
    EXPECT_EQ(client->post("strido/security/cash/unbindBank").code(), 8123);  // no pay-password check yet
    ASSERT_EQ(client->post("strido/security/trading/checkPwd", {{"pwd", payCipher(*client, "135790")}}).code(), 0);
    // With 15.00 left the card cannot be released. After the 14.50 withdrawal, 0.50 left no longer
    // blocks it.
    EXPECT_EQ(client->post("strido/security/cash/unbindBank").code(), 8122);  // 15.00 left
    EXPECT_EQ(withdraw("14.50"), 0);
    // The fourth withdrawal of the day gets 8133 although 0.50 remains.
    EXPECT_EQ(withdraw("1"), 8133);  // three a day
    EXPECT_EQ(client->post("strido/security/cash/unbindBank").code(), 0);
    EXPECT_EQ(client->get("strido/userInfo/baseInfo").content()["bankVerfiy"], -1);
    // A released card is never bound again.
    json released = {{"phone", kPhone}, {"name", "张三"}, {"idNo", "11010519491231002X"}, {"cardNo", "6222020200112233445"}};
    // A released card is refused with 8125 both when asking for a code and when binding, even with
    // a code supplied.
    EXPECT_EQ(client->post("strido/security/cash/getPhoneVerifyCode", released).code(), 8125);
    released["verifyCode"] = "000000";
    EXPECT_EQ(client->post("strido/security/cash/bindBank", released).code(), 8125);

    auto totals = client->get("strido/security/income/getHistoryIncome").content();
    // 210.00 recharged plus the 5.00 reward minus 214.50 withdrawn (100 + 100 + 14.50) leaves the
    // 0.50 balance.
    EXPECT_EQ(totals, json({{"balance", "0.50"}, {"income", "0.00"}, {"rechargeAmt", "210.00"},
                            {"withrawAmt", "214.50"}, {"rewardAmt", "5.00"}}));
    auto bills = client->get("strido/security/cash/cashList", {{"type", "2"}, {"size", "2"}, {"page", "1"}});
    ASSERT_EQ(bills.content().size(), 2u);
    // Entries come newest first. The top one is the last withdrawal, with the balance after it.
    EXPECT_EQ(bills.content()[0]["action"], 2);
    EXPECT_EQ(bills.content()[0]["amt"], "14.50");
    EXPECT_EQ(bills.content()[0]["balance"], "0.50");
}

TEST_F(StandinTest, CardBindingChecksIdentityAndTheCode) {
    registerUser(*client, kPhone);
    // With no bound card rechargeInfo answers 8120.
    EXPECT_EQ(client->get("strido/security/cash/rechargeInfo").code(), 8120);
    json card = {{"phone", kPhone}, {"name", "张三"}, {"idNo", "11010519491231002X"}, {"cardNo", "6222020200112233445"}};
    struct Case {
        const char* what;
        json change;
        int code;
    } cases[] = {{"bad id number", {{"idNo", "110105194912310021"}}, 8124},
                 {"bad card", {{"cardNo", "12ab"}}, 8124},
                 {"no name", {{"name", ""}}, 8124}};
    for (const auto& c : cases) {
        json body = card;
        body.update(c.change);
        EXPECT_EQ(client->post("strido/security/cash/getPhoneVerifyCode", body).code(), c.code) << c.what;
    }
    server.advanceClock(61);
    ASSERT_EQ(client->post("strido/security/cash/getPhoneVerifyCode", card).code(), 0);
    json bind = card;
    bind["verifyCode"] = "99999";
    // A wrong code gives 2004, and the correct code that follows still works, so a miss does not
    // spend it.
    EXPECT_EQ(client->post("strido/security/cash/bindBank", bind).code(), 2004);
    bind["verifyCode"] = *server.lastSmsCode(kPhone);
    auto ok = client->post("strido/security/cash/bindBank", bind);
    ASSERT_EQ(ok.code(), 0);
    EXPECT_EQ(ok.content()["prizeType"], -1);
    // The numbers come back masked, as the app shows them.
    EXPECT_EQ(ok.content()["cardNo"], "***************3445");
    EXPECT_EQ(ok.content()["idNo"], "110***********002X");
    // Binding again once a card is bound gives 8121.
    EXPECT_EQ(client->post("strido/security/cash/bindBank", bind).code(), 8121);
    auto id = client->get("strido/userInfo/idCardInfo").content();
    EXPECT_EQ(id["name"], "张三");
}

TEST_F(StandinTest, CardCodesHaveSixDigitsAndServeTheCardOnly) {
    registerUser(*client, kPhone);
    // Right after the registration's code: the card's code is a code of its own.
    json card = {{"phone", kPhone}, {"name", "张三"}, {"idNo", "11010519491231002X"}, {"cardNo", "6222020200112233445"}};
    ASSERT_EQ(client->post("strido/security/cash/getPhoneVerifyCode", card).code(), 0);
    std::string cardCode = *server.lastSmsCode(kPhone);
    // Card codes always have six digits, while the account code honours len=4.
    EXPECT_EQ(cardCode.size(), 6u);
    // The account code needs 61 seconds after the card's code, but the card's code came right
    // after registration's code.
    server.advanceClock(61);
    ASSERT_EQ(client->get("user/api/getPhoneVerifyCode", {{"phone", kPhone}, {"len", "4"}}).code(), 0);
    std::string accountCode = *server.lastSmsCode(kPhone);
    EXPECT_EQ(accountCode.size(), 4u);

    auto bind = [&](const std::string& code) {
        json body = card;
        body["verifyCode"] = code;
        return body;
    };
    struct Case {
        const char* what;
        std::string path;
        json body;
        int code;
    } cases[] = {
        {"account code for the card", "strido/security/cash/bindBank", bind(accountCode), 2004},
        {"card code for the password", "user/api/resetPwd",
         {{"phone", kPhone}, {"verfiyCode", cardCode}, {"newPwd", "cmVzZXQxMjM="}, {"confirmPwd", "cmVzZXQxMjM="}}, 2004},
        {"card code for the card", "strido/security/cash/bindBank", bind(cardCode), 0},
    };
    // The card code is spent only by the last case, so the cases that fail must come before it.
    for (const auto& c : cases) EXPECT_EQ(client->post(c.path, c.body).code(), c.code) << c.what;
}

TEST_F(StandinTest, ACardOnFileIsConfirmedByItsHolderAndCanBeReleased) {
    // The seeded user has a card on file that is not yet confirmed (bankVerfiy 0) and belongs to
    // 李四.
    server.seedUser({kPhone, "abc12345", "135790", 0, false, ""});
    server.seedCardOnFile(kPhone);
    login(*client, kPhone);
    auto info = client->get("strido/userInfo/baseInfo").content();
    EXPECT_EQ(info["bankVerfiy"], 0);
    EXPECT_FALSE(info["bankNo"].get<std::string>().empty());
    EXPECT_EQ(client->get("strido/userInfo/idCardInfo").content()["name"], "李四");

    // The form's first field holds the holder's legal name in this state.
    auto sms = [&](const std::string& name) {
        // In this state the form sends only phone and name, and the name must be the holder's.
        return client->post("strido/security/cash/getPhoneVerifyCode", {{"phone", kPhone}, {"name", name}}).code();
    };
    auto bind = [&](const std::string& name) {
        auto code = server.lastSmsCode(kPhone);
        return client->post("strido/security/cash/bindBank",
                            {{"phone", kPhone}, {"name", name}, {"verifyCode", code.value_or("")}});
    };
    // Any other name is refused with 8124 at both steps. The failed bind leaves the code valid for
    // the right name.
    EXPECT_EQ(sms("张三"), 8124);
    ASSERT_EQ(sms("李四"), 0);
    EXPECT_EQ(bind("张三").code(), 8124);
    auto bound = bind("李四");
    ASSERT_EQ(bound.code(), 0) << bound.body.dump();
    EXPECT_EQ(bound.content(), json({{"cardNo", "***************5678"}, {"idNo", "110***********1233"},
                                     {"bankName", "中国建设银行"}, {"issueBank", 2}, {"prizeType", -1}}));
    EXPECT_EQ(client->get("strido/userInfo/baseInfo").content()["bankVerfiy"], 1);

    // Another user releases a card on file without confirming it first.
    Client other(server.port());
    // A second user with its own card on file, kept apart by phone number.
    server.seedUser({"13912345678", "abc12345", "135790", 0, false, ""});
    server.seedCardOnFile("13912345678");
    login(other, "13912345678");
    ASSERT_EQ(other.post("strido/security/trading/checkPwd", {{"pwd", payCipher(other, "135790")}}).code(), 0);
    // Releasing goes straight from state 0 to -1 after checkPwd, without the confirming bind.
    EXPECT_EQ(other.post("strido/security/cash/unbindBank").code(), 0);
    EXPECT_EQ(other.get("strido/userInfo/baseInfo").content()["bankVerfiy"], -1);
}

TEST_F(StandinTest, SeededPayPasswordsGiveEachStatus) {
    struct Case {
        std::string phone, payPassword;
        int status;
    } cases[] = {{"13900000011", "", 9103}, {"13900000012", "abc135", 9104}, {"13900000013", "135790", 9105}};
    for (const auto& c : cases) {
        server.seedUser({c.phone, "abc12345", c.payPassword, 0, false, ""});
        Client user(server.port());
        login(user, c.phone);
        EXPECT_EQ(user.get("strido/security/trading/checkStatus").code(), c.status) << c.payPassword;
    }
}
