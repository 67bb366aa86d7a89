// Recharge and withdrawal: the limits, each amount check in order with its
// text, the pay password on the wire, what each reply leads to, and the
// prize coins with their notice.
#include "MoneyTestSupport.h"
#include "steps/GoldCoinAnimationView.h"
#include "wallet/VNForgetPayForPWDViewController.h"
#include "wallet/VNRechargeViewController.h"
#include "wallet/VNWithdrawViewController.h"

using namespace moneytest;

namespace {

// All four endpoint paths hang off kCash, so changing that prefix moves every scripted reply and
// every requestsTo lookup together. The info paths are fetched when a form opens; the other two
// are sent only after a pay password is typed.
const std::string kRechargeInfo = kCash + "rechargeInfo";
const std::string kRecharge = kCash + "recharge";
const std::string kWithdrawInfo = kCash + "withdrawInfo";
const std::string kWithdraw = kCash + "withdraw";

class MoneyFormsTest : public MoneyTest {
protected:
    // Pushes a fresh recharge screen, then settles so the scripted rechargeInfo reply has been
    // applied before the caller reads any limit text.
    std::shared_ptr<VNRechargeViewController> openRecharge() {
        auto screen = push(std::make_shared<VNRechargeViewController>());
        settle();
        return screen;
    }
    std::shared_ptr<VNWithdrawViewController> openWithdraw() {
        auto screen = push(std::make_shared<VNWithdrawViewController>());
        settle();
        return screen;
    }
    // Types the amount and presses the confirm button; the toast shown, or "".
    std::string confirm(const std::shared_ptr<ui::TextField>& field, const std::shared_ptr<ui::Button>& button,
                        const std::string& amount) {
        // Old toasts are cleared first so the returned toast belongs to this tap alone. The field
        // is emptied, focused and filled through replaceRange as typing would, and editing ends
        // before the tap so end-of-editing handling has run.
        letToastsGo();
        field->setText("");
        field->becomeFirstResponder();
        field->replaceRange({0, 0}, amount);
        window->endEditing(true);
        tap(button);
        return toast();
    }
    void closePayBox() {
        // With no box open only the half second passes; it lets a dismissal finish so the next
        // payBox() check sees nothing left over.
        if (auto box = payBox()) box->dismissAlertView();
        advance(0.5);
    }
};

TEST_F(MoneyFormsTest, RechargeLimitsThenEachAmountCheckInOrder) {
    // minAmt 1 and maxAmt 500 come back as 1.00 and 500.00 in the labels, always with two
    // decimals.
    server->script(kRechargeInfo, Reply::envelope(0, "", {{"minAmt", 1.0}, {"maxAmt", 500.0}, {"token", "t-1"}}));
    auto screen = openRecharge();
    auto form = screen->rechargeView;
    EXPECT_EQ(screen->title(), "转入");
    EXPECT_EQ(form->remindLabel->text(), "该卡本次最多可以转入金额500.00元。");
    EXPECT_EQ(form->rechargeAmtTextField->placeholder(), "建议转入1.00元以上金额");
    EXPECT_EQ(form->rechargeAmtTextField->keyboardType(), ui::KeyboardType::DecimalPad);
    EXPECT_FALSE(form->rechargeButton->isEnabled());
    EXPECT_TRUE(shows("招商银行"));
    EXPECT_TRUE(shows("***************3445"));

    struct Case {
        const char* amount;
        const char* toast;
        // Whether the pay password box must open for this amount.
        bool box;
    };
    // Zero, ".", "abc" and a third decimal ("1.001") all get the same too-small text. 500.01 is
    // one fen over maxAmt, while 500 equals it and passes. 0.5 is below minAmt 1 yet still opens
    // the box, so the minimum only feeds the placeholder and is not checked.
    const Case cases[] = {
        {"0", "客官多充一点吧", false},     {"0.00", "客官多充一点吧", false},
        {".", "客官多充一点吧", false},     {"1.001", "客官多充一点吧", false},
        {"abc", "客官多充一点吧", false},   {"500.01", "转入金额超过了可转入金额", false},
        {"500", "", true},                  {"0.5", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(confirm(form->rechargeAmtTextField, form->rechargeButton, c.amount), c.toast) << c.amount;
        EXPECT_EQ(payBox() != nullptr, c.box) << c.amount;
        // Closing the box after each case keeps payBox() in the next case about that case only.
        closePayBox();
    }
    // No password is typed in any case, so even the amounts that opened the box send nothing.
    EXPECT_TRUE(server->requestsTo(kRecharge).empty());
}

TEST_F(MoneyFormsTest, UnreadLimitsSayTheyCouldNotBeRead) {
    // Code 1001 makes the reply's desc the toast, and the limits stay unknown.
    server->script(kRechargeInfo, Reply::envelope(1001, "系统繁忙"));
    auto screen = openRecharge();
    EXPECT_EQ(toast(), "系统繁忙");
    // Confirming fetches the limits again, which the count of two requests proves. This reply
    // still lacks maxAmt, so the amount cannot be checked and a wait text shows instead of the
    // box.
    server->script(kRechargeInfo, Reply::envelope(0, "", {{"minAmt", 1.0}}));  // asked again: still no maximum
    EXPECT_EQ(confirm(screen->rechargeView->rechargeAmtTextField, screen->rechargeView->rechargeButton, "10"),
              "暂未取得可转入金额，请稍后再试");
    settle();
    EXPECT_EQ(server->requestsTo(kRechargeInfo).size(), 2u);
    EXPECT_EQ(payBox(), nullptr);
}

TEST_F(MoneyFormsTest, RechargeSendsTheNormalisedAmountOnceAndGoesHome) {
    server->script(kRechargeInfo, Reply::envelope(0, "", {{"minAmt", 1.0}, {"maxAmt", 500.0}, {"token", "t-1"}}));
    // Replies are used in order: first a wrong password (8116), then a success delayed 0.2 s, so
    // the disabled button can be seen while that request is on its way.
    server->script(kRecharge, Reply::envelope(8116, "支付密码错误，您还可以输入4次"));
    server->script(kRecharge, Reply::envelope(0, "转入成功", {{"prizeType", -1}}).after(0.2));
    auto screen = openRecharge();
    auto form = screen->rechargeView;
    // Typed as "12.5", sent as "12.50", and repeated as "12.5" in the success message.
    confirm(form->rechargeAmtTextField, form->rechargeButton, "12.5");
    payWith("135790");
    auto alert = appAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleString.value_or(""), "支付密码错误");
    EXPECT_EQ(alert->messageString.value_or(""), "支付密码错误，您还可以输入4次");
    // Leaving the wrong-password alert keeps the screen, the typed amount and an enabled button,
    // so the same amount can be paid again.
    press(viewShowing("返回"));
    advance(0.5);
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(form->rechargeAmtTextField->text(), "12.5");
    EXPECT_TRUE(form->rechargeButton->isEnabled());

    tap(form->rechargeButton);
    advance(0.31);
    // The digits go straight to the window one at a time, after just over 0.3 s, instead of
    // through payWith.
    for (char c : std::string("246802")) window->typeText(std::string(1, c));
    // While the recharge is on its way the button cannot send it again.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return server->requestsTo(kRecharge).size() == 2; }, 10));
    EXPECT_FALSE(form->rechargeButton->isEnabled());
    settle();
    advance(0.5);
    auto sent = server->requestsTo(kRecharge);
    ASSERT_EQ(sent.size(), 2u);
    // Index 1 is the second, successful attempt; index 0 carried the wrong password.
    auto body = sent[1].jsonBody();
    EXPECT_EQ(body["amt"], "12.50");
    EXPECT_EQ(body["token"], "t-1");
    // The pwd field is compared only through plain(), not as the bare digits.
    EXPECT_EQ(plain(body["pwd"]), "246802");
    EXPECT_EQ(server->requestsTo(kKeyPath).size(), 2u);  // a fresh key for each
    alert = appAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleString.value_or(""), "转入成功");
    EXPECT_EQ(alert->messageString.value_or(""), "本次转入12.5元");
    // Each refresh notice is posted exactly once per successful recharge.
    EXPECT_EQ(count(kNotificationRefreshBalanceAmt), 1);
    EXPECT_EQ(count("kNotificationRefreshLeftMenu"), 1);
    press(viewShowing("确定"));
    advance(0.5);
    // Pressing OK on the success alert pops to the root screen.
    EXPECT_EQ(top(), root);
}

