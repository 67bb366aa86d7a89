// The account road end to end: the whole app against the in-process stand-in
// service, driven as a user drives it (typing, taps, strokes on the gesture
// grid, fingerprint answers, the app going to the background and back).
#include "../app/StandinShellSupport.h"
#include "account/VNChangePhoneNumberViewController.h"
#include "account/VNForgetPWDViewController.h"
#include "account/VNLoginViewController.h"
#include "account/VNModificationLoginCodeViewController.h"
#include "account/VNRejisterViewController.h"
#include "core/service/VNUserService.h"

using namespace apptest;

namespace {

class AccountRoad : public StandinShellTest {
protected:
    // The code the stand-in sent; the toast saying so is let go first (it takes every touch while up).
    std::string smsCodeFor(const std::string& phone) {
        advance(2.5);
        return standin.lastSmsCode(phone).value_or("none");
    }
    // Away for the seconds given: the background, then back to the foreground.
    void away(double seconds) {
        shellHooks().uploadHistoryStepData = [] {};  // the step work's past-day upload is no part of this road
        ui::Application::shared().enterBackground();
        settle();
        auto& defaults = platform::UserDefaults::standard();
        defaults.setDate("EnterBackgroundDate", platform::RunLoop::main().wallTime() - seconds);
        ui::Application::shared().enterForeground();
        settle();
    }
    // Logs in on the login screen; the set-mode gesture view comes up.
    std::shared_ptr<VNGestureView> logIn(const std::string& phone, const std::string& password) {
        auto login = open<VNLoginViewController>("VNLoginViewController");
        type(login->loginView()->mobileTextFieldView()->myTextField(), phone);
        type(login->loginView()->passwordTextFieldView()->myTextField(), password);
        window->endEditing(true);
        tap(login->loginView()->loginButton());
        advance(0.5);
        return onTop<VNGestureView>();
    }
};

TEST_F(AccountRoad, RegisterSetTheGestureThenTheLockAfterTheGraceTime) {
    const std::string phone = "13912345678";
    auto login = open<VNLoginViewController>("VNLoginViewController");
    tap(login->loginView()->registButton());
    advance(0.5);
    auto reg = std::dynamic_pointer_cast<VNRejisterViewController>(top());
    ASSERT_TRUE(reg);
    auto form = reg->rejisterView();
    type(form->mobileField(), phone);
    tap(form->smsButton());
    type(form->codeField(), smsCodeFor(phone));
    type(form->passwordField(), "walk2024ok");
    window->endEditing(true);
    posted.clear();
    tap(form->registerButton());
    advance(0.5);
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());
    EXPECT_EQ(VNUserModel::shareInstance().mobileNo(), phone);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(phone + "ISFIRSTLOGIN"));

    auto setLock = onTop<VNGestureView>();
    ASSERT_TRUE(setLock);
    draw(*setLock->circleView(), "14789");
    draw(*setLock->circleView(), "14789");
    advance(0.5);
    EXPECT_EQ(count("kNotificationLoginOut"), 0);
    EXPECT_EQ(delegate->navigationVC()->viewControllers().size(), 1u);  // home
    EXPECT_TRUE(VNUserModel::shareInstance().isSetGesturePwd());

    // Away for less than the grace time the service gave (3600 s): no lock.
    away(600);
    EXPECT_FALSE(delegate->gestureView());
    // Past it: the verify-mode lock over the window; a wrong stroke, then the right one.
    away(3600);
    auto lock = delegate->gestureView();
    ASSERT_TRUE(lock && lock->window());
    draw(*lock->circleView(), "147");
    EXPECT_EQ(lock->lockLabel()->text(), "密码错误,还可以再输入4次");
    advance(1.1);
    draw(*lock->circleView(), "14789");
    advance(0.6);
    EXPECT_FALSE(lock->window());
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());
}

TEST_F(AccountRoad, FiveWrongGesturesLogOutThenTheUserLogsInAgain) {
    standin.seedUser({"13700001111", "abc12345", "", 0, false, "走走"});
    auto setLock = logIn("13700001111", "abc12345");
    ASSERT_TRUE(setLock);
    EXPECT_EQ(VNUserModel::shareInstance().nickName(), "走走");  // the base information came
    draw(*setLock->circleView(), "2589");
    draw(*setLock->circleView(), "2589");
    advance(0.5);

    away(4000);
    auto lock = delegate->gestureView();
    ASSERT_TRUE(lock);
    posted.clear();
    for (int i = 0; i < 5; ++i) {
        draw(*lock->circleView(), "123");
        advance(1.1);
    }
    settle();
    advance(0.5);
    EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
    EXPECT_EQ(count("kNotificationLoginOut"), 1);
    EXPECT_FALSE(lock->window());
    EXPECT_EQ(delegate->navigationVC()->viewControllers().size(), 1u);
    // The old token is no longer good at the service; a new login works.
    auto again = logIn("13700001111", "abc12345");
    ASSERT_TRUE(again);
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());
}

