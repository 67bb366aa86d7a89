// The password-management screen: the switches as the record stands, their
// exclusion through the fingerprint stand-in and the gesture screen, and the
// pay password's routing by its status.
#include "SecurityTestSupport.h"
#include "account/VNGesturePasswordViewController.h"
#include "account/VNModificationLoginCodeViewController.h"
#include "wallet/VNModificationPayForPWDViewController.h"
#include "wallet/VNPWDManageViewController.h"
#include "wallet/VNSetPayforPWDViewController.h"

using namespace securitytest;
using platform::AuthError;
using platform::LocalAuthentication;

namespace {

// open() pushes a fresh management screen. switches() turns both switches into one comparable
// string. goBack() taps whichever back control is visible and lets the pop run.
class PasswordManagementTest : public SecurityTest {
protected:
    std::shared_ptr<VNPWDManageViewController> open() { return push(std::make_shared<VNPWDManageViewController>()); }
    // What the switches show: on/off and enabled, fingerprint then gesture.
    static std::string switches(const VNPWDManageVIew& v) {
        // Each switch reads "on" or "off", with "-disabled" added when it cannot be used.
        // Fingerprint on with gesture disabled and off gives "on off-disabled".
        auto one = [](const ui::Switch& s) { return std::string(s.isOn() ? "on" : "off") + (s.isEnabled() ? "" : "-disabled"); };
        return one(*v.fingerPrintSwitch) + " " + one(*v.gestureSwitch);
    }
    void goBack() {
        // Only a back view attached to a window and not hidden matches. This keeps a back control
        // on a screen lower in the stack from being tapped instead.
        auto back = window->findView([](const ui::View& v) {
            return v.accessibilityIdentifier() == "back" && v.window() && !v.isHidden();
        });
        tap(back);
        advance(0.5);
    }
};

TEST_F(PasswordManagementTest, TheRowsAndTheSwitchesAsTheRecordStands) {
    // Each row pairs the touch-ID and gesture flags with the expected switches. Whichever switch
    // is on leaves the other one disabled.
    const std::pair<std::pair<bool, bool>, const char*> rows[] = {
        {{false, false}, "off off"},
        {{true, false}, "on off-disabled"},
        {{false, true}, "off-disabled on"},
        // Both set (an old record): the gesture wins.
        {{true, true}, "off-disabled on"},
    };
    // Every flag pair opens its own screen and pops back to root afterwards. Each row therefore
    // reads switches built from that row's record alone.
    for (const auto& [flags, shown] : rows) {
        VNUserModel::shareInstance().setIsOpenTouchID(flags.first);
        VNUserModel::shareInstance().setIsSetGesturePwd(flags.second);
        auto screen = open();
        EXPECT_EQ(switches(*screen->pwdManage()), shown) << flags.first << flags.second;
        nav->popToRootViewControllerAnimated(false);
    }
    auto screen = open();
    EXPECT_EQ(screen->title(), "密码管理");
    for (const char* t : {"指纹密码", "手势密码", "登录密码", "支付密码"}) EXPECT_TRUE(shows(t)) << t;
    auto pay = screen->pwdManage()->payPWDChangeButton;
    EXPECT_EQ(pay->currentTitle(), "修改");
    EXPECT_EQ(pay->currentTitleColor(), ui::Color::rgb(153, 204, 0));
    // Converting to nullptr gives window coordinates. The button's right edge must sit 20 pt in
    // from the 375-pt window edge.
    EXPECT_DOUBLE_EQ(pay->convertRectToView(pay->bounds(), nullptr).maxX(), 375 - 20);
}

TEST_F(PasswordManagementTest, FingerprintSwitchThroughTheStandIn) {
    struct Case {
        // unavailable is the device error set before the tap; nullopt means the device is
        // available.
        std::optional<AuthError> unavailable;
        // Outer empty means no prompt is expected. An engaged but empty inner value means the
        // prompt succeeds.
        std::optional<std::optional<AuthError>> answer;  // the prompt's answer, when one is shown
        const char* alertMessage;                         // the system alert, if any
        const char* shown;
        bool kept;
    };
    const Case cases[] = {
        {AuthError::NotAvailable, std::nullopt, "您的设备不支持", "off off", false},
        {AuthError::NotEnrolled, std::nullopt, "您的设备没有录入指纹", "off off", false},
        {std::nullopt, AuthError::UserCancel, nullptr, "off off", false},
        {std::nullopt, AuthError::AuthenticationFailed, nullptr, "off off", false},
        {std::nullopt, std::optional<AuthError>(), nullptr, "on off-disabled", true},
    };
    for (const auto& c : cases) {
        // The flag is cleared and saved each round, so reloaded() shows only what this round's tap
        // kept.
        VNUserModel::shareInstance().setIsOpenTouchID(false);
        VNUserModel::saveLoginUserInfo();
        LocalAuthentication::setAvailability(c.unavailable);
        auto screen = open();
        auto form = screen->pwdManage();
        tap(form->fingerPrintSwitch);
        // A prompt is only expected when the device reported no availability error.
        if (c.answer) {
            // While the prompt is up the other switch cannot be turned.
            EXPECT_FALSE(form->gestureSwitch->isEnabled());
            EXPECT_TRUE(LocalAuthentication::isPromptShowing());
            EXPECT_EQ(LocalAuthentication::log().calls().back().args["reason"], "请验证已有指纹");
            // The scripted answer is delivered by settle, and only then are the alert and switches
            // checked.
            LocalAuthentication::scriptPromptAnswer(*c.answer);
            settle();
        }
        auto alert = systemAlert();
        if (c.alertMessage) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "错误提示");
            EXPECT_EQ(alert->message(), c.alertMessage);
            ASSERT_EQ(alert->actions().size(), 1u);
            EXPECT_EQ(alert->actions()[0].title, "Ok");
            alert->dismiss();
        } else {
            EXPECT_FALSE(alert);
        }
        EXPECT_EQ(switches(*form), c.shown);
        // reloaded() reads the saved record, so this checks that the change persisted and not just
        // what the screen shows.
        EXPECT_EQ(reloaded().isOpenTouchID(), c.kept);
        nav->popToRootViewControllerAnimated(false);
        LocalAuthentication::reset();
    }
}

