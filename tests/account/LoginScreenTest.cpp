// The login screen: the form's button and limits, the login with its base
// information, the lock chosen afterwards, the links and the keyboard.
#include "AccountTestSupport.h"
#include "account/VNForgetPWDViewController.h"
#include "account/VNLoginViewController.h"
#include "account/VNRejisterViewController.h"
#include "core/util/StringUtils.h"

using namespace accounttest;
using testsupport::Reply;

namespace {

// Reply content shared by the successful login scripts: a nested userToken.token plus a
// tokenExpireTime string.
const nlohmann::json kLoginReply = {{"userToken", {{"token", "tok-1"}}}, {"tokenExpireTime", "2099-01-01 00:00:00"}};

// Puts the login screen on top of AccountTest's navigation stack and keeps the screen and its form
// view for the tests. The helpers below build on one another: fill empties the fields and types
// into them, and logIn uses fill before pressing the button.
class LoginScreenTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        screen = push(std::make_shared<VNLoginViewController>());
        form = screen->loginView();
    }
    // The text field inside the composite field view. The tests type into it, tap it and read it.
    std::shared_ptr<ui::TextField> mobile() { return form->mobileTextFieldView()->myTextField(); }
    std::shared_ptr<ui::TextField> password() { return form->passwordTextFieldView()->myTextField(); }
    // type() adds to what a field already holds, so both fields are emptied first. Without this,
    // each row of the button table would append to the row before it. endEditing closes the
    // keyboard so every row is judged with no field active.
    void fill(const std::string& number, const std::string& secret) {
        mobile()->setText("");
        password()->setText("");
        type(mobile(), number);
        type(password(), secret);
        window->endEditing(true);
    }
    // Uses an eleven-digit number and an eight-character password, so the form checks pass.
    // settle() lets the scripted reply be handled, and advance(0.5) runs the timed steps that
    // follow it.
    void logIn() {
        fill("13800000000", "abc12345");
        tap(form->loginButton());
        settle();
        advance(0.5);
    }
    // Casts the topmost subview of the navigation view. The result is null when something else is
    // on top, so tests use it both to find the lock and to assert there is none.
    std::shared_ptr<VNGestureView> gestureOnTop() {
        return std::dynamic_pointer_cast<VNGestureView>(nav->view()->subviews().back());
    }
    std::shared_ptr<VNLoginViewController> screen;
    VNLoginViewPtr form;
};

TEST_F(LoginScreenTest, TheLoginButtonTurnsGreenWhenBothFieldsHoldText) {
    struct Row {
        const char* number;
        const char* secret;
        bool enabled;
    } rows[] = {{"", "", false}, {"138", "", false}, {"138", "   ", false}, {"", "a", false}, {"138", "a", true}};
    EXPECT_EQ(form->loginButton()->backgroundColor(), ui::Color::rgb(197, 197, 197));
    for (const auto& r : rows) {
        fill(r.number, r.secret);
        EXPECT_EQ(form->loginButton()->isEnabled(), r.enabled) << r.number << "/" << r.secret;
        EXPECT_EQ(form->loginButton()->backgroundColor(),
                  r.enabled ? ui::Color::rgb(153, 204, 0) : ui::Color::rgb(197, 197, 197));
    }
    // Emptied by its clear button, the number takes the button back to grey.
    mobile()->becomeFirstResponder();
    // The clear button is the number field's right image view. Tapping it must empty the field and
    // disable the button again.
    tap(form->mobileTextFieldView()->rightImageView());
    EXPECT_EQ(mobile()->text(), "");
    EXPECT_FALSE(form->loginButton()->isEnabled());
}

// Typing stops at eleven digits for the number and sixteen characters for the password, so the
// twelfth and seventeenth characters are dropped.
TEST_F(LoginScreenTest, TypingLimitsAndTheHiddenPassword) {
    type(mobile(), "138000000001");
    EXPECT_EQ(mobile()->text(), "13800000000");
    type(password(), "abcdefgh12345678x");
    EXPECT_EQ(password()->text(), "abcdefgh12345678");
    // A pasted number too long for the field is refused whole.
    mobile()->setText("");
    // replaceRange returns false when it refuses an edit. A twelve-character paste into the empty
    // field would exceed eleven, so the whole paste is refused rather than cut short.
    EXPECT_FALSE(mobile()->replaceRange({0, 0}, "138000000001"));
    EXPECT_EQ(mobile()->text(), "");
    // The password shows as dots until the eye is tapped.
    std::string dots;
    // One bullet per character of the sixteen the password field kept after truncation.
    for (int i = 0; i < 16; ++i) dots += "\u2022";
    EXPECT_EQ(password()->displayedText(), dots);
    // The eye is the password view's right image. The first tap shows the clear text, and the
    // second tap turns secure entry back on.
    tap(form->passwordTextFieldView()->rightImageView());
    EXPECT_EQ(password()->displayedText(), "abcdefgh12345678");
    tap(form->passwordTextFieldView()->rightImageView());
    EXPECT_TRUE(password()->isSecureTextEntry());
}

