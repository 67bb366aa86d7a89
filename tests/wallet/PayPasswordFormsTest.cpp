// The three pay-password screens (set, reset, change): each form's checks in
// order with their texts, the button's state, the key fetched for every send
// and the cipher on the wire, and where each screen goes next.
#include "SecurityTestSupport.h"
#include "core/widgets/VNProgress.h"
#include "platform/RunLoop.h"
#include "platform/ui/Application.h"
#include "wallet/VNForgetPayForPWDViewController.h"
#include "wallet/VNModificationPayForPWDViewController.h"
#include "wallet/VNReSetViewController.h"
#include "wallet/VNSetPayforPWDViewController.h"
#include "wallet/VNSetSafetyQuestionViewController.h"

using namespace securitytest;

namespace {

// kGrey is the disabled button's background. The enabled colour is checked separately in each
// button test.
constexpr ui::Color kGrey = ui::Color::rgb(198, 198, 198);

class PayPasswordFormsTest : public SecurityTest {
protected:
    // Fills a field as the user does: typed digits, or a paste when the text holds
    // anything else or more than the six digits the keys allow.
    void fill(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        field->setText("");
        // Typing is used only for up to six digits, because typed keys stop at six and the pad has
        // no letters. Text like "1357902" or "13a790" is inserted as a paste instead, so the
        // form's own checks see it whole.
        if (text.size() <= 6 && text.find_first_not_of("0123456789") == std::string::npos) {
            type(field, text);
        } else {
            field->becomeFirstResponder();
            // Inserting at range {0, 0} in the just-emptied field makes the whole text its
            // contents.
            field->replaceRange({0, 0}, text);
        }
    }
    // Fills the two fields of the set or reset form and presses "完成"; the toast shown, or "".
    std::string submit(VNSetPayForPWDView& form, const std::string& p, const std::string& c) {
        // Old toasts are cleared first, so the returned toast belongs to this press.
        letToastsGo();
        fill(form.payfoPWDTextfield, p);
        fill(form.ACKPayfoPWDTextfield, c);
        // Editing ends before the press, because the button's enabled state is refreshed when
        // editing ends (see the button test).
        window->endEditing(true);
        press(form.communitButton);
        return toast();
    }
    std::vector<std::string> sent(const std::string& call, const char* key) {
        std::vector<std::string> out;
        for (const auto& r : server->requestsTo(kApp + call)) out.push_back(plain(r.jsonBody()[key]));
        return out;
    }
};

// One check case is shared by the set and reset tables: the two field texts and the toast
// expected.
struct CheckCase {
    const char *password, *confirmation, *toast;
};

TEST_F(PayPasswordFormsTest, SetScreenChecksInOrderAndSendsNothingUntilTheyPass) {
    auto screen = push(std::make_shared<VNSetPayforPWDViewController>());
    EXPECT_EQ(screen->title(), "设置支付密码");
    auto form = screen->setPayforNextView();
    // The checks run in order: length, then match, then simplicity. "135790" with "13579" fails on
    // length before the mismatch is ever checked.
    const CheckCase cases[] = {
        {"12345", "12345", "支付密码至少6位"},
        {"135790", "13579", "支付密码至少6位"},
        {"135790", "135791", "两次输入密码不一致"},
        {"111111", "111111", "支付密码过于简单"},
        {"234567", "234567", "支付密码过于简单"},
        {"543210", "543210", "支付密码过于简单"},
        // A paste of seven, or with letters, is not a pay password.
        {"1357902", "1357902", "支付密码至少6位"},
        {"13a790", "13a790", "支付密码至少6位"},
    };
    for (const auto& c : cases) EXPECT_EQ(submit(*form, c.password, c.confirmation), c.toast) << c.password;
    // While a check fails, nothing reaches the server, not even the key request.
    EXPECT_TRUE(server->requests().empty());
    // Typed keys stop at six; letters are not on the number pad.
    form->payfoPWDTextfield->setText("");
    type(form->payfoPWDTextfield, "1357902468");
    // Ten typed digits keep only the first six.
    EXPECT_EQ(form->payfoPWDTextfield->text(), "135790");
    form->payfoPWDTextfield->setText("");
    type(form->payfoPWDTextfield, "13ab57");
    // Letters typed on the number pad are dropped, leaving the four digits "1357".
    EXPECT_EQ(form->payfoPWDTextfield->text(), "1357");
}

TEST_F(PayPasswordFormsTest, SetScreenButtonFollowsBothFieldsAndTheKeyboard) {
    auto screen = push(std::make_shared<VNSetPayforPWDViewController>());
    auto form = screen->setPayforNextView();
    auto button = form->communitButton;
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->backgroundColor(), kGrey);
    // At rest the button's top is 667 − 43 − 108 = 516.
    EXPECT_DOUBLE_EQ(button->frame().minY(), 667 - 43 - 108);
    // One typed character raises the keyboard; the enabled state is checked separately below.
    type(form->payfoPWDTextfield, "1");
    // The keyboard is up: the button rides above it (the form is told 226 pt).
    EXPECT_DOUBLE_EQ(button->frame().minY(), 667 - 226 - 43 - 20);
    EXPECT_FALSE(button->isEnabled());
    type(form->ACKPayfoPWDTextfield, "1");
    // The button enables only once both fields hold text, and then turns the green checked next.
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->backgroundColor(), ui::Color::rgb(153, 204, 0));
    // Deleting the last character leaves the button as it was until the field is left.
    window->pressDeleteBackward();
    EXPECT_EQ(form->ACKPayfoPWDTextfield->text(), "");
    EXPECT_TRUE(button->isEnabled());
    window->endEditing(true);
    advance(0.5);
    // Once editing ends with the confirmation empty, the button disables and drops back to 516.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_DOUBLE_EQ(button->frame().minY(), 667 - 43 - 108);
    EXPECT_TRUE(shows("请记住支付密码，之后将作为转入转出所用"));
}

