// Reference pictures of the money screens.
#include "MoneyTestSupport.h"
#include "Snapshot.h"
#include "platform/ui/Render.h"
#include "wallet/VNBankCardBindingViewController.h"
#include "wallet/VNBillViewController.h"
#include "wallet/VNIdentificationIDViewController.h"
#include "wallet/VNRechargeViewController.h"
#include "wallet/VNUnbandingBankCardViewController.h"
#include "wallet/VNWithdrawViewController.h"

using namespace moneytest;

namespace {

class MoneySnapshotTest : public MoneyTest {
protected:
    gfx::Image frame() {
        window->layoutTree();
        return ui::renderToImage(*window, 1.0);
    }
};

TEST_F(MoneySnapshotTest, BillsWithTheKindMenuOpen) {
    nlohmann::json rows = nlohmann::json::array();
    const std::pair<int, const char*> bills[] = {{1, "1000.00"}, {3, "0.27"}, {2, "120.50"}, {4, "5.00"},
                                                 {3, "0.26"},    {1, "1234567.80"}};
    int day = 9;
    for (const auto& [action, amt] : bills)
        rows.push_back({{"action", action}, {"amt", amt}, {"date", "2026-12-0" + std::to_string(day--) + " 09:30:00"},
                        {"balance", "0.00"}});
    server->script(kCash + "cashList", Reply::envelope(0, "", rows));
    server->script(kTotals, Reply::envelope(0, "", {{"balance", "12345.67"}}));
    auto screen = push(std::make_shared<VNBillViewController>());
    settle();
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_bills.png");
    tap(screen->titleView());
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_bills_menu.png");
}

TEST_F(MoneySnapshotTest, Recharge) {
    server->script(kCash + "rechargeInfo", Reply::envelope(0, "", {{"minAmt", 1.0}, {"maxAmt", 50000.0}, {"token", "t"}}));
    auto screen = push(std::make_shared<VNRechargeViewController>());
    settle();
    type(screen->rechargeView->rechargeAmtTextField, "100");
    window->endEditing(true);
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_recharge.png");
}

TEST_F(MoneySnapshotTest, Withdrawal) {
    server->script(kCash + "withdrawInfo", Reply::envelope(0, "", {{"availableAmt", 1105.5}, {"remainTimes", 3}}));
    push(std::make_shared<VNWithdrawViewController>());
    settle();
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_withdrawal.png");
}

TEST_F(MoneySnapshotTest, Identity) {
    VNUserModel::shareInstance().setBankVerfiy(-1);
    server->script(kIdCardInfo, Reply::envelope(0, "", {{"name", "王小明"}, {"idNo", "11010519491231002X"}}));
    push(std::make_shared<VNIdentificationIDViewController>());
    settle();
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_identity.png");
}

TEST_F(MoneySnapshotTest, Binding) {
    VNUserModel::shareInstance().setBankVerfiy(-1);
    auto screen = push(std::make_shared<VNBankCardBindingViewController>());
    screen->bankView->inputBankCardTextfield->becomeFirstResponder();
    window->typeText("6222021234567890");
    type(screen->bankView->inputPhoneNumberTextfield, "13700005555");
    window->endEditing(true);
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_binding.png");
}

TEST_F(MoneySnapshotTest, Unbinding) {
    push(std::make_shared<VNUnbandingBankCardViewController>());
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_unbinding.png");
}

}  // namespace
