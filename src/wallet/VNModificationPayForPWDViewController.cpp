/*
 * Runs the pay-password change. The form calls payfoViewNextBTNPressWithData, which checks the new
 * password, fetches a key, encrypts old and new with it and sends them in the form's model.
 * Success stores the easy-password flag and shows an OK alert, whose button pops this screen.
 */
#include "wallet/VNModificationPayForPWDViewController.h"

#include "core/service/VNPWDManageService.h"
#include "core/service/VNUserService.h"
#include "core/widgets/OKAlert.h"
#include "wallet/SecurityRules.h"
#include "wallet/SecurityTexts.h"
#include "wallet/VNPayCipher.h"

namespace strido {

void VNModificationPayForPWDViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(security::kTitleChangePayPassword);
    view()->addSubview(modificationNextView());
}

VNModificationPayforNextViewPtr VNModificationPayForPWDViewController::modificationNextView() {
    // Built on first call with this controller as delegate; shared_from_this needs the controller
    // to be owned by a shared pointer already.
    if (!modificationNextView_) {
        modificationNextView_ = VNModificationPayforNextView::initWithFrame(view()->bounds());
        modificationNextView_->setDelegate(std::shared_ptr<modificationPayViewDelegate>(
            shared_from_this(), static_cast<modificationPayViewDelegate*>(this)));
    }
    return modificationNextView_;
}

void VNModificationPayForPWDViewController::keyboardWillShow(const platform::Notification&) {
    // Keyboard notices that arrive before the form exists are ignored.
    if (modificationNextView_) modificationNextView_->UpView();
}

void VNModificationPayForPWDViewController::keyboardWillHide(const platform::Notification&) {
    if (modificationNextView_) modificationNextView_->DownView();
}

void VNModificationPayForPWDViewController::payfoViewNextBTNPressWithData(const VNPayForCodeModel& data) {
    // An unset field counts as "".
    const std::string oldText = data.oldPwdStr.value_or("");
    const std::string newText = data.pwdString.value_or("");
    // Only the new password is checked; a problem text stops the request before any key is
    // fetched.
    if (auto problem = security::changeScreenProblem(newText)) {
        showToastAlertWithMessage(std::optional<std::string>(*problem));
        return;
    }
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The texts are captured by value, so they survive until the key arrives.
    VNUserService::getAESKeYCallBack([weak, oldText, newText](const VNResponse& keyReply) {
        auto self = std::static_pointer_cast<VNModificationPayForPWDViewController>(weak.lock());
        if (!self) return;
        self->hideProgress();
        // The input order fixes the output order: cipher 0 is the old password and cipher 1 the
        // new one.
        auto ciphers = security::encryptWithKeyReply({oldText, newText}, keyReply);
        if (!ciphers.ok()) {
            self->showToastAlertWithMessage(std::optional<std::string>(ciphers.failureText));
            return;
        }
        // Progress is hidden for the key and shown again for the change request.
        self->showProgress();
        // Only the ciphers go on, and the form's model keeps them, not the typed texts.
        auto& model = self->modificationNextView()->payFordata;
        model.oldPwdStr = ciphers.ciphers[0];
        model.pwdString = ciphers.ciphers[1];
        VNPWDManageService::modifyPayforDatacallback(model, [weak](const VNResponse& response) {
            auto self = std::static_pointer_cast<VNModificationPayForPWDViewController>(weak.lock());
            if (!self) return;
            self->hideProgress();
            if (!response.isSuccess) {
                self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
                return;
            }
            // The new password is digits only; kept at once so that it outlives a restart.
            security::keepEasyPassword(true);
            showOKAlert(*self, kTitleWarmTip, security::kChanged);
        });
    });
}

void VNModificationPayForPWDViewController::alertViewclickedButtonAtIndex(VNCustomAlertView&, int) {
    // Pressing any button of the alert leaves the screen.
    popViewControllerAnimated(true);
}

}  // namespace strido