// Both refresh notices go out, in that order, before the success alert shows.
TEST_F(MoneyFormsTest, TheRefreshNoticesComeBeforeTheSuccessAlert) {
    server->script(kRechargeInfo, Reply::envelope(0, "", {{"minAmt", 1.0}, {"maxAmt", 500.0}, {"token", "t-1"}}));
    server->script(kRecharge, Reply::envelope(0, "转入成功", {{"prizeType", -1}}));
    auto screen = openRecharge();
    // Each entry is a notice name and whether an app alert was already up when it arrived.
    std::vector<std::pair<std::string, bool>> notices;  // name, whether an alert was up
    // Both observers are registered under &notices, so one removeObserver call removes them before
    // the vector and lambdas go out of scope.
    for (const char* notice : {kNotificationRefreshBalanceAmt, "kNotificationRefreshLeftMenu"}) {
        const std::string name = notice;
        platform::NotificationCenter::defaultCenter().addObserver(
            &notices, name,
            [this, &notices, name](const platform::Notification&) { notices.emplace_back(name, appAlert() != nullptr); });
    }
    confirm(screen->rechargeView->rechargeAmtTextField, screen->rechargeView->rechargeButton, "100");
    payWith("135790");
    platform::NotificationCenter::defaultCenter().removeObserver(&notices);
    // False in both entries means the balance and left-menu notices, in that order, came before
    // the alert.
    const std::vector<std::pair<std::string, bool>> want = {{kNotificationRefreshBalanceAmt, false},
                                                            {"kNotificationRefreshLeftMenu", false}};
    EXPECT_EQ(notices, want);
    auto alert = appAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleString.value_or(""), "转入成功");
}

