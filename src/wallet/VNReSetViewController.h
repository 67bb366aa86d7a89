#pragma once
// The forgotten pay password, second step ("重置支付密码"): a new pay
// password twice, encrypted under a freshly fetched key and sent; after the
// confirmation the user is back on the screen that opened the recovery.
#include <memory>
#include <string>

#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "wallet/VNSetPayForPWDView.h"

namespace strido {

class VNReSetViewController : public VNViewController,
                              public setPayForPWDViewDelegate,
                              public VNCustomAlertViewDelegate {
public:
    void viewDidLoad() override;

    VNSetPayForPWDViewPtr setPayforView() const { return setPayforView_; }
    // The recovery token of the accepted answers (the service does not ask for it back).
    void setToken(const std::string& token) { tradingToken_ = token; }

    void setPayForPWDViewWithPWDandConfirPwdSting(const std::string& password,
                                                 const std::string& confirmation) override;
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;

private:
    VNSetPayForPWDViewPtr setPayforView_;
    std::string tradingToken_;
};

}  // namespace strido
