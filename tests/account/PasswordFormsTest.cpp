// The forgotten password, the change of mobile number and the change of the
// login password: their checks, what goes on the wire, and the way out.
#include "AccountTestSupport.h"
#include "account/VNChangePhoneNumberViewController.h"
#include "account/VNForgetPWDViewController.h"
#include "account/VNModificationLoginCodeViewController.h"
#include "core/store/VNPublicStorage.h"
#include "core/util/StringUtils.h"

using namespace accounttest;
using testsupport::Reply;

namespace {

// Base64 of a C string, so expected values are built the same way the screens code passwords.
std::string b64(const char* s) { return StringUtils::base64FromString(std::string(s)); }

using PasswordFormsTest = AccountTest;

// ---- forgotten password ------------------------------------------------------

TEST_F(PasswordFormsTest, ForgottenPasswordChecksAndTheResetOnTheWire) {
    // The forgotten-password screen over the root, with its form view.
    auto screen = push(std::make_shared<VNForgetPWDViewController>());
    auto form = screen->forgetView();
    type(form->mobileField(), "13800000000");
    type(form->codeField(), "1234");
    type(form->passwordField(), "ab123456");
    window->endEditing(true);
    // The button is enabled once every field holds text. The password's strength is judged only
    // when it is pressed, so "ab123456" gets the too-simple toast and no reset request.
    EXPECT_TRUE(form->confirmButton()->isEnabled());
    tap(form->confirmButton());
    EXPECT_EQ(lastToast(), "您的密码过于简单");
    settle();
    EXPECT_TRUE(server->requestsTo("/hadrixApp/user/api/resetPwd").empty());
    letToastsGo();

    // A failed reset, then the same press again: the same Base64 both times.
    server->script("/hadrixApp/user/api/resetPwd", Reply::envelope(1003, "验证码错误"));
    // Two scripts on one path are answered in order: the first press gets the 1003 failure and the
    // second gets success.
    server->script("/hadrixApp/user/api/resetPwd", Reply::envelope(0, "重置成功"));
    form->passwordField()->setText("");
    type(form->passwordField(), "abc98765");
    window->endEditing(true);
    tap(form->confirmButton());
    settle();
    EXPECT_EQ(lastToast(), "验证码错误");
    letToastsGo();
    tap(form->confirmButton());
    settle();
    // Both presses send identical bodies. The new password and its confirmation are both Base64,
    // and the code goes under the key "verfiyCode" as spelled.
    auto sent = server->requestsTo("/hadrixApp/user/api/resetPwd");
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& r : sent) {
        EXPECT_EQ(r.jsonBody()["newPwd"], b64("abc98765"));
        EXPECT_EQ(r.jsonBody()["confirmPwd"], b64("abc98765"));
        EXPECT_EQ(r.jsonBody()["phone"], "13800000000");
        EXPECT_EQ(r.jsonBody()["verfiyCode"], "1234");
    }
    // Back to the login screen only once the success toast has gone.
    EXPECT_EQ(lastToast(), "恭喜你，重置密码成功");
    // The screen stays while the success toast shows, at 1.5 seconds, and has been left by 2.5
    // seconds.
    advance(1.5);
    EXPECT_EQ(top(), screen);
    advance(1.0);
    EXPECT_NE(top(), screen);
}

TEST_F(PasswordFormsTest, ForgottenPasswordAsksForItsCodeWithoutTheNewUserCheck) {
    auto screen = push(std::make_shared<VNForgetPWDViewController>());
    auto form = screen->forgetView();
    type(form->mobileField(), "13800000000");
    tap(form->smsButton());
    settle();
    auto sent = server->requestsTo("/hadrixApp/user/api/getPhoneVerifyCode");
    ASSERT_EQ(sent.size(), 1u);
    // Unlike registration, which sends checkUser=1, the forgotten-password code request sends no
    // checkUser parameter.
    EXPECT_EQ(sent[0].params.count("checkUser"), 0u);
    EXPECT_EQ(lastToast(), "短信验证码已发送");
}

// ---- change of mobile number ---------------------------------------------------

struct NumberListener : refreshViewDelegate {
    // Records each number the change screen reports, in call order, so the test can count the
    // calls and check their values.
    std::vector<std::string> numbers;
    void refreshViewWithPhoneNumber(const std::string& phone) override { numbers.push_back(phone); }
};

