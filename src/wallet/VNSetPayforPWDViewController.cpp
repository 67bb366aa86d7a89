/*
 * Runs the set-pay-password screen. The form's "完成" reports both texts here. They are checked, a
 * fresh key is fetched, the password is encrypted with it, and the model is sent to the service.
 * On success, the user model's easy-password flag is set and saved, and the safety-question screen
 * is pushed. keyRequests_ lets only the newest key reply carry on. The progress indicator covers
 * the key fetch and then the save. The SMS methods pass a code request to the shared account
 * helper, and verifying swaps the SMS view for the password form.
 */
#include "wallet/VNSetPayforPWDViewController.h"

#include "account/AccountTexts.h"
#include "account/SmsCodeRequest.h"
#include "core/service/VNUserService.h"
#include "core/store/VNUserModel.h"
#include "wallet/SecurityRules.h"
#include "wallet/SecurityTexts.h"
#include "wallet/VNBandingService.h"
#include "wallet/VNPayCipher.h"
#include "wallet/VNSetSafetyQuestionViewController.h"

namespace strido {

void VNSetPayforPWDViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(security::kTitleSetPayPassword);
    view()->setBackgroundColor(ui::Color::rgb(14, 14, 14));
    view()->addSubview(setPayforNextView());
    // The model is reset each time the view loads.
    payforModelData_ = VNPayForModel();
}

VNSetPayForPWDViewPtr VNSetPayforPWDViewController::setPayforNextView() {
    if (!setPayforNextView_) {
        setPayforNextView_ = VNSetPayForPWDView::initWithFrame(view()->bounds());
        // The aliasing pointer shares the controller's ownership but points at its delegate base.
        // The view keeps it only weakly.
        setPayforNextView_->setDelegate(
            std::shared_ptr<setPayForPWDViewDelegate>(shared_from_this(), static_cast<setPayForPWDViewDelegate*>(this)));
    }
    return setPayforNextView_;
}

void VNSetPayforPWDViewController::doBack() {
    // popIndex tells the pop helper how far back to go.
    if (auto nav = navigation()) VNPopIndexScreen::popBack(*nav, popIndex);
}

void VNSetPayforPWDViewController::keyboardWillShow(const platform::Notification&) {
    // The fixed kKeyboardHeight is used, and the notification's contents are never read.
    if (setPayforNextView_) setPayforNextView_->keyBoardShowWithHeight(kKeyboardHeight);
}

void VNSetPayforPWDViewController::keyboardWillHide(const platform::Notification&) {
    if (setPayforNextView_) setPayforNextView_->keyBoardHideWithHeight(kKeyboardHeight);
}

void VNSetPayforPWDViewController::setPayForPWDViewWithPWDandConfirPwdSting(const std::string& password,
                                                                           const std::string& confirmation) {
    // The plain password is stored even when the check then fails. keyArrived replaces it with the
    // cipher.
    payforModelData_.passwordString = password;
    if (auto problem = security::setPasswordProblem(password, confirmation)) {
        showToastAlertWithMessage(std::optional<std::string>(*problem));
        return;
    }
    // One indicator while a key is on its way.
    if (!keyRequests_.waiting()) showProgress();
    // Each send fetches its own key; only the newest send's key is used, and
    // for the password of that send.
    const NewestRequest::Ticket send = keyRequests_.replace();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNUserService::getAESKeYCallBack([weak, send, password](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNSetPayforPWDViewController>(weak.lock());
        // take succeeds only for the current ticket. An older reply is dropped and leaves the
        // indicator to the newest one.
        if (!self || !self->keyRequests_.take(send)) return;  // an older send's key
        self->keyArrived(password, response);
    });
}

void VNSetPayforPWDViewController::keyArrived(const std::string& password, const VNResponse& response) {
    // The indicator is hidden before encrypting, so an encryption failure leaves none showing.
    hideProgress();
    auto cipher = security::encryptWithKeyReply(password, response);
    if (!cipher.ok()) {
        showToastAlertWithMessage(std::optional<std::string>(cipher.failureText));
        return;
    }
    // From here on the model holds the cipher only.
    payforModelData_.passwordString = cipher.cipher();
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The model now carries the cipher. The reply comes back through a weak pointer, so a closed
    // screen ignores it.
    VNBandingService::setPayPasswordQuestionsCallback(payforModelData_, [weak](const VNResponse& reply) {
        if (auto self = std::static_pointer_cast<VNSetPayforPWDViewController>(weak.lock())) self->setAnswered(reply);
    });
}

void VNSetPayforPWDViewController::setAnswered(const VNResponse& response) {
    hideProgress();
    if (!response.isSuccess) {
        showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
        return;
    }
    // The flag is set and saved only after the service reports success.
    VNUserModel::shareInstance().setIsEasyPassword(true);
    VNUserModel::saveLoginUserInfo();
    auto questions = std::make_shared<VNSetSafetyQuestionViewController>();
    // The question screen gets a pop index one greater than this screen's.
    questions->setPopIndex(popIndex + 1);
    pushViewControlleranimated(questions, true);
}

void VNSetPayforPWDViewController::sendVirficationWithPhoneNumberandButton(const std::string& phone,
                                                                          const std::shared_ptr<ui::Button>& button) {
    account::requestSmsCode(std::static_pointer_cast<VNViewController>(shared_from_this()), phone,
                            account::kSmsCheckTypeOther, button);
}

void VNSetPayforPWDViewController::modificationCodeWithVerificationandPhoneNumber(const std::string&,
                                                                                 const std::string&) {
    // Neither the code nor the number is kept.
    if (setPayforView_) setPayforView_->removeFromSuperview();
    view()->addSubview(setPayforNextView());
}

}  // namespace strido
