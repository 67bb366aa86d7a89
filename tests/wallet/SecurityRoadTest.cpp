// The pay-security road end to end: the whole app against the in-process
// stand-in service, driven as a user drives it. A new user sets the pay
// password from password management, picks and answers the security
// questions, reaches the identity step and binds a card with it; then changes
// the pay password, is refused a reset before answering the questions, and
// resets it through them.
#include <filesystem>
#include <fstream>

#include "../app/StandinShellSupport.h"
#include "SecurityTestSupport.h"
#include "account/VNGestureView.h"
#include "account/VNLoginViewController.h"
#include "core/service/VNAccountService.h"
#include "core/service/ReplyValues.h"
#include "core/service/VNPWDManageService.h"
#include "core/service/VNUserService.h"
#include "wallet/VNForgetPayForPWDViewController.h"
#include "wallet/VNModificationPayForPWDViewController.h"
#include "wallet/VNPWDManageViewController.h"
#include "wallet/VNReSetViewController.h"
#include "wallet/VNSetPayforPWDViewController.h"
#include "wallet/VNSetSafetyQuestionViewController.h"

using namespace apptest;
using securitytest::ChainStepScreen;

namespace {

const std::string kPhone = "13700005555";

class SecurityRoad : public StandinShellTest {
protected:
    void SetUp() override {
        StandinShellTest::SetUp();
        registerScreen("VNIdentificationIDViewController", [] { return std::make_shared<ChainStepScreen>(); });
    }
    void TearDown() override {
        registerScreen("VNIdentificationIDViewController", nullptr);
        StandinShellTest::TearDown();
    }

    // The replies, then half a second for what they bring up.
    void afterTap() override {
        settle();
        advance(0.5);
    }
    std::string toast() { return securitytest::toastIn(*window); }
    void letToastsGo() { advance(2.5); }
    void logIn() {
        auto login = open<VNLoginViewController>("VNLoginViewController");
        type(login->loginView()->mobileTextFieldView()->myTextField(), kPhone);
        type(login->loginView()->passwordTextFieldView()->myTextField(), "abc12345");
        window->endEditing(true);
        tap(login->loginView()->loginButton());
        setTheFirstGesture("2589");
    }
    void fillPair(VNSetPayForPWDView& form, const std::string& password) {
        type(form.payfoPWDTextfield, password);
        type(form.ACKPayfoPWDTextfield, password);
        window->endEditing(true);
        tap(form.communitButton);
    }
    void answer(VNSetAnswerView& form, const std::array<std::string, 3>& answers) {
        auto fields = {form.inputAnswer1, form.inputAnswer2, form.inputAnswer3};
        std::size_t i = 0;
        for (const auto& f : fields) {
            f->setText("");
            type(f, answers[i++]);
        }
        window->endEditing(true);
        tap(form.communitButton);
    }
    // A service call made the way the screens make them, its reply awaited.
    template <class Call>
    VNResponse await(Call call) {
        std::optional<VNResponse> out;
        call([&](const VNResponse& r) { out = r; });
        settle();
        EXPECT_TRUE(out);
        return out.value_or(VNResponse{});
    }
    // The pay password as the wire carries it, under a key fetched for it.
    std::string cipher(const std::string& password) {
        auto key = await([](auto block) { VNUserService::getAESKeYCallBack(block); });
        return DESLock::encryptUseDESkey(password, key.content().get<std::string>()).value_or("");
    }
};

TEST_F(SecurityRoad, SetUpChainToABoundCardThenChangeThenResetThroughTheQuestions) {
    standin.seedUser({kPhone, "abc12345", "", 0, false, "步步"});
    logIn();

    // Password management: no pay password yet, so the offer to set one.
    auto manage = open<VNPWDManageViewController>("VNPWDManageViewController");
    tap(manage->pwdManage()->payPWDChangeButton);
    ASSERT_TRUE(showing("您当前支付密码还没有设置，是否设置？"));
    tap(showing("设置"));
    auto set = std::dynamic_pointer_cast<VNSetPayforPWDViewController>(top());
    ASSERT_TRUE(set);
    fillPair(*set->setPayforNextView(), "135790");

    // The questions: three rows from the service's list, then the answers.
    auto questions = std::dynamic_pointer_cast<VNSetSafetyQuestionViewController>(top());
    ASSERT_TRUE(questions);
    EXPECT_EQ(questions->popIndex, 1);
    EXPECT_TRUE(VNUserModel::shareInstance().isEasyPassword());
    auto form = questions->setSafetyView();
    for (const auto& row : {form->question1, form->question2, form->question3}) tap(row);
    window->tap({30, 300});
    tap(form->nextStepButton);
    answer(*questions->setAnswerView(), {"北京", "实验小学", "跑步"});

    // The identity step, third in the chain; a card bound with its details,
    // and the pay password set above pays a recharge to it.
    auto identity = std::dynamic_pointer_cast<ChainStepScreen>(top());
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->popIndex, 2);
    VNUserModel::shareInstance().setBankVerfiy(-1);
    VNBankCardBindingModel card;
    card.userName = "王小明";
    card.idNo = "11010519491231002X";
    card.bankNumberString = "6222021234567890123";
    card.phoneNumberString = kPhone;
    ASSERT_TRUE(await([&](auto block) { VNAccountService::sendSmsCodeWithModelcallback(card, block); }).isSuccess);
    card.veirificationString = standin.lastSmsCode(kPhone).value_or("none");
    auto bound = await([&](auto block) { VNAccountService::bindBankCardcallback(card, block); });
    ASSERT_TRUE(bound.isSuccess) << bound.responseContent;
    auto limits = await([](auto block) { VNAccountService::rechargeLimitWithCallback(block); });
    ASSERT_TRUE(limits.isSuccess) << limits.responseContent;
    const std::string token = net::textValue(net::member(limits.content(), "token")).value_or("");
    auto recharge = await([&](auto block) {
        VNAccountService::rechargeWithAmountpwdtokencallback("100.00", cipher("135790"), token, block);
    });
    EXPECT_TRUE(recharge.isSuccess) << recharge.responseContent;
    EXPECT_EQ(standin.balanceFen(kPhone), 10000 + 500);  // with the first recharge's reward
    // Back from the chain: password management again.
    identity->doBack();
    advance(0.5);
    EXPECT_EQ(top(), manage);

