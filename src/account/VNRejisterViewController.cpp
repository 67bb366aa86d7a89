/*
 * Runs the registration screen. It hosts the form view, checks what the form sends, and calls the
 * registration service. On success it writes the reply into the shared user record and saves it.
 * It then keeps the reply's prize and marks a first login for the stored number when a prize came.
 * Last it shows the lock choice, after which returnAfterLockChoice goes back to the root. Failures
 * show a toast and leave the form up.
 */
#include "account/VNRejisterViewController.h"

#include "account/AccountRules.h"
#include "account/AccountTexts.h"
#include "account/SmsCodeRequest.h"
#include "core/service/ReplyValues.h"
#include "core/service/VNUserService.h"
#include "core/store/VNPublicStorage.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "platform/UserDefaults.h"
#include "platform/kits/AnalyticsClient.h"

namespace strido {

void VNRejisterViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(account::kTitleRegister);
    auto v = view();
    rejisterView_ = VNRejisterView::initWithFrame(v->bounds());
    rejisterView_->setDelegate(
        std::shared_ptr<rejisterViewDelegate>(shared_from_this(), static_cast<rejisterViewDelegate*>(this)));
    v->addSubview(rejisterView_);
}

void VNRejisterViewController::keyboardWillShow(const platform::Notification&) {
    if (rejisterView_) rejisterView_->upView();
}

void VNRejisterViewController::keyboardWillHide(const platform::Notification&) {
    if (rejisterView_) rejisterView_->downView();
}

void VNRejisterViewController::rejisterWithRejisterMoudle(const VNRejisterMoudle& model) {
    // Closes the keyboard first, so the form drops back before any toast or progress appears.
    view()->endEditing(true);
    if (auto problem = account::registrationCheck(model.phone, model.verifyCode, model.password)) {
        showToastAlertWithMessage(std::optional<std::string>(*problem));
        return;
    }
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Copied now because the callback outlives the model reference; an absent phone becomes an
    // empty string.
    const std::string typed = model.phone.value_or("");
    VNUserService::userRegisterWithRegistMoudelcallBack(model, [weak, typed](const VNResponse& response) {
        // A controller that has already gone simply drops the reply.
        if (auto self = std::static_pointer_cast<VNRejisterViewController>(weak.lock())) self->registered(response, typed);
    });
}

void VNRejisterViewController::registered(const VNResponse& response, const std::string& typedPhone) {
    hideProgress();
    if (!response.isSuccess) {
        showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
        return;
    }
    const nlohmann::json& result = response.content();
    using net::member;
    using net::textValue;
    VNUserModel::shareInstance().update([&](VNUserModel::Fields& f) {
        f.isLogined = true;
        f.isNeedUploadSteps = true;
        // A reply without the number keeps the one that was registered.
        f.mobileNo = textValue(member(result, "phone")).value_or(typedPhone);
        f.expireTime = textValue(member(result, "tokenExpireTime"));
        f.token = textValue(member(member(result, "userToken"), "token"));
        f.expAmt = net::floatYuan(member(result, "prizeMoney"));
        // Only a present token replaces the stored one; a missing one leaves it untouched.
        if (response.accessToken) f.accessToken = response.accessToken;
    });
    VNUserModel::saveLoginUserInfo();
    // The service keeps the base information itself; nothing waits for it.
    VNUserService::getUserInforCallBack([](const VNResponse&) {});
    prizeMoney_ = net::floatYuan(member(result, "prizeMoney"));
    // No prize type (or one that is no code) means no prize (and no welcome).
    const auto type = net::codeValue(member(result, "prizeType"));
    // Traced: prizeType 2 gives a prize and prizeType_ 2; -1 gives no prize but prizeType_ -1; a
    // missing or non-code value gives no prize and 0.
    const bool hasPrize = type && *type != -1;
    prizeType_ = type.value_or(0);
    if (hasPrize) {
        auto& defaults = platform::UserDefaults::standard();
        // Keyed by the number now in the record, which is the reply's phone or the typed one.
        defaults.setBool(account::isFirstLoginKey(VNUserModel::shareInstance().mobileNo().value_or("")), true);
        defaults.synchronize();
    }
    // Reached with or without a prize.
    showLockChoice();
}

void VNRejisterViewController::sendVirficationWithPhoneNumberandButton(const std::string& phone,
                                                                      const std::shared_ptr<ui::Button>& button) {
    // The shared SMS helper gets the registration check type and the form's button.
    account::requestSmsCode(std::static_pointer_cast<VNViewController>(shared_from_this()), phone,
                            account::kSmsCheckTypeRegister, button);
}

void VNRejisterViewController::openUserAgreement() {
    platform::AnalyticsClient::shared().event(account::kEventAgreement);
    openHtml5ViewviewTitle(AppSettings::current().appServiceBaseURL + account::kAgreementPath, account::kAgreementTitle);
}

void VNRejisterViewController::returnAfterLockChoice() { popToRootViewControllerAnimated(true); }

}  // namespace strido