// An expired login in reply to the recharge itself is only told: no logout,
// the screen and the amount stay.
TEST_F(MoneyFormsTest, AnExpiredLoginOnTheRechargeIsOnlyAToast) {
    server->script(kRechargeInfo, Reply::envelope(0, "", {{"minAmt", 1.0}, {"maxAmt", 500.0}, {"token", "t-1"}}));
    // The same 9902 code that logs the user out when it answers the limits request.
    server->script(kRecharge, Reply::envelope(9902, "登录已失效，请重新登录"));
    auto screen = openRecharge();
    confirm(screen->rechargeView->rechargeAmtTextField, screen->rechargeView->rechargeButton, "100");
    payWith("135790");
    EXPECT_EQ(toast(), "登录已失效，请重新登录");
    EXPECT_EQ(appAlert(), nullptr);
    settle();
    // The extra 2.5 s lets the toast pass and any delayed logout or navigation happen before the
    // checks.
    advance(2.5);
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());
    EXPECT_EQ(count("kNotificationLoginOut"), 0);
    EXPECT_EQ(count(kNotificationRefreshBalanceAmt), 0);
    EXPECT_EQ(screen->rechargeView->rechargeAmtTextField->text(), "100");
    EXPECT_TRUE(screen->rechargeView->rechargeButton->isEnabled());
}

TEST_F(MoneyFormsTest, APrizePlaysTheCoinsThenAnnouncesItsOwnAmount) {
    server->script(kRechargeInfo, Reply::envelope(0, "", {{"minAmt", 1.0}, {"maxAmt", 500.0}, {"token", "t-1"}}));
    // prizeType 1 together with prizeMoney 8.0 triggers the coin animation.
    server->script(kRecharge, Reply::envelope(0, "转入成功", {{"prizeType", 1}, {"prizeMoney", 8.0}}));
    auto screen = openRecharge();
    confirm(screen->rechargeView->rechargeAmtTextField, screen->rechargeView->rechargeButton, "100");
    payWith("135790");
    press(viewShowing("确定"));
    ASSERT_TRUE(screen->hasGoldCoinView());
    // The coins are laid over the navigation controller's view, and the amount field is already
    // cleared.
    EXPECT_EQ(screen->goldCoinView()->superview(), nav->view().get());
    EXPECT_EQ(screen->rechargeView->rechargeAmtTextField->text(), "");
    advance(10);
    EXPECT_FALSE(screen->hasGoldCoinView());
    // After the animation the notice gives the reply's prize as "8", with no decimals.
    EXPECT_TRUE(shows("8元奖励金已入账,请注意查收"));
    press(viewShowing("确定"));
    advance(0.5);
    EXPECT_EQ(top(), root);
}

TEST_F(MoneyFormsTest, NoPrizeTypeMeansNoCoins) {
    server->script(kRechargeInfo, Reply::envelope(0, "", {{"minAmt", 1.0}, {"maxAmt", 500.0}, {"token", "t-1"}}));
    // An empty content object, with no prizeType at all, leads to the same result as prizeType -1.
    server->script(kRecharge, Reply::envelope(0, "转入成功", nlohmann::json::object()));
    auto screen = openRecharge();
    confirm(screen->rechargeView->rechargeAmtTextField, screen->rechargeView->rechargeButton, "100");
    payWith("135790");
    press(viewShowing("确定"));
    advance(0.5);
    EXPECT_FALSE(screen->hasGoldCoinView());
    EXPECT_EQ(top(), root);
}

