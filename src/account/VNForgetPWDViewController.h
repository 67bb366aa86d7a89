#pragma once
// The forgotten-password screen ("忘记密码"): an SMS code proves the number,
// a new login password is set, and after the success toast the screen goes
// back to the login screen. Nobody is logged in by it.
#include <memory>

#include "account/VNForgetPWDView.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"

namespace strido {

class VNForgetPWDViewController : public VNViewController,
                                  public forgetPWDViewDelegate,
                                  public VNCustomAlertViewDelegate {
public:
    void viewDidLoad() override;
    void keyboardWillShow(const platform::Notification& note) override;
    void keyboardWillHide(const platform::Notification& note) override;
    void keyBoardPressented(const platform::Notification& note);
    void keyBoardDismissed(const platform::Notification& note);

    VNForgetPWDViewPtr forgetView() const { return forgetView_; }

    void sureCommunitDelegateWithMoudle(const VNForgetPWDMoudle& model) override;
    void sendVirficationWithPhoneNumberandButton(const std::string& phone,
                                                 const std::shared_ptr<ui::Button>& button) override;
    // The success toast has gone: back to the login screen.
    void alertViewDismissAutomaticFinshed() override;

private:
    VNForgetPWDViewPtr forgetView_;
};

}  // namespace strido
