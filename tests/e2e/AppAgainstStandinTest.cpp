// The app's own service classes against the stand-in, end to end: what a
// user does from registration to unbinding the card, and what the record
// holds afterwards.

#include <functional>

#include "QuietStandin.h"
#include "Server.h"
#include "ServiceClients.h"
#include "TestEnv.h"
#include "core/service/VNAccountService.h"
#include "core/service/VNBaseHandle.h"
#include "core/service/VNPWDManageService.h"
#include "core/service/VNUserService.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "core/util/DESLock.h"
#include "core/util/MD5Utils.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

using namespace strido;

namespace {

// The test phone number; stepRecord puts its four digits after the first three, "1234", into each
// step report's mac.
const std::string kPhone = "13812345678";
// The pay password seeded for the card test's user; cipher turns it into what the recharge and
// withdrawal calls send.
const std::string kPay = "135790";

class AppAgainstStandin : public testenv::PlatformTest {
protected:
    // This is set in the constructor, which gtest runs before SetUp, so PlatformTest::SetUp
    // already finds the worker queues set to real threads.
    AppAgainstStandin() { workers = testenv::Workers::Threads; }
    void SetUp() override {
        PlatformTest::SetUp();
        // The user record is a single shared instance, so it is cleared before each test and again
        // in TearDown; otherwise one test's login or card state would carry over into the next.
        VNUserModel::shareInstance().reset();
        testsupport::pointServiceClients(server.start(testsupport::quietStandinOptions()));
    }
    void TearDown() override {
        server.stop();
        VNUserModel::shareInstance().reset();
        PlatformTest::TearDown();
    }

    // Runs one service call and waits on the main loop for its response.
    VNResponse call(const std::function<void(VNBaseService::ResponseBlock)>& start) {
        // The slot is held by a shared pointer that is captured by value, so a reply that arrives
        // after the wait gave up writes into live storage instead of a finished stack frame.
        auto got = std::make_shared<std::optional<VNResponse>>();
        start([got](const VNResponse& r) { *got = r; });
        // Spins the main loop until a reply is stored or the limit of 10 runs out; a timeout fails
        // the EXPECT below and yields a default VNResponse.
        platform::RunLoop::main().runUntil([&] { return got->has_value(); }, 10);
        EXPECT_TRUE(got->has_value());
        return got->value_or(VNResponse{});
    }

    // The pay password as the pay-password box sends it: under a fresh key.
    std::string cipher(const std::string& password) {
        VNResponse key = call([](auto b) { VNUserService::getAESKeYCallBack(b); });
        EXPECT_TRUE(key.isSuccess);
        // A failed encryption gives an empty string, which then reaches the service as the
        // password.
        return DESLock::encryptUseDESkey(password, key.content().get<std::string>()).value_or("");
    }

    nlohmann::json stepRecord(long steps) {
        std::string s = std::to_string(steps);
        // The mac is the MD5 of the phone's fourth to seventh digits, the app's step-check filler
        // and the step count as text; for 15000 steps that is "1234", then the filler, then
        // "15000".
        std::string mac = *MD5Utils::encrypt(kPhone.substr(3, 4) + strido::AppSettings::current().stepCheckFiller + s);
        return {{"steps", s}, {"date", server.today()}, {"calorie", "1"}, {"mac", mac}};
    }

    void logIn(const std::string& password = "abc12345") {
        // A log-in by phone and password; the user info fetched next is what the tests then read
        // from the shared record.
        VNResponse r = call([&](auto b) { VNUserService::userLoginWithMobileNopasswordcallback(kPhone, password, b); });
        ASSERT_TRUE(r.isSuccess) << r.responseContent;
        ASSERT_TRUE(call([](auto b) { VNUserService::getUserInforCallBack(b); }).isSuccess);
    }