TEST_F(MoneyFormsTest, AnExpiredLoginOnTheLimitsLogsOutAndGoesHome) {
    server->script(kRechargeInfo, Reply::envelope(9902, "登录已失效，请重新登录"));
    openRecharge();
    auto alert = appAlert();
    ASSERT_TRUE(alert);
    // Unlike a 9902 on the recharge, this one comes as an alert; pressing OK logs out, posts the
    // left-menu refresh last, and returns to root.
    EXPECT_EQ(alert->titleString.value_or(""), "温馨提示");
    EXPECT_EQ(alert->messageString.value_or(""), "登录已失效，请重新登录");
    press(viewShowing("确定"));
    settle();
    advance(0.5);
    EXPECT_EQ(count("kNotificationLoginOut"), 1);
    EXPECT_EQ(posted.back(), "kNotificationRefreshLeftMenu");
    EXPECT_EQ(top(), root);
    EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
}

TEST_F(MoneyFormsTest, WithdrawalChecksTheLeastAndTheAvailableAmount) {
    // remainTimes 0 still shows as "0次" in the bottom text, and maxAmt is written with two
    // decimals.
    server->script(kWithdrawInfo, Reply::envelope(0, "", {{"availableAmt", 88.8}, {"remainTimes", 0}, {"maxAmt", 50000.0}}));
    auto screen = openWithdraw();
    auto form = screen->withdrawView;
    EXPECT_EQ(screen->title(), "转出");
    EXPECT_EQ(form->remindLabel->text(), "可转出金额88.80元");
    // In "可转出金额88.80元" the five leading characters are the label, index 5 starts "88.80" in the
    // green, and index 10 is "元" in gray.
    EXPECT_EQ(form->remindLabel->attributedText()->colorAt(5), ui::Color::rgb(153, 204, 0));
    EXPECT_EQ(form->remindLabel->attributedText()->colorAt(10), ui::Color::gray());
    EXPECT_EQ(form->buttomLabel->text(), "每笔限额50000.00元，本日还可以转出0次，预计1~3个工作日内到账。");
    struct Case {
        const char* amount;
        const char* toast;
        bool box;
    };
    // 0.99 is under the one-yuan least, 1.001 has a third decimal and gets the same text, 88.81 is
    // one fen over the available 88.8, and both bounds pass.
    const Case cases[] = {
        {"0.99", "提现金额太小了呢", false}, {"1.001", "提现金额太小了呢", false}, {"88.81", "您没有那么多钱啦~", false},
        {"1", "", true},                    {"88.8", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(confirm(form->withdrawAmtTextField, form->withdrawButton, c.amount), c.toast) << c.amount;
        EXPECT_EQ(payBox() != nullptr, c.box) << c.amount;
        closePayBox();
    }
}

TEST_F(MoneyFormsTest, WithdrawalSendsOnceThenTheForgottenPasswordOffer) {
    // availableAmt arrives as a string here and is still read. The first withdrawal succeeds after
    // 0.2 s; the second gets 8116.
    server->script(kWithdrawInfo, Reply::envelope(0, "", {{"availableAmt", "100.00"}, {"remainTimes", 3}}));
    server->script(kWithdraw, Reply::envelope(0, "转出成功").after(0.2));
    server->script(kWithdraw, Reply::envelope(8116, "支付密码错误"));
    auto screen = openWithdraw();
    auto form = screen->withdrawView;
    confirm(form->withdrawAmtTextField, form->withdrawButton, "20");
    advance(0.31);
    for (char c : std::string("135790")) window->typeText(std::string(1, c));
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return server->requestsTo(kWithdraw).size() == 1; }, 10));
    EXPECT_FALSE(form->withdrawButton->isEnabled());
    settle();
    advance(0.5);
    auto body = server->requestsTo(kWithdraw)[0].jsonBody();
    EXPECT_EQ(body["amt"], "20.00");
    EXPECT_EQ(plain(body["pwd"]), "135790");
    ASSERT_TRUE(appAlert());
    // The message repeats "20" as typed, while the body carried "20.00".
    EXPECT_EQ(appAlert()->messageString.value_or(""), "本次转出成功20元，预计1~3个工作日内到账。");
    EXPECT_EQ(count(kNotificationRefreshBalanceAmt), 1);
    // Only the balance refresh goes out for a withdrawal; the left menu is not refreshed, unlike a
    // recharge.
    EXPECT_EQ(count("kNotificationRefreshLeftMenu"), 0);
    appAlert()->dismissAlertView();
    advance(0.5);

    // A second tap reopens the box with the same amount; the wrong-password alert then offers the
    // forgotten-password screen.
    tap(form->withdrawButton);
    payWith("135791");
    press(viewShowing("忘记密码"));
    advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<VNForgetPayForPWDViewController>(top()));
}

