// The money road end to end: the whole app against the in-process stand-in,
// driven as a user drives it. A user with money from before and a pay
// password binds a card through the identity step, recharges (a wrong pay
// password first), withdraws all but a little, reads the bills by kind and
// page, and unbinds the card. After each step the balance is the sum of the
// bills the service lists.
#include "../app/StandinShellSupport.h"
#include "MoneyTestSupport.h"
#include "account/VNGestureView.h"
#include "account/VNLoginViewController.h"
#include "core/widgets/VNCustomAlertView.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Refresh.h"
#include "wallet/MoneyRules.h"
#include "wallet/VNBankCardBindingViewController.h"
#include "wallet/VNBillService.h"
#include "wallet/VNBillViewController.h"
#include "wallet/VNIdentificationIDViewController.h"
#include "wallet/VNRechargeViewController.h"
#include "wallet/VNUnbandingBankCardViewController.h"
#include "wallet/VNWithdrawViewController.h"

using namespace apptest;

namespace {

const std::string kPhone = "13700006666";

class MoneyRoad : public StandinShellTest {
protected:
    // Pushes the screen registered under the class name, the replies settled on both sides of the half second.
    template <class T>
    std::shared_ptr<T> open(const std::string& className) {
        delegate->navigationVC()->pushViewController(makeScreen(className, ""), false);
        settle();
        advance(0.5);
        settle();
        auto screen = std::dynamic_pointer_cast<T>(top());
        EXPECT_TRUE(screen) << className;
        return screen;
    }
    void fill(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        field->setText("");
        field->becomeFirstResponder();
        window->typeText(text);
        window->endEditing(true);
    }
    // The replies, half a second for what they bring up, and the replies that sends.
    void afterTap() override {
        settle();
        advance(0.5);
        settle();
    }
    std::string alertText() {
        for (auto& v : window->findAllViews([](const ui::View& v) { return dynamic_cast<const VNCustomAlertView*>(&v); })) {
            auto& a = static_cast<VNCustomAlertView&>(*v);
            if (!a.isDismissing()) return a.messageString.value_or("");
        }
        return {};
    }
    void payWith(const std::string& digits) { moneytest::payInto(*window, digits); }
    void logIn() {
        auto login = open<VNLoginViewController>("VNLoginViewController");
        fill(login->loginView()->mobileTextFieldView()->myTextField(), kPhone);
        fill(login->loginView()->passwordTextFieldView()->myTextField(), "abc12345");
        tap(login->loginView()->loginButton());
        setTheFirstGesture("2589");
    }
    // Every bill of a kind as the service lists it, page by page.
    std::vector<VNBillModel> bills(const std::string& type) {
        std::vector<VNBillModel> all;
        for (int page = 1;; ++page) {
            std::vector<VNBillModel> rows;
            bool ok = false;
            VNBillService::getBillListWithTypecurrPagecallback(type, page, [&](const VNResponse& r, const auto& list) {
                ok = r.isSuccess;
                rows = list;
            });
            settle();
            EXPECT_TRUE(ok);
            all.insert(all.end(), rows.begin(), rows.end());
            if (rows.size() < 10 || !ok) return all;
        }
    }
    // The balance the service gives, in fen, after checking that it is the sum of the bills.
    money::Fen ledgerBalance() {
        money::Fen sum = 0;
        for (const auto& b : bills("0")) sum += (b.tradeType == 2 ? -1 : 1) * money::replyFen(b.tradeAmount).value_or(0);
        std::optional<money::Fen> total;
        VNBillService::getAccountTotalAmtWithCallback(
            [&](const VNResponse& r) { total = money::replyFen(r.content().value("balance", nlohmann::json())); });
        settle();
        EXPECT_EQ(total, sum);
        EXPECT_EQ(standin.balanceFen(kPhone), sum);
        return sum;
    }
};

TEST_F(MoneyRoad, BindRechargeWithdrawListAndUnbind) {
    // A user of twelve days with 1000 yuan from the start and a pay password, no card yet.
    standin.seedUser({kPhone, "abc12345", "135790", 100000, false, "步步", 12});
    logIn();
    settle();
    advance(1);
    settle();
    // The trial money of the first week has ended meanwhile: the home screen says so.
    auto notice = ui::AlertController::visibleAlertIn(*window);
    ASSERT_TRUE(notice);
    notice->tapButtonAtIndex(0);
    advance(0.5);
    const auto home = top();
    const money::Fen start = ledgerBalance();
    EXPECT_GT(start, 100000);  // the days' income came in too

    // Identity, then the card.
    auto identity = open<VNIdentificationIDViewController>("VNIdentificationIDViewController");
    ASSERT_TRUE(identity && identity->identificationView());
    EXPECT_EQ(identity->title(), "身份认证");
    fill(identity->identificationView()->inputNameTextField, "王小明");
    fill(identity->identificationView()->inputIDTextField, "11010519491231002X");
    tap(identity->identificationView()->nextStepButton);
    auto binding = std::dynamic_pointer_cast<VNBankCardBindingViewController>(top());
    ASSERT_TRUE(binding);
    auto form = binding->bankView;
    form->inputBankCardTextfield->becomeFirstResponder();
    window->typeText("6222021234567890123");
    EXPECT_EQ(form->inputBankCardTextfield->text(), "6222 0212 3456 7890 123");
    fill(form->inputPhoneNumberTextfield, kPhone);
    tap(form->buttonSendInfor);
    EXPECT_EQ(alertText(), "短信验证码已发送");
    advance(2.5);
    fill(form->inputVirficiationTextfield, standin.lastSmsCode(kPhone).value_or("none"));
    tap(form->commitButton);
    ASSERT_EQ(alertText(), "银行卡绑定成功");
    EXPECT_EQ(VNUserModel::shareInstance().bankVerfiy(), 1);
    EXPECT_EQ(VNUserModel::shareInstance().bankNo().value_or(""), "***************0123");
    tap(showing("确定"));
    EXPECT_EQ(ledgerBalance(), start);

    // Recharge 100 yuan: a wrong pay password, then the right one and the first recharge's reward.
    auto recharge = std::dynamic_pointer_cast<VNRechargeViewController>(top());
    ASSERT_TRUE(recharge);
    EXPECT_EQ(recharge->rechargeView->remindLabel->text(), "该卡本次最多可以转入金额50000.00元。");
    fill(recharge->rechargeView->rechargeAmtTextField, "100");
    tap(recharge->rechargeView->rechargeButton);
    payWith("135791");
    ASSERT_TRUE(showing("支付密码错误"));
    tap(showing("返回"));
    EXPECT_EQ(ledgerBalance(), start);
    tap(recharge->rechargeView->rechargeButton);
    payWith("135790");
    ASSERT_EQ(alertText(), "本次转入100元");
    tap(showing("确定"));
    advance(10);
    ASSERT_EQ(alertText(), "5元奖励金已入账,请注意查收");
    tap(showing("确定"));
    EXPECT_EQ(top(), home);
    EXPECT_EQ(ledgerBalance(), start + 10000 + 500);

    // Withdraw all but 0.50 yuan.
    auto withdraw = open<VNWithdrawViewController>("VNWithdrawViewController");
    ASSERT_TRUE(withdraw->useWithdrawAmt);
    const money::Fen out = *withdraw->useWithdrawAmt - 50;
    fill(withdraw->withdrawView->withdrawAmtTextField, money::amountText(out));
    tap(withdraw->withdrawView->withdrawButton);
    payWith("135790");
    ASSERT_EQ(alertText(), "本次转出成功" + money::amountText(out) + "元，预计1~3个工作日内到账。");
    tap(showing("确定"));
    EXPECT_EQ(top(), home);
    EXPECT_EQ(ledgerBalance(), 50);

    // The bills: every kind, page after page; each kind's rows and total.
    auto list = open<VNBillViewController>("VNBillViewController");
    const auto all = bills("0");
    ASSERT_GT(all.size(), 10u);
    EXPECT_EQ(list->currentShowArray.size(), 10u);
    list->tableView()->footer()->beginRefreshing();
    settle();
    advance(0.5);
    EXPECT_EQ(list->currentShowArray.size(), std::min<std::size_t>(all.size(), 20));
    EXPECT_EQ(list->balanceLabel()->text(), "0.50元");
    struct Kind {
        const char* title;
        int action;
        const char* total;
    };
    for (const Kind k : {Kind{"转入", 1, "1100.00元"}, Kind{"转出", 2, nullptr}, Kind{"奖励", 4, "5.00元"},
                         Kind{"收益", 3, nullptr}}) {
        list->changeTitleAction(k.title);
        settle();
        advance(0.5);
        ASSERT_FALSE(list->currentShowArray.empty()) << k.title;
        for (const auto& b : list->currentShowArray) EXPECT_EQ(b.tradeType, k.action) << k.title;
        if (k.total) {
            EXPECT_EQ(list->balanceLabel()->text(), k.total) << k.title;
        }
    }
    EXPECT_EQ(list->balanceLabel()->text(), money::amountText(start - 100000) + "元");
    delegate->navigationVC()->popToRootViewControllerAnimated(false);
    advance(0.5);

    // Unbinding, now that 1 yuan or less is left.
    auto unbind = open<VNUnbandingBankCardViewController>("VNUnbandingBankCardViewController");
    tap(unbind->unbandingCardView->unbandingButton);
    tap(showing("确定"));
    payWith("135790");
    ASSERT_EQ(alertText(), "是否现在绑定新卡？");
    tap(showing("取消"));
    EXPECT_EQ(top(), home);
    EXPECT_EQ(VNUserModel::shareInstance().bankVerfiy(), -1);
    EXPECT_EQ(VNUserModel::shareInstance().bankNo().value_or("?"), "");
    EXPECT_EQ(ledgerBalance(), 50);
}

}  // namespace
