#pragma once
// The login screen: the form, the login with the base information that
// follows it, then the choice of an application lock before the login is
// announced and the screen goes. Registration and the forgotten password
// are reached from here.
#include <memory>

#include "account/VNLockChoiceViewController.h"
#include "account/VNLoginView.h"
#include "account/VNRejisterViewController.h"

namespace strido {

class VNLoginViewController : public VNLockChoiceViewController,
                              public LoginViewDelegate,
                              public rejisterVCDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void keyboardWillShow(const platform::Notification& note) override;
    void keyboardWillHide(const platform::Notification& note) override;

    VNLoginViewPtr loginView() const { return loginView_; }

    // ---- the form's delegate --------------------------------------------
    void loginActionWithUserModel(const VNUserModel& model) override;
    void registAction() override;
    void forgetPwdAction() override;

    void ChangeToUploadHeadVC() override;

protected:
    void returnAfterLockChoice() override;

private:
    VNLoginViewPtr loginView_;
};

}  // namespace strido