    standin::Server server;
};

TEST_F(AppAgainstStandin, RegisterLogInReportStepsAndEarn) {
    ASSERT_TRUE(call([](auto b) { VNUserService::setvirficationWithPhoneNumberandCheckTypecallBack(kPhone, 100, b); })
                    .isSuccess);
    VNRejisterMoudle model;
    model.phone = kPhone;
    model.verifyCode = server.lastSmsCode(kPhone);
    model.password = "abc12345";
    model.agreement = 1;
    VNResponse reg = call([&](auto b) { VNUserService::userRegisterWithRegistMoudelcallBack(model, b); });
    ASSERT_TRUE(reg.isSuccess) << reg.responseContent;
    ASSERT_TRUE(reg.accessToken);
    EXPECT_EQ(reg.content()["prizeType"], 1);
    // What the registration screen applies to the record.
    VNUserModel::shareInstance().update([&](VNUserModel::Fields& f) {
        f.isLogined = true;
        f.isNeedUploadSteps = true;
        f.mobileNo = reg.content()["phone"].get<std::string>();
        f.expireTime = reg.content()["tokenExpireTime"].get<std::string>();
        f.token = reg.content()["userToken"]["token"].get<std::string>();
        // The access token comes from the reply's envelope, not from its content.
        f.accessToken = reg.accessToken;
        f.expAmt = reg.content()["prizeMoney"].get<float>();
    });
    ASSERT_TRUE(call([](auto b) { VNUserService::getUserInforCallBack(b); }).isSuccess);
    // No card is bound yet, and the test expects -1 for that state.
    EXPECT_EQ(VNUserModel::shareInstance().bankVerfiy(), -1);

    // Log out and in again with the password.
    call([](auto b) { VNUserService::userLoginOutWithCallBack(b); });
    EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
    logIn();
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());

    VNResponse report = call([&](auto b) {
        VNAccountService::uploadUserStepsInfocallback(nlohmann::json::array({stepRecord(15000)}), b);
    });
    ASSERT_TRUE(report.isSuccess) << report.responseContent;
    ASSERT_TRUE(call([](auto b) { VNAccountService::getIncomeWithCallback(b); }).isSuccess);
    auto record = VNUserModel::shareInstance().snapshot();
    // With 15000 steps reported, the test expects a rate of 12 and an experience amount of 10000,
    // while the balance is still 0.00 and the user ranks first.
    EXPECT_FLOAT_EQ(record.currRate, 12.0f);
    EXPECT_FLOAT_EQ(record.expAmt, 10000.0f);
    EXPECT_EQ(record.balanceAmt.value_or(""), "0.00");
    EXPECT_EQ(record.currRank.value_or(""), "1");

    // Income arrives the next day; an expired login is renewed automatically.
    server.advanceClock(86400);
    // A time long past makes the stored login look expired, so the renewal below has work to do.
    VNUserModel::shareInstance().update([](VNUserModel::Fields& f) { f.expireTime = "2000-01-01 00:00:00"; });
    auto renewed = std::make_shared<std::optional<bool>>();
    VNUserService::autoLoginOfUpdateTokenWithBlock([renewed](bool ok) { *renewed = ok; });
    platform::RunLoop::main().runUntil([&] { return renewed->has_value(); }, 10);
    // Comparing with an optional true also fails when the block has not run in time, not only when
    // it reports false.
    ASSERT_EQ(*renewed, std::optional<bool>(true));
    ASSERT_TRUE(call([](auto b) { VNAccountService::getIncomeWithCallback(b); }).isSuccess);
    EXPECT_EQ(VNUserModel::shareInstance().snapshot().balanceAmt.value_or(""), "3.28");
}