    // Change: the status now says digits only.
    tap(manage->pwdManage()->payPWDChangeButton);
    auto change = std::dynamic_pointer_cast<VNModificationPayForPWDViewController>(top());
    ASSERT_TRUE(change);
    auto cf = change->modificationNextView();
    type(cf->oldPayforPWDtextField, "135790");
    type(cf->payfoPWDTextfield, "246802");
    type(cf->ACKPayfoPWDTextfield, "246802");
    window->endEditing(true);
    tap(cf->communitButton);
    ASSERT_TRUE(showing("支付密码修改成功"));
    tap(showing("确定"));
    EXPECT_EQ(top(), manage);

    // A reset before the questions were answered is refused by the service.
    auto early = open<VNReSetViewController>("VNReSetViewController");
    fillPair(*early->setPayforView(), "802468");
    EXPECT_EQ(toast(), "请先回答安全问题");
    letToastsGo();
    delegate->navigationVC()->popViewControllerAnimated(false);

    // The forgotten password: a wrong answer, then the right ones and a new password.
    auto forget = open<VNForgetPayForPWDViewController>("VNForgetPayForPWDViewController");
    settle();
    advance(0.5);
    ASSERT_TRUE(forget->setAnswerView());
    answer(*forget->setAnswerView(), {"上海", "实验小学", "跑步"});
    EXPECT_EQ(toast(), "安全问题回答错误");
    EXPECT_EQ(top(), forget);
    letToastsGo();
    answer(*forget->setAnswerView(), {"北京", " 实验小学", "跑步"});
    auto reset = std::dynamic_pointer_cast<VNReSetViewController>(top());
    ASSERT_TRUE(reset);
    VNUserModel::shareInstance().setIsEasyPassword(false);
    VNUserModel::saveLoginUserInfo();
    fillPair(*reset->setPayforView(), "802468");
    ASSERT_TRUE(showing("重置支付密码成功"));
    tap(showing("确定"));
    // Back past the questions to the screen beneath them.
    EXPECT_EQ(top(), manage);
    VNUserModel::shareInstance().reset();
    VNUserModel::loadLoginUserInfo();
    EXPECT_TRUE(VNUserModel::shareInstance().isEasyPassword());

    // Fingerprint unlock in place of the gesture; the return from the system
    // prompt is not taken for a return to the app.
    tap(manage->pwdManage()->gestureSwitch);
    tap(manage->pwdManage()->fingerPrintSwitch);
    platform::LocalAuthentication::scriptPromptAnswer(std::nullopt);
    settle();
    advance(0.5);
    EXPECT_TRUE(manage->pwdManage()->fingerPrintSwitch->isOn());
    EXPECT_FALSE(manage->pwdManage()->gestureSwitch->isEnabled());
    EXPECT_TRUE(VNUserModel::shareInstance().isOpenTouchID());
    EXPECT_FALSE(VNUserModel::shareInstance().isSetGesturePwd());
    EXPECT_TRUE(delegate->ignoreNextApplicationDidBecomeActive());

    // No pay password and no answer was kept on the phone, in any file.
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const char* secret : {"135790", "246802", "802468", "实验小学", "跑步"})
            EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << entry.path();
    }
    EXPECT_GT(files, 1);  // the record and the user defaults at least

    // The service now knows the new password only.
    auto cipherOf = [&](const std::string& p) { return cipher(p); };
    EXPECT_FALSE(await([&](auto block) { VNPWDManageService::checkPayfoPWDCallback(cipherOf("246802"), block); }).isSuccess);
    EXPECT_TRUE(await([&](auto block) { VNPWDManageService::checkPayfoPWDCallback(cipherOf("802468"), block); }).isSuccess);
}

}  // namespace