TEST_F(PasswordManagementTest, GestureSwitchOpensTheGestureScreenAndBackWithoutAPatternTurnsItOff) {
    auto screen = open();
    auto form = screen->pwdManage();
    tap(form->gestureSwitch);
    advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<VNGesturePasswordViewController>(top()));
    // While the gesture screen is open, the gesture switch already shows on and fingerprint is
    // disabled.
    EXPECT_EQ(switches(*form), "off-disabled on");
    goBack();
    EXPECT_EQ(top(), screen);
    // Leaving the gesture screen without a pattern turns gesture off again and re-enables
    // fingerprint.
    EXPECT_EQ(switches(*form), "off off");

    // A pattern set: the switch stays on; off again clears the flag, not the pattern.
    VNUserModel::shareInstance().setIsSetGesturePwd(true);
    tap(form->gestureSwitch);
    tap(form->gestureSwitch);
    advance(0.5);
    auto gesture = std::dynamic_pointer_cast<VNGesturePasswordViewController>(top());
    ASSERT_TRUE(gesture);
    // With isSetGesturePwd true, coming back from the gesture screen leaves the gesture switch on.
    goBack();
    EXPECT_EQ(switches(*form), "off-disabled on");
    tap(form->gestureSwitch);
    EXPECT_EQ(switches(*form), "off off");
    // Turning the switch off clears isSetGesturePwd in the saved record.
    EXPECT_FALSE(reloaded().isSetGesturePwd());
}