TEST_F(AccountRoad, UnlockByFingerprint) {
    standin.seedUser({"13700002222", "abc12345", "", 0, false, ""});
    auto setLock = logIn("13700002222", "abc12345");
    ASSERT_TRUE(setLock);
    tap(setLock->setTouchIdBtn());
    platform::LocalAuthentication::scriptPromptAnswer(std::nullopt);
    settle();
    advance(0.5);
    EXPECT_TRUE(VNUserModel::shareInstance().isOpenTouchID());
    EXPECT_EQ(delegate->navigationVC()->viewControllers().size(), 1u);

    away(4000);
    auto panel = delegate->touchIDView();
    ASSERT_TRUE(panel && panel->window());
    advance(2.2);
    ASSERT_TRUE(platform::LocalAuthentication::isPromptShowing());
    platform::LocalAuthentication::scriptPromptAnswer(platform::AuthError::AuthenticationFailed);
    settle();
    EXPECT_TRUE(panel->window());
    tap(panel->hintLabel());
    platform::LocalAuthentication::scriptPromptAnswer(std::nullopt);
    settle();
    advance(0.3);
    EXPECT_FALSE(panel->window());
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());
}

TEST_F(AccountRoad, AForgottenPasswordIsResetAndTheNewOneLogsIn) {
    const std::string phone = "13700003333";
    standin.seedUser({phone, "old12345", "", 0, false, ""});
    auto login = open<VNLoginViewController>("VNLoginViewController");
    tap(login->loginView()->forgetButton());
    advance(0.5);
    auto forget = std::dynamic_pointer_cast<VNForgetPWDViewController>(top());
    ASSERT_TRUE(forget);
    auto form = forget->forgetView();
    type(form->mobileField(), phone);
    tap(form->smsButton());
    type(form->codeField(), smsCodeFor(phone));
    type(form->passwordField(), "new98765");
    window->endEditing(true);
    tap(form->confirmButton());
    EXPECT_TRUE(showing("恭喜你，重置密码成功"));
    advance(2.5);
    EXPECT_EQ(top(), login);
    // The old password no longer works; the new one does.
    type(login->loginView()->mobileTextFieldView()->myTextField(), phone);
    type(login->loginView()->passwordTextFieldView()->myTextField(), "old12345");
    window->endEditing(true);
    tap(login->loginView()->loginButton());
    EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
    advance(2.5);
    login->loginView()->passwordTextFieldView()->myTextField()->setText("");
    type(login->loginView()->passwordTextFieldView()->myTextField(), "new98765");
    window->endEditing(true);
    tap(login->loginView()->loginButton());
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());
    EXPECT_TRUE(onTop<VNGestureView>());
}

TEST_F(AccountRoad, TheMobileNumberAndTheLoginPasswordChange) {
    standin.seedUser({"13700004444", "abc12345", "", 0, false, ""});
    ASSERT_TRUE(logIn("13700004444", "abc12345"));
    // Choose the lock, so that the app is back home and logged in.
    auto setLock = onTop<VNGestureView>();
    draw(*setLock->circleView(), "3579");
    draw(*setLock->circleView(), "3579");
    advance(0.5);

    const std::string fresh = "13700005555";
    auto change = open<VNChangePhoneNumberViewController>("VNChangePhoneNumberViewController");
    type(change->changeView()->phoneField(), fresh);
    tap(change->changeView()->smsButton());
    type(change->changeView()->codeField(), smsCodeFor(fresh));
    window->endEditing(true);
    tap(change->changeView()->doneButton());
    advance(0.5);
    EXPECT_TRUE(showing("修改手机号码成功"));
    EXPECT_EQ(VNUserModel::shareInstance().mobileNo(), fresh);
    tap(showing("确定"));
    advance(0.5);

    auto password = open<VNModificationLoginCodeViewController>("VNModificationLoginCodeViewController");
    auto form = password->nextView();
    type(form->oldField(), "abc12345");
    type(form->newField(), "xyz98765");
    type(form->confirmField(), "xyz98765");
    window->endEditing(true);
    tap(form->doneButton());
    advance(0.5);
    EXPECT_TRUE(showing("修改登录密码成功!"));
    tap(showing("确定"));
    advance(0.5);
    EXPECT_EQ(delegate->navigationVC()->viewControllers().size(), 1u);

    // The new number with the new password is what the service knows now.
    VNUserService::userLoginOutWithCallBack([](const VNResponse&) {});
    settle();
    auto again = logIn(fresh, "xyz98765");
    EXPECT_TRUE(again);
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());
}

}  // namespace