TEST_F(PayPasswordFormsTest, SetSendsTheCipherUnderAFreshKeyThenTheQuestionsWhoseBackLeavesTheChain) {
    VNUserModel::shareInstance().setIsEasyPassword(false);
    VNUserModel::saveLoginUserInfo();
    // The two scripted replies are used in order: a refusal for the first send, success for the
    // second.
    server->script(kApp + "setPassword", Reply::envelope(8103, "支付密码过于简单"));
    server->script(kApp + "setPassword", Reply::envelope(0, "支付密码设置成功"));
    auto screen = push(std::make_shared<VNSetPayforPWDViewController>());
    auto form = screen->setPayforNextView();
    EXPECT_EQ(submit(*form, "135790", "135790"), "支付密码过于简单");
    EXPECT_FALSE(reloaded().isEasyPassword());  // a refused setting changes nothing
    EXPECT_EQ(top(), screen);
    letToastsGo();
    // The press reuses the fields left from the refused send, so the same password goes out again.
    press(form->communitButton);
    advance(0.5);

    // One key per send, and the same password both times, only ever as a cipher.
    EXPECT_EQ(server->requestsTo(kKeyPath).size(), 2u);
    auto bodies = server->requestsTo(kApp + "setPassword");
    ASSERT_EQ(bodies.size(), 2u);
    for (const auto& r : bodies) {
        auto body = r.jsonBody();
        EXPECT_EQ(body.size(), 2u) << body.dump();  // no "phone", no "verifyCode"
        EXPECT_EQ(plain(body["password"]), "135790");
        EXPECT_EQ(body["confirmPwd"], body["password"]);
        // The cipher must not contain the plain digits anywhere.
        EXPECT_EQ(body["password"].get<std::string>().find("135790"), std::string::npos);
    }
    EXPECT_TRUE(reloaded().isEasyPassword());
    auto questions = std::dynamic_pointer_cast<VNSetSafetyQuestionViewController>(top());
    ASSERT_TRUE(questions);
    // The stack is [root, set, questions]: size 3 with popIndex 1. backTargetIndex(3, 1) is 0, so
    // back from the questions skips the set screen and lands on root.
    EXPECT_EQ(questions->popIndex, 1);
    questions->doBack();
    advance(0.5);
    EXPECT_EQ(top(), root);
}