TEST_F(PasswordManagementTest, PayPasswordStatusRouting) {
    struct Case {
        int code;
        const char* desc;
        const char* toast;       // nullptr: none
        const char* alert;       // the app alert's title, if any
        bool change;             // the change screen opens
        bool oldFieldLetters;    // its old-password field offers letters
        std::optional<bool> easy;  // the saved record's flag
    };
    // 9103 leads to the not-set alert. 9104 and 9105 open the change screen and differ only in the
    // old field's keyboard. Any other code shows its description as a toast and stays put.
    const Case cases[] = {
        {9103, "您还没有设置支付密码", nullptr, "密码未设置", false, false, true},
        {9104, "已设置支付密码", nullptr, nullptr, true, true, false},
        {9105, "已设置支付密码", nullptr, nullptr, true, false, true},
        {1020, "网络异常，请检查您的网络设置", "网络异常，请检查您的网络设置", nullptr, false, false, std::nullopt},
        {9902, "登录已失效，请重新登录", "登录已失效，请重新登录", nullptr, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        // The opposite of what the status will say (false when it says nothing), saved.
        VNUserModel::shareInstance().setIsEasyPassword(c.easy ? !*c.easy : false);
        VNUserModel::saveLoginUserInfo();
        freshServer();
        server->script(kApp + "checkStatus", Reply::envelope(c.code, c.desc));
        auto screen = open();
        press(screen->pwdManage()->payPWDChangeButton);
        advance(0.5);
        // toast() gives "" when nothing is shown, so a nullptr toast in the table is compared as
        // "".
        EXPECT_EQ(toast(), c.toast ? c.toast : "") << c.code;
        auto alert = appAlert();
        EXPECT_EQ(alert ? alert->titleString.value_or("") : "", c.alert ? c.alert : "") << c.code;
        auto change = std::dynamic_pointer_cast<VNModificationPayForPWDViewController>(top());
        EXPECT_EQ(bool(change), c.change) << c.code;
        if (change) {
            auto kind = change->modificationNextView()->oldPayforPWDtextField->keyboardType();
            // A Default keyboard offers letters (the 9104 case); 9105 gives the old field a
            // non-Default keyboard.
            EXPECT_EQ(kind == ui::KeyboardType::Default, c.oldFieldLetters) << c.code;
            EXPECT_EQ(change->modificationNextView()->payfoPWDTextfield->keyboardType(), ui::KeyboardType::NumberPad);
        }
        // With neither an alert nor the change screen, the management screen must still be on top.
        if (!change && !alert) {
            EXPECT_EQ(top(), screen) << c.code;
        }
        // Kept at once: what the status says outlives a restart.
        EXPECT_EQ(reloaded().isEasyPassword(), c.easy.value_or(false)) << c.code;
        // Cleanup order: toasts are cleared, any alert is dismissed, the clock runs half a second,
        // then the stack pops to root for the next code.
        letToastsGo();
        if (alert) alert->dismissAlertView();
        advance(0.5);
        nav->popToRootViewControllerAnimated(false);
    }
}

TEST_F(PasswordManagementTest, NotSetAlertCancelDoesNothingAndSetOpensTheSetScreen) {
    server->script(kApp + "checkStatus", Reply::envelope(9103, "您还没有设置支付密码"));
    auto screen = open();
    press(screen->pwdManage()->payPWDChangeButton);
    advance(0.5);
    ASSERT_TRUE(appAlert());
    EXPECT_TRUE(shows("您当前支付密码还没有设置，是否设置？"));
    press(viewShowing("取消"));
    advance(0.5);
    // Cancel leaves the management screen on top and closes the alert.
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(appAlert());

    // Pressing the button again brings the alert back, and this time "设置" is chosen.
    press(screen->pwdManage()->payPWDChangeButton);
    advance(0.5);
    press(viewShowing("设置"));
    advance(0.5);
    auto set = std::dynamic_pointer_cast<VNSetPayforPWDViewController>(top());
    ASSERT_TRUE(set);
    // The set screen opened from here gets popIndex 0.
    EXPECT_EQ(set->popIndex, 0);
    EXPECT_EQ(set->title(), "设置支付密码");
}

TEST_F(PasswordManagementTest, LoginPasswordButtonOpensItsChange) {
    auto screen = open();
    tap(screen->pwdManage()->loginPWDChangeButton);
    advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<VNModificationLoginCodeViewController>(top()));
    // No request is recorded at all. Only the pay-password button checks a status before opening
    // its screen.
    EXPECT_TRUE(server->requests().empty());
}

}  // namespace
