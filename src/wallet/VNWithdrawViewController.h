#pragma once
// Withdrawal ("转出"): money from the account back to the bound card. The
// amount that may be withdrawn comes first; an amount within it and the pay
// password send the withdrawal.
#include <memory>
#include <optional>
#include <string>

#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "wallet/MoneyRules.h"
#include "wallet/VNWithdrawView.h"

namespace strido {

class VNWithdrawViewController : public VNViewController,
                                 public VNWithdrawDelegate,
                                 public VNCustomAlertViewDelegate {
public:
    static constexpr money::Fen kLeastFen = 100;

    void viewDidLoad() override;

    std::shared_ptr<VNWithdrawView> withdrawView;
    std::string withdrawAmtStr;  // the amount as typed, shown in the success message
    // What may be withdrawn, in fen; nothing until the limits are read.
    std::optional<money::Fen> useWithdrawAmt;
    int remainTimes = 0;

    void queryWithdrawLimitAmt();
    void withdrawClickAction(const std::string& amount) override;
    void txSafetyClickAction() override;
    void inputViewDismissAutomaticFinshed(const std::string& cipherText) override;
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;

private:
    money::Fen sending_ = 0;
};

}  // namespace strido