TEST_F(PayPasswordFormsTest, SetUsesOnlyTheNewestSendsKeyAndForItsOwnPassword) {
    // The first key reply is held under a label, so the test decides when it arrives. The next key
    // request is answered at once with kKey.
    server->replaceScript(kKeyPath, Reply::envelope(0, "", "Zq3wE5rT7yU9iO1p").heldAs("older key"));
    server->script(kKeyPath, Reply::envelope(0, "", kKey));
    server->script(kApp + "setPassword", Reply::envelope(0, "支付密码设置成功"));
    auto screen = push(std::make_shared<VNSetPayforPWDViewController>());
    auto& loop = platform::RunLoop::main();
    // The send method is called directly, bypassing the form and its checks.
    screen->setPayForPWDViewWithPWDandConfirPwdSting("135790", "135790");
    // Waiting until the older key request is being held guarantees the second send starts while
    // that key is still on its way.
    ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("older key") == 1; }, 10));
    // A second send while the first one's key is still on its way.
    screen->setPayForPWDViewWithPWDandConfirPwdSting("246802", "246802");
    // The older key arrives only after the newer send has begun.
    server->release("older key");
    settle();
    advance(0.5);
    EXPECT_EQ(server->requestsTo(kKeyPath).size(), 2u);
    auto bodies = server->requestsTo(kApp + "setPassword");
    // Two keys were fetched but only one password went out, and it was the newer one, "246802".
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(plain(bodies[0].jsonBody()["password"]), "246802");
    EXPECT_TRUE(std::dynamic_pointer_cast<VNSetSafetyQuestionViewController>(top()));
}

// Two sends, both keys on their way: the older send's key changes nothing and
// leaves the indicator up; the newer one's key sends its password, and the
// indicator goes once that is answered.
TEST_F(PayPasswordFormsTest, SetKeepsTheIndicatorUpUntilTheNewestSendsKeyLands) {
    server->replaceScript(kKeyPath, Reply::envelope(0, "", "Zq3wE5rT7yU9iO1p").heldAs("older key"));
    // Both key replies are held, so neither send can go on until the test releases it.
    server->script(kKeyPath, Reply::envelope(0, "", kKey).heldAs("newer key"));
    server->script(kApp + "setPassword", Reply::envelope(0, "支付密码设置成功"));
    auto screen = push(std::make_shared<VNSetPayforPWDViewController>());
    auto& loop = platform::RunLoop::main();
    // The indicator counts as shown only if the app-wide network activity indicator is on and the
    // screen holds at least one progress view.
    auto indicatorShown = [&] {
        return ui::Application::shared().isNetworkActivityIndicatorVisible() && progress::count(screen->view()) > 0;
    };
    screen->setPayForPWDViewWithPWDandConfirPwdSting("135790", "135790");
    ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("older key") == 1; }, 10));
    screen->setPayForPWDViewWithPWDandConfirPwdSting("246802", "246802");
    server->release("older key");
    ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("newer key") == 1; }, 10));
    // runUntilIdle lets the older key's handling run fully before the checks below.
    loop.runUntilIdle();
    EXPECT_TRUE(indicatorShown());
    EXPECT_TRUE(server->requestsTo(kApp + "setPassword").empty());
    EXPECT_EQ(top(), screen);

    server->release("newer key");
    settle();
    advance(0.5);
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    // Once the newer send is answered, both the app indicator and the screen's progress views are
    // gone.
    EXPECT_EQ(progress::count(screen->view()), 0);
    auto bodies = server->requestsTo(kApp + "setPassword");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(plain(bodies[0].jsonBody()["password"]), "246802");
}