// Seeds a user with a pay password, then binds a card, recharges, withdraws, resets the forgotten
// pay password through security questions and unbinds the card.
TEST_F(AppAgainstStandin, CardRechargeWithdrawalPayPasswordAndUnbinding) {
    server.seedUser({kPhone, "abc12345", kPay, 0, false, ""});
    logIn();
    EXPECT_EQ(call([](auto b) { VNPWDManageService::getStatueSettingPayPasswordCallback(b); }).responseCode, 9105);

    VNBankCardBindingModel card;
    card.userName = "张三";
    card.idNo = "11010519491231002X";
    card.bankNumberString = "6222020200112233445";
    card.phoneNumberString = kPhone;
    server.advanceClock(61);
    ASSERT_TRUE(call([&](auto b) { VNAccountService::sendSmsCodeWithModelcallback(card, b); }).isSuccess);
    card.veirificationString = server.lastSmsCode(kPhone);
    VNResponse bound = call([&](auto b) { VNAccountService::bindBankCardcallback(card, b); });
    ASSERT_TRUE(bound.isSuccess) << bound.responseContent;
    EXPECT_EQ(bound.content()["prizeType"], -1);

    VNResponse limits = call([](auto b) { VNAccountService::rechargeLimitWithCallback(b); });
    ASSERT_TRUE(limits.isSuccess);
    // Both recharge attempts use the token from the limits reply; the attempt rejected for a wrong
    // password does not spend it, since the second attempt succeeds with the same token.
    std::string token = limits.content()["token"];
    VNResponse wrong = call([&](auto b) { VNAccountService::rechargeWithAmountpwdtokencallback("200", cipher("000000"), token, b); });
    EXPECT_EQ(wrong.responseCode, 8116);
    VNResponse recharged =
        call([&](auto b) { VNAccountService::rechargeWithAmountpwdtokencallback("200", cipher(kPay), token, b); });
    ASSERT_TRUE(recharged.isSuccess) << recharged.responseContent;
    EXPECT_EQ(recharged.content()["prizeType"], 1);  // first recharge: 5.00 reward

    VNResponse wlimits = call([](auto b) { VNAccountService::withdrawLimitAmountWithCallback(b); });
    // 205.0 is the 200 recharged plus the 5.00 first-recharge reward.
    EXPECT_EQ(wlimits.content()["availableAmt"], 205.0);
    // Withdrawing 204.50 leaves 0.50, below the 1 yuan that the unbinding at the end allows.
    ASSERT_TRUE(call([&](auto b) { VNAccountService::withdrawWithAmountpwdcallback("204.50", cipher(kPay), b); }).isSuccess);

    // Forgotten pay password: questions first, then the reset.
    VNResponse list = call([](auto b) { VNPWDManageService::getListOfquestionsCallback(b); });
    ASSERT_TRUE(list.isSuccess);
    nlohmann::json answers = {{"q1", list.content()[0]["questionTitle"]}, {"q2", list.content()[1]["questionTitle"]},
                              {"q3", list.content()[2]["questionTitle"]}, {"a1", "一"}, {"a2", "二"}, {"a3", "三"}};
    ASSERT_TRUE(call([&](auto b) { VNPWDManageService::setPayPasswordQuestionsCallback(answers, b); }).isSuccess);
    VNResponse mine = call([](auto b) { VNPWDManageService::getListOfquestionsTitleCallback(b); });
    EXPECT_EQ(mine.content()["q2"], answers["q2"]);
    // A reset before the answers are checked is refused with 8117; the same reset succeeds once
    // the answer check below has passed.
    VNResponse early = call([&](auto b) { VNPWDManageService::reSetPayForPWDWithPasswordandTokenCallback(cipher("246813"), "", b); });
    EXPECT_EQ(early.responseCode, 8117);
    VNResponse checked = call([&](auto b) { VNPWDManageService::setPayPasswordQuestionsTitlesCallback(answers, b); });
    ASSERT_TRUE(checked.isSuccess);
    ASSERT_TRUE(call([&](auto b) {
                    VNPWDManageService::reSetPayForPWDWithPasswordandTokenCallback(cipher("246813"), "", b);
                }).isSuccess);

    // Unbinding: the pay password is checked and the balance is at most 1 yuan.
    ASSERT_TRUE(call([&](auto b) { VNPWDManageService::checkPayfoPWDCallback(cipher("246813"), b); }).isSuccess);
    // Unbinding follows the pay-password check just above, which now uses the reset password
    // 246813.
    VNResponse unbound = call([](auto b) { VNAccountService::unbindBankCardCallback(b); });
    ASSERT_TRUE(unbound.isSuccess) << unbound.responseContent;
    ASSERT_TRUE(call([](auto b) { VNUserService::getUserInforCallBack(b); }).isSuccess);
    // After unbinding, the record's bank state is back to -1, as it was before any card was bound.
    EXPECT_EQ(VNUserModel::shareInstance().bankVerfiy(), -1);
}

// A seeded message makes the read-status call set the unread flag in the user defaults; marking
// each listed message as read clears the flag again.
TEST_F(AppAgainstStandin, MessagesAndTheUnreadFlag) {
    server.seedUser({kPhone, "abc12345", "", 0, false, ""});
    server.seedMessage(kPhone, "系统通知", "您好");
    logIn();
    ASSERT_TRUE(call([](auto b) { VNAccountService::getReadStatusCallback(b); }).isSuccess);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("kInformationSetState"));
    // Lists the messages with no last time given.
    VNResponse list = call([](auto b) { VNAccountService::getInfoListsWithLastTimeCallback(std::nullopt, b); });
    ASSERT_TRUE(list.isSuccess);
    for (const auto& m : list.content()["pushList"])
        ASSERT_TRUE(call([&](auto b) { VNAccountService::setPushStatusCallback(m["id"].get<std::string>(), b); }).isSuccess);
    ASSERT_TRUE(call([](auto b) { VNAccountService::getReadStatusCallback(b); }).isSuccess);
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("kInformationSetState"));
}

}  // namespace
