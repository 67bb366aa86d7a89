/*
 * Hosts the login form full-screen over a background image and drives the login. First comes the
 * login call, then the user-information call, then the lock choice inherited from
 * VNLockChoiceViewController. Both service callbacks hold the controller only weakly and stop if
 * it is gone. The password is cleared each time the screen reappears, and keyboard notices move
 * the form's footer up and down.
 */
#include "account/VNLoginViewController.h"

#include "account/AccountTexts.h"
#include "account/VNForgetPWDViewController.h"
#include "account/VNRejisterViewController.h"
#include "core/service/VNUserService.h"
#include "platform/Device.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/ui/ImageView.h"

namespace strido {

void VNLoginViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(account::kTitleLogin);
    auto v = view();
    // The background takes the controller view's frame, and is added first so the form lies over
    // it.
    auto background = std::make_shared<ui::ImageView>(v->frame());
    background->setImage(ui::Image::named("background"));
    v->addSubview(background);
    const auto& d = platform::Device::current();
    loginView_ = VNLoginView::initWithFrame(ui::Rect::make(0, 0, d.screenWidth, d.screenHeight));
    // Ties the form's weak delegate to this controller's own lifetime.
    loginView_->setDelegate(std::shared_ptr<LoginViewDelegate>(shared_from_this(), static_cast<LoginViewDelegate*>(this)));
    v->addSubview(loginView_);
}

void VNLoginViewController::viewWillAppear(bool animated) {
    VNViewController::viewWillAppear(animated);
    // Back from registration or the forgotten password: an empty password.
    auto field = loginView_->passwordTextFieldView()->myTextField();
    // Clears only when there is text, then refreshes the button, which turns grey and disabled
    // because the password is now empty.
    if (!field->text().empty()) {
        field->setText(std::string());
        loginView_->upwdTextFieldDidChage();
    }
}

void VNLoginViewController::viewWillDisappear(bool animated) {
    VNViewController::viewWillDisappear(animated);
    // Editing ends before the screen leaves, so the keyboard is put away.
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

void VNLoginViewController::keyboardWillShow(const platform::Notification&) {
    if (loginView_) loginView_->loginButtonUpMove();
}

void VNLoginViewController::keyboardWillHide(const platform::Notification&) {
    if (loginView_) loginView_->loginButtonDownMove();
}

void VNLoginViewController::loginActionWithUserModel(const VNUserModel& model) {
    view()->endEditing(true);
    // Progress shows from here; each path through the callbacks below hides it again.
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNUserService::userLoginWithMobileNopasswordcallback(
        model.mobileNo().value_or(""), model.password().value_or(""), [weak](const VNResponse& response) {
            auto self = std::static_pointer_cast<VNLoginViewController>(weak.lock());
            if (!self) return;
            // A failed login hides progress and shows the service's text; the user information is
            // not fetched and no lock is offered.
            if (!response.isSuccess) {
                self->hideProgress();
                self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
                return;
            }
            // Reached only after a successful login.
            VNUserService::getUserInforCallBack([weak](const VNResponse& info) {
                auto self = std::static_pointer_cast<VNLoginViewController>(weak.lock());
                if (!self) return;
                self->hideProgress();
                // Logged in either way: without its profile the user still
                // chooses the lock now, so the app never sits unlocked (the
                // service's text shows over the lock's view).
                self->showLockChoice();
                if (!info.isSuccess) self->showToastAlertWithMessage(std::optional<std::string>(info.responseContent));
            });
        });
}

void VNLoginViewController::registAction() {
    platform::AnalyticsClient::shared().event(account::kEventRegister);
    auto screen = std::make_shared<VNRejisterViewController>();
    screen->setDelegate(std::shared_ptr<rejisterVCDelegate>(shared_from_this(), static_cast<rejisterVCDelegate*>(this)));
    pushViewControlleranimated(screen, true);
}

void VNLoginViewController::forgetPwdAction() {
    platform::AnalyticsClient::shared().event(account::kEventForgetPassword);
    pushViewControlleranimated(std::make_shared<VNForgetPWDViewController>(), true);
}

// Goes back one screen without animation.
void VNLoginViewController::ChangeToUploadHeadVC() { popViewControllerAnimated(false); }

// After the lock choice the login screen pops, animated, to the screen beneath it.
void VNLoginViewController::returnAfterLockChoice() { popViewControllerAnimated(true); }

}  // namespace strido