TEST_F(PayPasswordFormsTest, SetKeyOrNetworkFailureIsToldAndTheFieldsStay) {
    struct Case {
        Reply key;
        const char* toast;
    };
    // A key reply with an error code shows that code's own description. A failed status, a key too
    // short to use, or a null key all show the generic communication message.
    const Case cases[] = {
        {Reply::envelope(1003, "签名错误"), "签名错误"},
        {Reply::statusOnly(502), "与服务器通讯失败，请稍候重试"},
        {Reply::envelope(0, "", "short"), "与服务器通讯失败，请稍候重试"},  // a key too short to use
        {Reply::envelope(0, "", nullptr), "与服务器通讯失败，请稍候重试"},
    };
    for (const auto& c : cases) {
        // The server is cleared each round, so requestsTo counts only this case's requests.
        server->clear();
        server->script(kKeyPath, c.key);
        auto screen = push(std::make_shared<VNSetPayforPWDViewController>());
        auto form = screen->setPayforNextView();
        EXPECT_EQ(submit(*form, "135790", "135790"), c.toast);
        EXPECT_TRUE(server->requestsTo(kApp + "setPassword").empty());
        // After a key failure the typed password stays in the field, ready to be sent again.
        EXPECT_EQ(form->payfoPWDTextfield->text(), "135790");
        EXPECT_EQ(top(), screen);
        nav->popToRootViewControllerAnimated(false);
    }
}

TEST_F(PayPasswordFormsTest, ResetChecksWithItsOwnWordsThenTheCipherAndBackToTheOpener) {
    // The opener (recharge, withdrawal), the questions screen, then the reset screen.
    auto opener = push(std::make_shared<VNViewController>());
    push(std::make_shared<VNForgetPayForPWDViewController>());
    // The stack is [root, opener, questions, reset]. Success must return to the opener and skip
    // the questions screen.
    auto screen = push(std::make_shared<VNReSetViewController>());
    settle();
    freshServer();
    EXPECT_EQ(screen->title(), "重置支付密码");
    auto form = screen->setPayforView();
    // The reset form runs the same checks but uses its own wording. A pasted "24680x" fails the
    // length check.
    const CheckCase cases[] = {
        {"12345", "12345", "支付密码少于6位"},
        {"135790", "246802", "您输入的密码和确认密码不一致"},
        {"666666", "666666", "支付密码过于简单"},
        {"24680x", "24680x", "支付密码少于6位"},
    };
    for (const auto& c : cases) EXPECT_EQ(submit(*form, c.password, c.confirmation), c.toast) << c.password;
    EXPECT_TRUE(server->requests().empty());
    // The keyboard does not move this form's button.
    type(form->payfoPWDTextfield, "2");
    // Unlike the set form's button, this one stays at 516 while the keyboard is up.
    EXPECT_DOUBLE_EQ(form->communitButton->frame().minY(), 667 - 43 - 108);

    VNUserModel::shareInstance().setIsEasyPassword(false);
    VNUserModel::saveLoginUserInfo();
    server->script(kApp + "resetPwd", Reply::envelope(0, "支付密码重置成功"));
    // On success no toast is shown, so submit returns "". The result appears as an alert instead.
    EXPECT_EQ(submit(*form, "246802", "246802"), "");
    auto reset = server->requestsTo(kApp + "resetPwd");
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(plain(reset[0].jsonBody()["newPwd"]), "246802");
    EXPECT_EQ(reset[0].jsonBody()["confirmPwd"], reset[0].jsonBody()["newPwd"]);
    auto alert = appAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageString.value_or(""), "重置支付密码成功");
    EXPECT_FALSE(reloaded().isEasyPassword());  // nothing kept before the confirmation
    press(viewShowing("确定"));
    advance(0.5);
    EXPECT_EQ(top(), opener);
    // The easy-password flag is saved only after the alert's "确定" is pressed.
    EXPECT_TRUE(reloaded().isEasyPassword());
}