// A ten-digit number gives the length toast. A seven-character password then gives the
// minimum-length toast. settle() runs before the check so that any request the taps started would
// already be recorded.
TEST_F(LoginScreenTest, FormChecksStopTheLogin) {
    fill("1380000000", "abc12345");
    tap(form->loginButton());
    EXPECT_EQ(lastToast(), "手机号码长度不正确");
    letToastsGo();
    fill("13800000000", "abc1234");
    tap(form->loginButton());
    EXPECT_EQ(lastToast(), "密码至少需要8位");
    settle();
    EXPECT_TRUE(server->requestsTo("/hadrixApp/user/api/login").empty());
}

TEST_F(LoginScreenTest, LoginThenBaseInformationThenTheGestureLock) {
    server->script("/hadrixApp/user/api/login", Reply::envelope(0, "登录成功", kLoginReply));
    logIn();
    // On the wire the password travels Base64-coded, and nowhere in clear.
    auto logins = server->requestsTo("/hadrixApp/user/api/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].jsonBody()["password"], StringUtils::base64FromString(std::string("abc12345")));
    EXPECT_EQ(logins[0].jsonBody()["phone"], "13800000000");
    for (const auto& r : server->requests()) EXPECT_EQ(r.body.find("abc12345"), std::string::npos) << r.path;
    // Exactly one base-information request follows a successful login.
    EXPECT_EQ(server->requestsTo("/stridoApp/strido/userInfo/baseInfo").size(), 1u);
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());

    // The set-mode gesture view lies over everything, the bar included.
    auto lock = gestureOnTop();
    ASSERT_TRUE(lock);
    // The lock view covers the whole window, not just the content under the navigation bar.
    EXPECT_EQ(lock->frame(), window->bounds());
    EXPECT_EQ(lock->lockLabel()->text(), "绘制手势密码");
    EXPECT_FALSE(lock->setTouchIdBtn()->isHidden());
    // Nothing is posted yet, because the login notifications wait for the lock choice.
    EXPECT_TRUE(posted.empty());

    // The same pattern is drawn twice, once to set it and once to confirm it. Only after the
    // second stroke are the two notifications posted, in this order.
    testenv::strokeThrough(*window, testenv::tagCentres(*lock->circleView(), "1236"));
    testenv::strokeThrough(*window, testenv::tagCentres(*lock->circleView(), "1236"));
    EXPECT_EQ(posted, (std::vector<std::string>{"kNotificationLogined", "kNotificationRefreshLeftMenu"}));
    advance(0.5);
    // Finishing the lock pops back to the stack's root.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(lock->superview());
    EXPECT_TRUE(VNUserModel::shareInstance().isSetGesturePwd());
    EXPECT_FALSE(VNUserModel::shareInstance().isOpenTouchID());
}

// A base-information reply with code 5000 leaves the login in place. Its message toast sits just
// above the lock view, which is second from the top. After the toast goes, the lock is on top
// again.
TEST_F(LoginScreenTest, AFailedBaseInformationStillOffersTheLock) {
    server->script("/hadrixApp/user/api/login", Reply::envelope(0, "", kLoginReply));
    server->script("/stridoApp/strido/userInfo/baseInfo", Reply::envelope(5000, "服务繁忙"));
    logIn();
    // The service's text shows above the lock's view, which stays for the choice.
    auto& subs = nav->view()->subviews();
    ASSERT_GE(subs.size(), 2u);
    auto toast = std::dynamic_pointer_cast<VNCustomAlertView>(subs.back());
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->messageString, "服务繁忙");
    EXPECT_TRUE(std::dynamic_pointer_cast<VNGestureView>(subs[subs.size() - 2]));
    letToastsGo();
    ASSERT_TRUE(gestureOnTop());
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());
}

