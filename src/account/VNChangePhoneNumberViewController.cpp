/*
 * Runs the change-of-number screen: it builds the form view, registers itself as the form's
 * receiver and moves the form on keyboard notices. A code request goes through requestSmsCode with
 * the other-purpose check type. A change goes to the password service; on success the new number
 * is written to the user record and saved, the refresh delegate is told, and an alert with one OK
 * button is shown whose press pops the screen.
 */
#include "account/VNChangePhoneNumberViewController.h"

#include "account/AccountTexts.h"
#include "account/SmsCodeRequest.h"
#include "core/service/VNPWDManageService.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/ShellNotifications.h"

namespace strido {

void VNChangePhoneNumberViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(account::kTitleChangePhone);
    auto v = view();
    changeView_ = VNChangePhoneNumberView::initWithFrame(v->bounds());
    // The aliasing pointer shares the controller's ownership, so the view's weak pointer expires
    // with the controller; shared_from_this needs the controller itself to be owned by a
    // shared_ptr.
    changeView_->setDelegate(
        std::shared_ptr<changePhoneNumberDelegate>(shared_from_this(), static_cast<changePhoneNumberDelegate*>(this)));
    v->addSubview(changeView_);
}

void VNChangePhoneNumberViewController::keyboardWillShow(const platform::Notification&) {
    // Guards against a keyboard notice that arrives before viewDidLoad has created the form.
    if (changeView_) changeView_->upView();
}

void VNChangePhoneNumberViewController::keyboardWillHide(const platform::Notification&) {
    if (changeView_) changeView_->downView();
}

void VNChangePhoneNumberViewController::changeWithNewPhoneNumberandVirifity(const std::string& phone,
                                                                           const std::string& code) {
    // The reply holds only a weak pointer; if the screen is gone when it arrives nothing happens,
    // not even the update to the user record.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNPWDManageService::modifyPhoneNumberandVerfiycationcallback(phone, code, [weak, phone](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNChangePhoneNumberViewController>(weak.lock());
        if (!self) return;
        if (!response.isSuccess) {
            // On failure the server's response text is shown as a toast and the record keeps the
            // old number.
            self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
            return;
        }
        // Kept at once: a crash before the next save must not bring the old number back.
        VNUserModel::shareInstance().setMobileNo(phone);
        VNUserModel::saveLoginUserInfo();
        if (auto d = self->delegate()) d->refreshViewWithPhoneNumber(phone);
        // No cancel title is given, so the alert has only the OK button, and with this screen as
        // its delegate any press pops back.
        auto alert = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
            std::string(kTitleWarmTip), std::string(account::kPhoneChangedDone),
            std::shared_ptr<VNCustomAlertViewDelegate>(self, static_cast<VNCustomAlertViewDelegate*>(self.get())),
            std::nullopt, std::string(kButtonOK));
        alert->showAlertViewOn(self->view());
    });
}

void VNChangePhoneNumberViewController::sendVirficationWithPhoneNumberandButton(const std::string& phone,
                                                                               const std::shared_ptr<ui::Button>& button) {
    // Uses the same check type as the forgotten-password screen.
    account::requestSmsCode(std::static_pointer_cast<VNViewController>(shared_from_this()), phone,
                            account::kSmsCheckTypeOther, button);
}

void VNChangePhoneNumberViewController::alertViewclickedButtonAtIndex(VNCustomAlertView&, int) {
    popViewControllerAnimated(true);
}

}  // namespace strido
