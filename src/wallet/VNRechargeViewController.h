#pragma once
// Recharge ("转入"): money from the bound card into the account. The limits
// come first; an amount within them and the pay password send the recharge;
// a recharge that earns a prize plays the coins into the bag and announces
// the reward. Every successful path ends on the home screen.
#include <memory>
#include <optional>
#include <string>

#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "steps/GoldCoinAnimationView.h"
#include "wallet/MoneyRules.h"
#include "wallet/VNRechargeView.h"

namespace strido {

class VNRechargeViewController : public VNViewController,
                                 public VNRechargeDelegate,
                                 public VNCustomAlertViewDelegate,
                                 public GoldCoinAnimationDelegate {
public:
    static constexpr int kTagSucceeded = 1001;
    static constexpr int kTagReward = 1002;

    void viewDidLoad() override;
    void doBack() override;

    // ---- state -----------------------------------------------------------------------
    std::shared_ptr<VNRechargeView> rechargeView;
    std::string rechargeAmt;  // the amount as typed, shown in the success message
    int prizeMoney = -1;      // the prize type of the last recharge; -1 none
    std::string token;        // the limits reply's, sent back with the recharge
    // The most that may be recharged, in fen; nothing until the limits are read.
    std::optional<money::Fen> maxAmt;
    std::optional<money::Fen> minAmt;

    void queryMaxAndMinRechargeAmt();
    std::shared_ptr<GoldCoinAnimationView> goldCoinView();
    bool hasGoldCoinView() const { return goldCoinView_ != nullptr; }

    void rechargeClickActionWithAmount(const std::string& amount) override;
    void safetyClickAction() override;
    void payAgreementClickAction() override;
    void inputViewDismissAutomaticFinshed(const std::string& cipherText) override;
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;
    void goldCoinAnimationStoped() override;

private:
    std::shared_ptr<GoldCoinAnimationView> goldCoinView_;
    money::Fen sending_ = 0;             // the amount of the recharge in flight
    std::optional<money::Fen> prize_;    // the prize of the last recharge, in fen
};

}  // namespace strido
