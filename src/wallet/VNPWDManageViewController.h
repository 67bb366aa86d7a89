#pragma once
// The password-management screen ("密码管理"): the app-lock switches
// (fingerprint or gesture, never both), the login password's change and the
// pay password's change, or its first setting when none is set yet.
#include <memory>

#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "wallet/VNPWDManageVIew.h"

namespace strido {

class VNPWDManageViewController : public VNViewController,
                                  public PWDManageViewDelegate,
                                  public VNCustomAlertViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    VNPWDManageVIewPtr pwdManage() const { return pwdManage_; }

    void manageViewHandleWithIndex(int index) override;
    // Asks the service whether a pay password is set and opens the screen that fits.
    void checkSetPayforPwd();
    void handleSwitchOpenChange(int tag) override;
    void handleSwitchCloseChange(int tag) override;
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;

    // Pops without animation, then pushes the security-question screen.
    void changeToSetSafeQuetion();
    // Pops one screen.
    void changeToIDdentificationID();

private:
    void fingerprintAnswered(bool success);
    VNPWDManageVIewPtr pwdManage_;
};

}  // namespace strido