TEST_F(PasswordFormsTest, ChangeOfNumberEditsLandWhereTheyAreMade) {
    auto screen = push(std::make_shared<VNChangePhoneNumberViewController>());
    auto form = screen->changeView();
    auto number = form->phoneField();
    type(number, "1380000000");
    // A digit typed with the caret after "138" goes there, not at the end.
    EXPECT_TRUE(number->replaceRange({3, 0}, "9"));
    EXPECT_EQ(number->text(), "13890000000");
    // A paste that would make it longer than eleven is refused.
    EXPECT_FALSE(number->replaceRange({0, 0}, "12"));
    EXPECT_FALSE(number->replaceRange({0, 11}, "138000000001"));
    EXPECT_EQ(number->text(), "13890000000");
    // The button turns green with the first code digit.
    EXPECT_FALSE(form->doneButton()->isEnabled());
    type(form->codeField(), "1");
    EXPECT_TRUE(form->doneButton()->isEnabled());
    EXPECT_EQ(form->doneButton()->backgroundColor(), ui::Color::rgb(136, 197, 6));
    // Deleting the only code digit disables the button again.
    window->pressDeleteBackward();
    EXPECT_FALSE(form->doneButton()->isEnabled());
}

// A ten-digit number is rejected by both the SMS button and the done button before any request of
// any kind is sent.
TEST_F(PasswordFormsTest, ChangeOfNumberTooShortFromBothButtons) {
    auto screen = push(std::make_shared<VNChangePhoneNumberViewController>());
    auto form = screen->changeView();
    type(form->phoneField(), "1380000000");
    type(form->codeField(), "1234");
    window->endEditing(true);
    tap(form->smsButton());
    EXPECT_EQ(lastToast(), "手机号码长度不正确");
    letToastsGo();
    tap(form->doneButton());
    EXPECT_EQ(lastToast(), "手机号码长度不正确");
    settle();
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(PasswordFormsTest, ChangeOfNumberIsKeptAtOnceAndTheListenerToldBeforeTheAlertCloses) {
    // The record starts logged in with the old number and is saved, so the stored copy can be
    // checked for the new number afterwards.
    VNUserModel::shareInstance().setIsLogined(true);
    VNUserModel::shareInstance().setMobileNo(std::string("13800000000"));
    VNUserModel::saveLoginUserInfo();
    auto listener = std::make_shared<NumberListener>();
    auto screen = std::make_shared<VNChangePhoneNumberViewController>();
    screen->setDelegate(listener);
    push(screen);
    auto form = screen->changeView();
    type(form->phoneField(), "13911112222");
    tap(form->smsButton());
    settle();
    auto sms = server->requestsTo("/hadrixApp/user/api/getPhoneVerifyCode");
    ASSERT_EQ(sms.size(), 1u);
    // The code is requested for the new number, again without checkUser.
    EXPECT_EQ(sms[0].params.find("phone")->second, "13911112222");
    EXPECT_EQ(sms[0].params.count("checkUser"), 0u);
    letToastsGo();
    type(form->codeField(), "4321");
    window->endEditing(true);
    tap(form->doneButton());
    settle();
    auto sent = server->requestsTo("/hadrixApp/user/api/modifyPhone");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].jsonBody()["phone"], "13911112222");
    EXPECT_EQ(sent[0].jsonBody()["verifyCode"], "4321");
    // The listener gets one call with the new number. The model and the saved record are both
    // updated before the alert is tapped.
    EXPECT_EQ(listener->numbers, std::vector<std::string>{"13911112222"});
    EXPECT_EQ(VNUserModel::shareInstance().mobileNo(), "13911112222");
    auto saved = VNPublicStorage::newInstance().unArchiverDataWithKey();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->mobileNo(), "13911112222");
    // "温馨提示" with "修改手机号码成功"; its one button goes back.
    advance(0.5);
    EXPECT_TRUE(shows("修改手机号码成功"));
    tap(viewShowing("确定"));
    advance(0.5);
    EXPECT_EQ(top(), root);
}

