/*
 * Declares the unbinding page and the one call it makes to its owner. The view builds a badge,
 * bank name, card number and button from the stored user record, and a tap on the button is passed
 * to unbandingCardDelegate, which is held weakly so the page does not keep its owner alive.
 */
#pragma once
// The unbinding page: the bound card's badge, bank name and number, and "确定解绑".
#include <memory>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace strido {

class unBandingCardViewProtocol {
public:
    virtual ~unBandingCardViewProtocol() = default;
    virtual void unBanCardButtonPressDwon() = 0;
};

class VNUnbandingBankCardView : public VNBaseView {
public:
    static std::shared_ptr<VNUnbandingBankCardView> initWithFrame(const ui::Rect& frame);
    explicit VNUnbandingBankCardView(const ui::Rect& frame);

    std::weak_ptr<unBandingCardViewProtocol> unbandingCardDelegate;
    std::shared_ptr<ui::Label> bankNameLabel;
    std::shared_ptr<ui::Label> bankCardLabel;
    std::shared_ptr<ui::Button> unbandingButton;

    double initShowInformation();
    double initBankNameWithOriginY(double y);
    double initBankCardNoWithOriginY(double y);
    void initUnbandingCardButton();
    void unbanding();
};

}  // namespace strido
