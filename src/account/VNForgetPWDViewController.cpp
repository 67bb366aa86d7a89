/*
 * Runs the forgotten-password screen: it builds the form, acts as its receiver and moves it on
 * keyboard notices. A reset copies the form's model, Base64-encodes the password in the copy and
 * sends it to the password service, with a progress indicator until the reply. On failure the
 * server's text is shown; on success a toast appears and its automatic dismissal pops the screen.
 * Code requests go through requestSmsCode with the other-purpose check type.
 */
#include "account/VNForgetPWDViewController.h"

#include "account/AccountTexts.h"
#include "account/SmsCodeRequest.h"
#include "core/service/VNPWDManageService.h"
#include "core/service/VNUserService.h"
#include "core/store/VNPublicStorage.h"
#include "core/util/StringUtils.h"

namespace strido {

void VNForgetPWDViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(account::kTitleForgetPassword);
    auto v = view();
    // Sized from the view's frame, where the change-of-number screen uses bounds.
    forgetView_ = VNForgetPWDView::initWithFrame(v->frame());
    forgetView_->setDelegate(
        std::shared_ptr<forgetPWDViewDelegate>(shared_from_this(), static_cast<forgetPWDViewDelegate*>(this)));
    v->addSubview(forgetView_);
}

// The keyboard notices the base screen observes for the screen's whole life.
void VNForgetPWDViewController::keyboardWillShow(const platform::Notification& note) { keyBoardPressented(note); }
void VNForgetPWDViewController::keyboardWillHide(const platform::Notification& note) { keyBoardDismissed(note); }

void VNForgetPWDViewController::keyBoardPressented(const platform::Notification&) {
    // The null check covers a keyboard notice that comes before viewDidLoad.
    if (forgetView_) forgetView_->upView();
}

void VNForgetPWDViewController::keyBoardDismissed(const platform::Notification&) {
    if (forgetView_) forgetView_->downView();
}

void VNForgetPWDViewController::sureCommunitDelegateWithMoudle(const VNForgetPWDMoudle& model) {
    // Base64 is only how the password travels; the form keeps the typed text.
    VNForgetPWDMoudle request = model;
    request.PWDStr = StringUtils::base64FromString(model.PWDStr);
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The reply captures only a weak pointer, so a screen closed before it arrives is not kept
    // alive and nothing further happens.
    VNPWDManageService::resetPWDWithDatacallback(request, [weak](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNForgetPWDViewController>(weak.lock());
        if (!self) return;
        // The progress indicator comes down before either outcome, failure or success.
        self->hideProgress();
        if (!response.isSuccess) {
            self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
            return;
        }
        // Built with this screen as delegate, so the toast's automatic dismissal reaches
        // alertViewDismissAutomaticFinshed.
        auto toast = VNCustomAlertView::initWithToastMessagedelegate(
            std::string(account::kPasswordResetDone),
            std::shared_ptr<VNCustomAlertViewDelegate>(self, static_cast<VNCustomAlertViewDelegate*>(self.get())));
        toast->showAlertViewOn(self->view());
    });
}

void VNForgetPWDViewController::sendVirficationWithPhoneNumberandButton(const std::string& phone,
                                                                       const std::shared_ptr<ui::Button>& button) {
    account::requestSmsCode(std::static_pointer_cast<VNViewController>(shared_from_this()), phone,
                            account::kSmsCheckTypeOther, button);
}

void VNForgetPWDViewController::alertViewDismissAutomaticFinshed() { popViewControllerAnimated(true); }

}  // namespace strido