// A 1003 reply to modifyPhone shows its message and leaves the model's number as it was.
TEST_F(PasswordFormsTest, AFailedChangeOfNumberChangesNothing) {
    VNUserModel::shareInstance().setMobileNo(std::string("13800000000"));
    server->script("/hadrixApp/user/api/modifyPhone", Reply::envelope(1003, "验证码错误"));
    auto screen = push(std::make_shared<VNChangePhoneNumberViewController>());
    type(screen->changeView()->phoneField(), "13911112222");
    type(screen->changeView()->codeField(), "4321");
    window->endEditing(true);
    tap(screen->changeView()->doneButton());
    settle();
    EXPECT_EQ(lastToast(), "验证码错误");
    EXPECT_EQ(VNUserModel::shareInstance().mobileNo(), "13800000000");
}

// ---- change of login password ----------------------------------------------------

TEST_F(PasswordFormsTest, ChangeOfLoginPasswordFieldsAndChecks) {
    // The old-password field keeps sixteen characters and hides them. The insert at 3 gives "abc"
    // + "9" + "1234" = "abc91234".
    auto screen = push(std::make_shared<VNModificationLoginCodeViewController>());
    auto form = screen->nextView();
    type(form->oldField(), "abcdefgh123456789");
    EXPECT_EQ(form->oldField()->text(), "abcdefgh12345678");
    EXPECT_TRUE(form->oldField()->isSecureTextEntry());
    form->oldField()->setText("abc1234");
    EXPECT_TRUE(form->oldField()->replaceRange({3, 0}, "9"));
    EXPECT_EQ(form->oldField()->text(), "abc91234");
    type(form->newField(), "x");
    type(form->confirmField(), "y");
    window->endEditing(true);
    // One character in each field is enough to enable the button.
    EXPECT_TRUE(form->doneButton()->isEnabled());
    // The confirmation is judged first, though both are too short.
    tap(form->doneButton());
    // "x" against "y" fails the match check even though both are too short, which shows the order
    // of the checks.
    EXPECT_EQ(lastToast(), "您输入的密码和确认密码不一致");
    letToastsGo();
    form->newField()->setText("abc91234");
    form->confirmField()->setText("abc91234");
    tap(form->doneButton());
    // A new password equal to the old one is refused, and no request leaves in either case.
    EXPECT_EQ(lastToast(), "新旧密码不能相同");
    settle();
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(PasswordFormsTest, ChangeOfLoginPasswordOnTheWireAndTheAlert) {
    auto screen = push(std::make_shared<VNModificationLoginCodeViewController>());
    auto form = screen->nextView();
    type(form->oldField(), "abc12345");
    type(form->newField(), "xyz98765");
    type(form->confirmField(), "xyz98765");
    window->endEditing(true);
    tap(form->doneButton());
    settle();
    auto sent = server->requestsTo("/hadrixApp/user/api/modifyPwd");
    ASSERT_EQ(sent.size(), 1u);
    // Old and new passwords go Base64-coded, and the raw new password is absent from the body.
    EXPECT_EQ(sent[0].jsonBody()["oldPwd"], b64("abc12345"));
    EXPECT_EQ(sent[0].jsonBody()["newPwd"], b64("xyz98765"));
    EXPECT_EQ(sent[0].body.find("xyz98765"), std::string::npos);
    advance(0.5);
    EXPECT_TRUE(shows("修改登录密码成功!"));
    tap(viewShowing("确定"));
    advance(0.5);
    EXPECT_EQ(top(), root);
}

TEST_F(PasswordFormsTest, TheDoneButtonsRiseWithTheKeyboard) {
    // A 320×568 and a 375×667 window. At rest the button's bottom is height − 108, giving 460 and
    // 559.
    struct Case {
        double height;
        double gapBelowRows;
    } cases[] = {{568, 30}, {667, 100}};
    for (const auto& c : cases) {
        makeWindow(c.height == 568 ? 320 : 375, c.height);
        auto screen = push(std::make_shared<VNModificationLoginCodeViewController>());
        auto form = screen->nextView();
        const ui::Rect rest = form->doneButton()->frame();
        EXPECT_EQ(rest.maxY(), c.height - 108);
        form->oldField()->becomeFirstResponder();
        advance(0.3);
        // Three 45-point rows and two 20-point gaps below an 85-point top, plus the gap: 290 on
        // the small window and 360 on the large one.
        EXPECT_EQ(form->doneButton()->frame().minY(), 85 + 45 * 3 + 20 * 2 + c.gapBelowRows);
        window->endEditing(true);
        advance(0.3);
        EXPECT_EQ(form->doneButton()->frame(), rest);
    }
}

}  // namespace
