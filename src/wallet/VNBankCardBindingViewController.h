#pragma once
// Card binding ("银行卡绑定"): requests the SMS code, binds the card, keeps it
// in the user record, announces the new balance, plays the prize coins when
// the binding earns a prize and moves on to the recharge screen.
#include <memory>
#include <string>

#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNPopIndex.h"
#include "core/widgets/VNViewController.h"
#include "steps/GoldCoinAnimationView.h"
#include "wallet/VNBankCardBindingView.h"

namespace strido {

class VNBankCardBindingViewController : public VNViewController,
                                        public VNPopIndexScreen,
                                        public bankCardBindingDelegate,
                                        public VNCustomAlertViewDelegate,
                                        public GoldCoinAnimationDelegate {
public:
    void viewDidLoad() override;
    void doBack() override;

    std::string userName;  // the holder's legal name from the identity step
    std::string idNo;
    int prizeMoney = -1;
    std::shared_ptr<VNBankCardBindingView> bankView;

    std::shared_ptr<GoldCoinAnimationView> goldCoinView();
    bool hasGoldCoinView() const { return goldCoinView_ != nullptr; }

    void communitWithData(VNBankCardBindingModel model) override;
    void sendVirficationWithModelandButton(VNBankCardBindingModel model,
                                           const std::shared_ptr<ui::Button>& button) override;
    void securyBtnClick() override;
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;
    void goldCoinAnimationStoped() override;

private:
    // The holder fields of a request, by the record's card state.
    void completeModel(VNBankCardBindingModel& model) const;
    std::shared_ptr<GoldCoinAnimationView> goldCoinView_;
};

}  // namespace strido
