#pragma once
// The change-of-login-password screen ("修改登录密码"): the checks, the call
// with both passwords, and an alert before the screen closes. The login and
// the app lock stay as they are.
#include <memory>

#include "account/VNModificationLoginCodeNextView.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"

namespace strido {

class VNModificationLoginCodeViewController : public VNViewController,
                                              public ModificationLoginCodeNextdelegate,
                                              public VNCustomAlertViewDelegate {
public:
    void viewDidLoad() override;
    void keyboardWillShow(const platform::Notification& note) override;
    void keyboardWillHide(const platform::Notification& note) override;

    VNModificationLoginCodeNextViewPtr nextView() const { return nextView_; }

    void communitWithData(const VNPWDManageMoudel& model) override;
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;

private:
    VNModificationLoginCodeNextViewPtr nextView_;
};

}  // namespace strido
