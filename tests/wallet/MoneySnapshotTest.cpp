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

// Adds one helper to MoneyTest. frame() lays the window out and then renders it at scale 1.0, so
// each reference picture shows the layout left by the latest step and not an older one.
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
    // day counts down from 9, so the six rows get six different days, newest first. The fixed "0"
    // before it only gives a two-digit day while day stays below 10.
    int day = 9;
    for (const auto& [action, amt] : bills)
        rows.push_back({{"action", action}, {"amt", amt}, {"date", "2026-12-0" + std::to_string(day--) + " 09:30:00"},
                        {"balance", "0.00"}});
    // Both replies are scripted before the screen is pushed, so they are already waiting when its
    // requests arrive.
    server->script(kCash + "cashList", Reply::envelope(0, "", rows));
    server->script(kTotals, Reply::envelope(0, "", {{"balance", "12345.67"}}));
    auto screen = push(std::make_shared<VNBillViewController>());
    // settle lets the scripted requests finish. advance then moves the virtual clock half a second
    // before the first picture is taken.
    settle();
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_bills.png");
    // The second picture is taken after tapping the title view and letting another half second
    // pass. It is compared with its own reference file.
    tap(screen->titleView());
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_bills_menu.png");
}

TEST_F(MoneySnapshotTest, Recharge) {
    server->script(kCash + "rechargeInfo", Reply::envelope(0, "", {{"minAmt", 1.0}, {"maxAmt", 50000.0}, {"token", "t"}}));
    auto screen = push(std::make_shared<VNRechargeViewController>());
    settle();
    type(screen->rechargeView->rechargeAmtTextField, "100");
    // Editing ends before the picture, so the typed amount is drawn in a field that is no longer
    // being edited.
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
    // The fixture saves bankVerfiy as 1 (a bound card). This screen is drawn with it set to -1
    // instead.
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
    // The card number goes through the window's key input into the focused card field. The phone
    // number uses the type() helper instead.
    screen->bankView->inputBankCardTextfield->becomeFirstResponder();
    window->typeText("6222021234567890");
    type(screen->bankView->inputPhoneNumberTextfield, "13700005555");
    window->endEditing(true);
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_binding.png");
}

// The agreement and safety links are drawn in their own colours, whatever the
// label's text colour: the grey lead, then the link colour.
TEST_F(MoneySnapshotTest, LinksAreDrawnInTheirOwnColours) {
    // These are the expected colours. Each case's lead colour covers its label's first four
    // characters, and its rest colour covers every character after them.
    const ui::Color grey = ui::Color::gray(), link = ui::Color::rgb(30, 135, 195), note = ui::Color::rgb(102, 102, 102);
    server->script(kCash + "rechargeInfo", Reply::envelope(0, "", {{"minAmt", 1.0}, {"maxAmt", 500.0}, {"token", "t"}}));
    server->script(kCash + "withdrawInfo", Reply::envelope(0, "", {{"availableAmt", 1105.5}, {"remainTimes", 3}}));
    VNUserModel::shareInstance().setBankVerfiy(-1);
    // All three screens sit on the one navigation stack. Each keeps its own views, so a label can
    // be read while its screen is not on top.
    auto recharge = push(std::make_shared<VNRechargeViewController>());
    auto withdraw = push(std::make_shared<VNWithdrawViewController>());
    auto binding = push(std::make_shared<VNBankCardBindingViewController>());
    settle();
    struct Case {
        const char* what;
        std::shared_ptr<ui::Label> label;
        ui::Color lead, rest;
    };
    const Case cases[] = {
        {"recharge agreement", recharge->rechargeView->agreementLabel, grey, link},
        {"recharge safety", recharge->rechargeView->safetyLabel, note, note},
        {"withdrawal safety", withdraw->withdrawView->safetyLabel, grey, link},
        {"binding safety", binding->bankView->safetyLabel, grey, link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ASSERT ends only this case when the label is absent, before effectiveText() would be
        // called on it.
        ASSERT_TRUE(c.label);
        const gfx::AttributedString shown = c.label->effectiveText();
        // A length above 4 makes sure at least one character falls past the lead, so the rest
        // colour is really checked.
        ASSERT_GT(shown.length(), 4u);
        // For a 10-character label, indices 0–3 must be the lead colour and 4–9 the rest colour.
        for (size_t i = 0; i < shown.length(); ++i) EXPECT_EQ(shown.colorAt(i), i < 4 ? c.lead : c.rest) << i;
    }
}

// No reply is scripted and nothing settles. The picture is taken straight after the push, with the
// fixture's saved card record.
TEST_F(MoneySnapshotTest, Unbinding) {
    push(std::make_shared<VNUnbandingBankCardViewController>());
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_unbinding.png");
}

}  // namespace