// A login reply with a non-zero code shows the service message. No lock appears, the screen stays,
// no base-information request is made and the record stays logged out.
TEST_F(LoginScreenTest, AFailedLoginShowsTheServiceText) {
    server->script("/hadrixApp/user/api/login", Reply::envelope(1001, "手机号或密码错误"));
    logIn();
    EXPECT_EQ(lastToast(), "手机号或密码错误");
    EXPECT_FALSE(gestureOnTop());
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(server->requestsTo("/stridoApp/strido/userInfo/baseInfo").empty());
    EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
}

// Choosing the fingerprint prompts at once and lays the fingerprint panel on top, and the lock
// view is gone after 0.3 seconds. Answering the prompt with no value leads, as the expectations
// show, to the logged-in notifications, fingerprint on and no gesture set.
TEST_F(LoginScreenTest, FingerprintInsteadOfAGesture) {
    server->script("/hadrixApp/user/api/login", Reply::envelope(0, "", kLoginReply));
    logIn();
    auto lock = gestureOnTop();
    ASSERT_TRUE(lock);
    tap(lock->setTouchIdBtn());
    // The panel prompts at once; the gesture view fades away.
    EXPECT_TRUE(platform::LocalAuthentication::isPromptShowing());
    auto panel = std::dynamic_pointer_cast<VNTouchIDView>(nav->view()->subviews().back());
    ASSERT_TRUE(panel);
    advance(0.3);
    EXPECT_FALSE(lock->superview());
    platform::LocalAuthentication::scriptPromptAnswer(std::nullopt);
    settle();
    EXPECT_EQ(posted, (std::vector<std::string>{"kNotificationLogined", "kNotificationRefreshLeftMenu"}));
    advance(0.5);
    EXPECT_FALSE(panel->superview());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(VNUserModel::shareInstance().isOpenTouchID());
    EXPECT_FALSE(VNUserModel::shareInstance().isSetGesturePwd());
}

// From the fingerprint panel, the other-account label posts the logout notification instead. It
// also pops to the root and leaves the record logged out.
TEST_F(LoginScreenTest, AnotherAccountFromTheFingerprintPanel) {
    server->script("/hadrixApp/user/api/login", Reply::envelope(0, "", kLoginReply));
    logIn();
    tap(gestureOnTop()->setTouchIdBtn());
    advance(0.3);
    auto panel = std::dynamic_pointer_cast<VNTouchIDView>(nav->view()->subviews().back());
    ASSERT_TRUE(panel);
    tap(panel->otherAccountLabel());
    settle();
    EXPECT_EQ(posted, (std::vector<std::string>{"kNotificationLoginOut", "kNotificationRefreshLeftMenu"}));
    advance(0.5);
    EXPECT_FALSE(panel->superview());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
}

// A password is typed first so the test can show it has been emptied on return from registration.
TEST_F(LoginScreenTest, RegistrationAndForgottenPasswordLinks) {
    type(password(), "abc12345");
    window->endEditing(true);
    tap(form->registButton());
    advance(0.5);
    // The event goes before the registration screen's page begins.
    std::vector<std::string> seen;
    // Keeps the names of analytics calls whose arguments mention either registration text. The
    // first two must be the event and then the page start.
    for (const auto& call : platform::AnalyticsClient::shared().log().calls())
        if (call.args.dump().find("用户注册") != std::string::npos || call.args.dump().find("快速注册") != std::string::npos)
            seen.push_back(call.name);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "event");
    EXPECT_EQ(seen[1], "beginLogPageView");
    auto reg = std::dynamic_pointer_cast<VNRejisterViewController>(top());
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->title(), "快速注册");
    nav->popViewControllerAnimated(false);
    advance(0.5);
    // Back on the login screen the password is empty again.
    EXPECT_EQ(password()->text(), "");
    tap(form->forgetButton());
    advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<VNForgetPWDViewController>(top()));
    EXPECT_EQ(top()->title(), "忘记密码");
}

// On the 667-point window the footer rests 151 points above the bottom, at 516. While a field is
// editing, it sits 70 points below the password row.
TEST_F(LoginScreenTest, TheFooterFollowsTheKeyboard) {
    const double rest = form->footerView()->frame().minY();
    EXPECT_EQ(rest, 667 - 151);
    mobile()->becomeFirstResponder();
    advance(0.3);
    EXPECT_EQ(form->footerView()->frame().minY(), form->passwordTextFieldView()->frame().maxY() + 70);
    window->endEditing(true);
    advance(0.3);
    EXPECT_EQ(form->footerView()->frame().minY(), rest);
}

}  // namespace
