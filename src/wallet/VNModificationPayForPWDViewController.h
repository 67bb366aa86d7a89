#pragma once
// The change of the pay password ("修改支付密码"): the old and the new
// password leave the device encrypted under one freshly fetched key.
#include <memory>

#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "wallet/VNModificationPayforNextView.h"

namespace strido {

class VNModificationPayForPWDViewController : public VNViewController,
                                              public modificationPayViewDelegate,
                                              public VNCustomAlertViewDelegate {
public:
    void viewDidLoad() override;
    void keyboardWillShow(const platform::Notification& note) override;
    void keyboardWillHide(const platform::Notification& note) override;

    // The form, made on first use.
    VNModificationPayforNextViewPtr modificationNextView();

    void payfoViewNextBTNPressWithData(const VNPayForCodeModel& data) override;
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;

private:
    VNModificationPayforNextViewPtr modificationNextView_;
};

}  // namespace strido
