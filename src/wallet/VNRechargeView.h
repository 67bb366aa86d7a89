#pragma once
// The recharge form: the bound card, the limit line, the amount, the note,
// "确认转入" with the agreement line and the safety link.
#include <memory>
#include <string>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TableView.h"
#include "wallet/VNRechargeCell.h"

namespace strido {

class VNRechargeDelegate {
public:
    virtual ~VNRechargeDelegate() = default;
    virtual void rechargeClickActionWithAmount(const std::string& amount) { (void)amount; }
    virtual void safetyClickAction() {}
    virtual void payAgreementClickAction() {}
};

class VNRechargeView : public VNBaseView {
public:
    static std::shared_ptr<VNRechargeView> initWithFrame(const ui::Rect& frame);
    explicit VNRechargeView(const ui::Rect& frame);

    std::shared_ptr<ui::TextField> rechargeAmtTextField;
    std::shared_ptr<ui::Label> remindLabel;
    std::shared_ptr<ui::Button> rechargeButton;
    std::shared_ptr<ui::Label> agreementLabel;
    std::shared_ptr<ui::Label> safetyLabel;
    std::weak_ptr<VNRechargeDelegate> delegate;

    std::shared_ptr<ui::TableView> cardTable() const { return cardTable_; }
    void clearTextField();
    void rechargeAction();
    void rechargeAmtTextFieldDidChage();
    void bzTapGestureAction();
    void agreeTapClick();
    // Kept for a keyboard that covers the button: up 150 pt and back.
    void rechargeButtonUpMove();
    void rechargeButtonDownMove();

private:
    void initRechargeView();
    std::shared_ptr<VNRechargeCardSource> cardSource_;
    std::shared_ptr<ui::TableView> cardTable_;
    std::shared_ptr<ui::View> buttomView_;
    ui::Rect buttomFrame_;
};

}  // namespace strido
