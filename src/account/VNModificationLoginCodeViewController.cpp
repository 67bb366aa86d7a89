/*
 * Runs the change-login-password screen. It builds the form view and moves it with the keyboard.
 * It checks the three passwords the form passes back, then sends the old and new ones
 * Base64-encoded to the password service. A failed check or a failed reply shows a toast and
 * leaves the form as it was. The alert's button pops the screen.
 */
#include "account/VNModificationLoginCodeViewController.h"

#include "account/AccountRules.h"
#include "account/AccountTexts.h"
#include "core/service/VNPWDManageService.h"
#include "core/util/StringUtils.h"
#include "core/widgets/OKAlert.h"
#include "core/widgets/ShellNotifications.h"

namespace strido {

void VNModificationLoginCodeViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(account::kTitleChangeLoginPassword);
    auto v = view();
    v->setBackgroundColor(ui::Color::white(14 / 255.0, 1));
    nextView_ = VNModificationLoginCodeNextView::initWithFrame(v->bounds());
    // The aliasing shared_ptr shares the controller's ownership but points at its delegate base,
    // so the view's weak reference expires together with the controller.
    nextView_->setDelegate(std::shared_ptr<ModificationLoginCodeNextdelegate>(
        shared_from_this(), static_cast<ModificationLoginCodeNextdelegate*>(this)));
    v->addSubview(nextView_);
}

void VNModificationLoginCodeViewController::keyboardWillShow(const platform::Notification&) {
    if (nextView_) nextView_->UpView();
}

void VNModificationLoginCodeViewController::keyboardWillHide(const platform::Notification&) {
    if (nextView_) nextView_->DownView();
}

void VNModificationLoginCodeViewController::communitWithData(const VNPWDManageMoudel& model) {
    // The check yields a message only when something is wrong; an empty optional lets the request
    // go ahead.
    if (auto problem = account::loginPasswordChangeCheck(model.oldPwd, model.theNewPwd, model.confirmPwd)) {
        showToastAlertWithMessage(std::optional<std::string>(*problem));
        return;
    }
    // Base64 is only how the passwords travel; the form keeps what was typed.
    VNPWDManageMoudel request = model;
    request.oldPwd = StringUtils::base64FromString(model.oldPwd);
    // confirmPwd stays as typed in the copy; only the old and new passwords are encoded.
    request.theNewPwd = StringUtils::base64FromString(model.theNewPwd);
    showProgress();
    // The reply can arrive after the screen has closed; the weak pointer lets the callback drop it
    // instead of touching a destroyed controller.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNPWDManageService::modifyLoginCodecallback(request, [weak](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNModificationLoginCodeViewController>(weak.lock());
        if (!self) return;
        self->hideProgress();
        if (!response.isSuccess) {
            self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
            return;
        }
        showOKAlert(*self, kTitleWarmTip, account::kLoginPasswordChangedDone);
    });
}

// Every button index is treated the same: the screen pops.
void VNModificationLoginCodeViewController::alertViewclickedButtonAtIndex(VNCustomAlertView&, int) {
    popViewControllerAnimated(true);
}

}  // namespace strido
