/*
 * Collects the new pay password from a VNSetPayForPWDView, checks the two entries against the
 * reset rules, fetches an encryption key, encrypts the password under it and sends the reset. The
 * success alert's button then records that the password is digits only and unwinds the navigation
 * stack. Each service reply first re-locks a weak reference, so a controller that was closed while
 * a request was out drops the reply.
 */
#include "wallet/VNReSetViewController.h"

#include "core/service/VNPWDManageService.h"
#include "core/service/VNUserService.h"
#include "core/widgets/OKAlert.h"
#include "wallet/SecurityRules.h"
#include "wallet/SecurityTexts.h"
#include "wallet/VNPayCipher.h"

namespace strido {

void VNReSetViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(security::kTitleResetPayPassword);
    setPayforView_ = VNSetPayForPWDView::initWithFrame(view()->bounds());
    // The delegate is an aliasing shared_ptr: it points at this controller's delegate base but
    // shares the controller's ownership, so holding it keeps the whole controller alive.
    setPayforView_->setDelegate(
        std::shared_ptr<setPayForPWDViewDelegate>(shared_from_this(), static_cast<setPayForPWDViewDelegate*>(this)));
    view()->addSubview(setPayforView_);
}

void VNReSetViewController::setPayForPWDViewWithPWDandConfirPwdSting(const std::string& password,
                                                                    const std::string& confirmation) {
    // resetPasswordProblem yields a message when the pair breaks a rule and nothing when it
    // passes; on a message, nothing is fetched or sent.
    if (auto problem = security::resetPasswordProblem(password, confirmation)) {
        showToastAlertWithMessage(std::optional<std::string>(*problem));
        return;
    }
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNUserService::getAESKeYCallBack([weak, password](const VNResponse& keyReply) {
        auto self = std::static_pointer_cast<VNReSetViewController>(weak.lock());
        if (!self) return;
        // The key request's spinner is hidden before encrypting, and a second one covers the reset
        // request itself.
        self->hideProgress();
        auto cipher = security::encryptWithKeyReply(password, keyReply);
        if (!cipher.ok()) {
            self->showToastAlertWithMessage(std::optional<std::string>(cipher.failureText));
            return;
        }
        self->showProgress();
        VNPWDManageService::reSetPayForPWDWithPasswordandTokenCallback(
            cipher.cipher(), std::string(), [weak](const VNResponse& response) {
                auto self = std::static_pointer_cast<VNReSetViewController>(weak.lock());
                if (!self) return;
                self->hideProgress();
                if (!response.isSuccess) {
                    self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
                    return;
                }
                showOKAlert(*self, kTitleWarmTip, security::kReset);
            });
    });
}

void VNReSetViewController::alertViewclickedButtonAtIndex(VNCustomAlertView&, int) {
    // The new password is digits only; kept at once so that it outlives a restart.
    security::keepEasyPassword(true);
    // Back past the questions screen to the screen that opened the recovery.
    auto stack = viewControllers();
    // With a stack [home, opener, questions, reset], size 4 gives stack[1], the opener; a stack
    // shorter than 3 goes to the root instead.
    if (stack.size() >= 3) popToViewControlleranimated(stack[stack.size() - 3].get(), true);
    else popToRootViewControllerAnimated(true);
}

}  // namespace strido
