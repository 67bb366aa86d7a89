#pragma once
// Unbinding ("银行卡解绑"): after a warning, the balance must be 1 yuan or
// less, the pay password is checked with the service, the card is released
// and the record's card fields cleared; the pusher rebuilds its card row and
// a new binding is offered.
#include <memory>

#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "wallet/MoneyRules.h"
#include "wallet/VNUnbandingBankCardView.h"

namespace strido {

class refreshCardDelegate {
public:
    virtual ~refreshCardDelegate() = default;
    virtual void refreshCardInformation() = 0;
};

class VNUnbandingBankCardViewController : public VNViewController,
                                          public unBandingCardViewProtocol,
                                          public VNCustomAlertViewDelegate {
public:
    static constexpr int kTagWarning = 1000;
    static constexpr int kTagUnbound = 100;
    static constexpr int kTagRefused = 110;
    // The most the account may hold when its card is released.
    static constexpr money::Fen kMostBalanceFen = 100;

    void viewDidLoad() override;

    std::shared_ptr<VNUnbandingBankCardView> unbandingCardView;
    std::weak_ptr<refreshCardDelegate> unbandingCardDelegate;  // set by the pusher

    void initUnbandingCardView();
    void unBanCardButtonPressDwon() override;
    void judgeBanlanceMoney();
    void inputViewDismissAutomaticFinshed(const std::string& cipherText) override;
    void unbandingCard();
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;

private:
    bool busy_ = false;  // one unbinding road at a time
};

}  // namespace strido
