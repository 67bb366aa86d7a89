#pragma once
// The withdrawal form: the bound card, the amount that may be withdrawn, the
// amount, the limit note, "确认转出" and the safety link.
#include <memory>
#include <string>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TableView.h"
#include "wallet/VNRechargeCell.h"

namespace strido {

class VNWithdrawDelegate {
public:
    virtual ~VNWithdrawDelegate() = default;
    virtual void withdrawClickAction(const std::string& amount) = 0;
    virtual void txSafetyClickAction() = 0;
};

class VNWithdrawView : public VNBaseView {
public:
    static std::shared_ptr<VNWithdrawView> initWithFrame(const ui::Rect& frame);
    explicit VNWithdrawView(const ui::Rect& frame);

    std::shared_ptr<ui::Label> remindLabel;
    std::shared_ptr<ui::Label> buttomLabel;
    std::shared_ptr<ui::Button> withdrawButton;
    std::shared_ptr<ui::TextField> withdrawAmtTextField;
    std::shared_ptr<ui::Label> safetyLabel;
    std::weak_ptr<VNWithdrawDelegate> delegate;

    std::shared_ptr<ui::TableView> cardTable() const { return cardTable_; }
    // "可转出金额<amount>元" with the amount in green.
    void showAvailable(const std::string& amount);
    void withdrawAction();
    void withdrawAmtTextFieldDidChage();
    void txTapGestureAction();
    void clearTextField();
    void withdrawButtonUpMove();
    void withdrawButtonDownMove();

private:
    void initWithdrawView();
    std::shared_ptr<VNRechargeCardSource> cardSource_;
    std::shared_ptr<ui::TableView> cardTable_;
    std::shared_ptr<ui::View> buttomView_;
    ui::Rect buttomFrame_;
};

}  // namespace strido