TEST_F(PayPasswordFormsTest, ChangeFormChecksThenTheScreensRuleThenBothCiphersUnderOneKey) {
    VNUserModel::shareInstance().setIsEasyPassword(true);
    auto screen = push(std::make_shared<VNModificationPayForPWDViewController>());
    EXPECT_EQ(screen->title(), "修改支付密码");
    auto form = screen->modificationNextView();
    auto submitChange = [&](const std::string& o, const std::string& n, const std::string& c) {
        letToastsGo();
        fill(form->oldPayforPWDtextField, o);
        fill(form->payfoPWDTextfield, n);
        fill(form->ACKPayfoPWDTextfield, c);
        window->endEditing(true);
        press(form->communitButton);
        return toast();
    };
    struct Case {
        const char *o, *n, *c, *toast;
    };
    // The change form checks, in order: a six-digit old password, a new one that differs from the
    // old, a matching confirmation, then simplicity. A seven-digit new password gets the same
    // six-digit message.
    const Case cases[] = {
        {"13579", "246802", "246802", "支付密码为6位有效数字"},
        {"135790", "135790", "111111", "新旧密码不能相同"},
        {"135790", "246802", "246803", "您输入的密码和确认密码不一致"},
        {"135790", "222222", "222222", "支付密码过于简单"},
        {"135790", "2468024", "2468024", "支付密码为6位有效数字"},
    };
    for (const auto& c : cases) EXPECT_EQ(submitChange(c.o, c.n, c.c), c.toast) << c.n;
    EXPECT_TRUE(server->requests().empty());

    VNUserModel::shareInstance().setIsEasyPassword(false);
    VNUserModel::saveLoginUserInfo();
    server->script(kApp + "modifyPwd", Reply::envelope(8116, "原支付密码错误"));
    server->script(kApp + "modifyPwd", Reply::envelope(0, "支付密码修改成功"));
    EXPECT_EQ(submitChange("135790", "246802", "246802"), "原支付密码错误");
    // After the server refuses the old password, the old field keeps its text.
    EXPECT_EQ(form->oldPayforPWDtextField->text(), "135790");
    letToastsGo();
    // Pressing again without refilling resends all three fields under a newly fetched key.
    press(form->communitButton);
    auto sentBodies = server->requestsTo(kApp + "modifyPwd");
    ASSERT_EQ(sentBodies.size(), 2u);
    for (const auto& r : sentBodies) {
        auto body = r.jsonBody();
        EXPECT_EQ(plain(body["oldPwd"]), "135790");
        EXPECT_EQ(plain(body["newPwd"]), "246802");
        EXPECT_EQ(body["confirmPwd"], body["newPwd"]);
    }
    // One key is fetched per send, two in all. Each send's old and new ciphers are made under that
    // send's single key.
    EXPECT_EQ(server->requestsTo(kKeyPath).size(), 2u);
    auto alert = appAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageString.value_or(""), "支付密码修改成功");
    EXPECT_TRUE(reloaded().isEasyPassword());
    press(viewShowing("确定"));
    advance(0.5);
    EXPECT_EQ(top(), root);
}

TEST_F(PayPasswordFormsTest, ChangeButtonRidesUpByScreenHeightAndWaitsForTheEndOfEditing) {
    // The 3.5-inch phone is in the small height class and rides up as the 4-inch one.
    for (double height : {480.0, 568.0, 667.0}) {
        SCOPED_TRACE(height);
        const bool small = height <= 568;
        makeWindow(small ? 320 : 375, height);
        auto screen = push(std::make_shared<VNModificationPayForPWDViewController>());
        auto form = screen->modificationNextView();
        // The confirmation field ends at 85 + 3 × 45 + 2 × 20 = 260. The raised button's top is
        // therefore 290 on small heights and 360 on the 667 height.
        const double confirmBottom = 85 + 3 * 45 + 2 * 20;
        type(form->oldPayforPWDtextField, "1");
        EXPECT_DOUBLE_EQ(form->communitButton->frame().minY(), confirmBottom + (small ? 30 : 100));
        type(form->payfoPWDTextfield, "2");
        type(form->ACKPayfoPWDTextfield, "3");
        EXPECT_TRUE(form->communitButton->isEnabled());
        // This form's enabled colour, (136, 197, 6), differs from the set form's (153, 204, 0).
        EXPECT_EQ(form->communitButton->backgroundColor(), ui::Color::rgb(136, 197, 6));
        window->pressDeleteBackward();
        EXPECT_TRUE(form->communitButton->isEnabled());
        window->endEditing(true);
        advance(0.5);
        EXPECT_FALSE(form->communitButton->isEnabled());
        // After editing ends, the button disables and returns to height − 151: 329, 417 and 516
        // for the three heights.
        EXPECT_DOUBLE_EQ(form->communitButton->frame().minY(), height - 43 - 108);
    }
}

}  // namespace