// A limit or an available amount that is no sum in range (or a negative
// one) is no limit: the form says the reply could not be read, shows none of
// it, and every amount waits for limits that can be read.
TEST_F(MoneyFormsTest, LimitsThatAreNoSumsInRangeAreNeverShown) {
    // Quoted strings and bare JSON numbers are mixed so that both forms of a figure reach the
    // parser.
    const std::string hostile[] = {
        R"("NaN")", R"("inf")", R"("1e309")", "1e308", R"("-50001")", "-5041.2", R"("0x10")",
        R"("123456789012345678901234567890")", "123456789012345678901234567890", "null",
    };
    // The body is built as raw text so that values such as 1e309 or a 30-digit integer arrive
    // exactly as written.
    const auto reply = [](const std::string& content) {
        return Reply::raw(R"({"code":0,"desc":"","content":)" + content + "}", "application/json");
    };
    // A text fails if it shows any trace of a bad figure: NaN, inf, an exponent, a minus, a long
    // digit run or a hex prefix.
    const auto clean = [](const std::string& text) {
        for (const char* bad : {"NaN", "inf", "e+", "1e309", "-", "1234567890", "0x"})
            if (text.find(bad) != std::string::npos) return false;
        return true;
    };
    for (const auto& figure : hostile) {
        // replaceScript makes every opening in this pass get this one reply, with the same bad
        // figure in both maxAmt and minAmt.
        server->replaceScript(kRechargeInfo, reply(R"({"maxAmt":)" + figure + R"(,"minAmt":)" + figure +
                                                   R"(,"token":"t-1"})"));
        letToastsGo();
        auto recharge = openRecharge();
        // Each bad figure leads to the generic communication-failure toast, not to the reply's
        // empty desc.
        EXPECT_EQ(toast(), "与服务器通讯失败，请稍候重试") << figure;
        EXPECT_TRUE(clean(recharge->rechargeView->remindLabel->text())) << recharge->rechargeView->remindLabel->text();
        EXPECT_TRUE(clean(recharge->rechargeView->rechargeAmtTextField->placeholder()))
            << recharge->rechargeView->rechargeAmtTextField->placeholder();
        EXPECT_EQ(confirm(recharge->rechargeView->rechargeAmtTextField, recharge->rechargeView->rechargeButton, "10"),
                  "暂未取得可转入金额，请稍后再试")
            << figure;
        EXPECT_EQ(payBox(), nullptr) << figure;
        // The screen is popped without animation, then half a second passes so the next push
        // starts from the same stack.
        nav->popViewControllerAnimated(false);
        advance(0.5);

        server->replaceScript(kWithdrawInfo, reply(R"({"availableAmt":)" + figure + R"(,"remainTimes":)" + figure +
                                                   "}"));
        letToastsGo();
        auto withdraw = openWithdraw();
        EXPECT_EQ(toast(), "与服务器通讯失败，请稍候重试") << figure;
        EXPECT_TRUE(clean(withdraw->withdrawView->remindLabel->text())) << withdraw->withdrawView->remindLabel->text();
        EXPECT_EQ(confirm(withdraw->withdrawView->withdrawAmtTextField, withdraw->withdrawView->withdrawButton, "10"),
                  "暂未取得可转出金额，请稍后再试")
            << figure;
        EXPECT_EQ(payBox(), nullptr) << figure;
        nav->popViewControllerAnimated(false);
        advance(0.5);
    }
    // A minimum that cannot be read leaves the placeholder alone; the times
    // left that cannot be read are none.
    server->replaceScript(kRechargeInfo, reply(R"({"maxAmt":"50000","minAmt":"-1","token":"t-1"})"));
    // A maxAmt given as the string "50000" is read and shown, while minAmt "-1" leaves no minus in
    // the placeholder.
    auto recharge = openRecharge();
    EXPECT_EQ(recharge->rechargeView->remindLabel->text(), "该卡本次最多可以转入金额50000.00元。");
    EXPECT_TRUE(clean(recharge->rechargeView->rechargeAmtTextField->placeholder()));
    nav->popViewControllerAnimated(false);
    advance(0.5);
    server->replaceScript(kWithdrawInfo, reply(R"({"availableAmt":"5041.20","remainTimes":"1e309"})"));
    auto withdraw = openWithdraw();
    EXPECT_EQ(withdraw->withdrawView->remindLabel->text(), "可转出金额5041.20元");
    // A remainTimes of "1e309" is shown as zero times left, while the readable available amount
    // still shows as 5041.20.
    EXPECT_NE(withdraw->withdrawView->buttomLabel->text().find("本日还可以转出0次"), std::string::npos);
}

}  // namespace
