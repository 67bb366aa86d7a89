/*
 * Runs unbinding as a chain of confirmations and service calls: a warning alert, a balance check,
 * the pay-password box, a password check and finally the unbind request. After that, the stored
 * card fields are cleared and saved, the pusher is told, and a done alert offers the identity
 * screen or going back. busy_ and the disabled button keep only one run going at a time; each
 * failure clears both and shows why it stopped.
 */
#include "wallet/VNUnbandingBankCardViewController.h"

#include "core/service/ReplyValues.h"
#include "core/service/VNAccountService.h"
#include "core/service/VNPWDManageService.h"
#include "core/store/VNUserModel.h"
#include "core/util/StringUtils.h"
#include "wallet/MoneySupport.h"
#include "wallet/MoneyTexts.h"
#include "wallet/VNBillService.h"
#include "wallet/VNIdentificationIDViewController.h"

namespace strido {

namespace {
// Assumes the weak pointer was taken from this controller type.
std::shared_ptr<VNUnbandingBankCardViewController> lockUnbinding(const std::weak_ptr<ui::ViewController>& weak) {
    return std::static_pointer_cast<VNUnbandingBankCardViewController>(weak.lock());
}
}  // namespace

void VNUnbandingBankCardViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(money::kTitleUnbinding);
    initUnbandingCardView();
}

void VNUnbandingBankCardViewController::initUnbandingCardView() {
    if (unbandingCardView) return;
    unbandingCardView = VNUnbandingBankCardView::initWithFrame(view()->bounds());
    unbandingCardView->unbandingCardDelegate = std::shared_ptr<unBandingCardViewProtocol>(
        std::static_pointer_cast<VNUnbandingBankCardViewController>(shared_from_this()),
        static_cast<unBandingCardViewProtocol*>(this));
    view()->addSubview(unbandingCardView);
}

void VNUnbandingBankCardViewController::unBanCardButtonPressDwon() {
    // A tap while a run is going is ignored.
    if (busy_) return;
    money::showAlert(view(), std::string(money::kWarningTitle), std::string(money::kWarningMessage),
                     money::alertDelegate(*this), std::string(security::kButtonCancel), std::string(kButtonOK), kTagWarning);
}

void VNUnbandingBankCardViewController::judgeBanlanceMoney() {
    busy_ = true;
    unbandingCardView->unbandingButton->setEnabled(false);
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The reply is dropped if the page is already gone.
    VNBillService::getAccountTotalAmtWithCallback([weak](const VNResponse& reply) {
        auto self = lockUnbinding(weak);
        if (!self) return;
        self->hideAllProgress();
        // Every stop re-enables the button and clears busy_ before showing its text.
        auto stop = [&](const std::string& text) {
            self->busy_ = false;
            self->unbandingCardView->unbandingButton->setEnabled(true);
            self->showToastAlertWithMessage(std::optional<std::string>(text));
        };
        if (!reply.isSuccess) return stop(reply.responseContent);
        // A balance that is not there (or no sum a balance can be) is not a small one.
        const auto& balance = net::member(reply.content(), "balance");
        auto above = net::yuanFen(balance) ? money::replyAbove(balance, kMostBalanceFen) : std::nullopt;
        if (!above) return stop(net::kServerErrorText);
        // Above the 100-fen limit the run stops with the too-high message; otherwise the button is
        // freed while the pay-password box is up.
        if (*above) return stop(money::kBalanceTooHigh);
        self->busy_ = false;
        self->unbandingCardView->unbandingButton->setEnabled(true);
        money::showPayPasswordBox(self->view(), money::kVerifyPayPassword, money::alertDelegate(*self));
    });
}

// Reached from the password box with the entered password already turned into cipher text; the
// button stays disabled until both the check and the unbind request have answered.
void VNUnbandingBankCardViewController::inputViewDismissAutomaticFinshed(const std::string& cipherText) {
    busy_ = true;
    unbandingCardView->unbandingButton->setEnabled(false);
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNPWDManageService::checkPayfoPWDCallback(cipherText, [weak](const VNResponse& reply) {
        auto self = lockUnbinding(weak);
        if (!self) return;
        self->hideProgress();
        if (reply.isSuccess) {
            // On success busy_ stays set, so the unbind request runs with the button still
            // disabled.
            self->unbandingCard();
            return;
        }
        self->busy_ = false;
        self->unbandingCardView->unbandingButton->setEnabled(true);
        self->showToastAlertWithMessage(std::optional<std::string>(reply.responseContent));
    });
}

void VNUnbandingBankCardViewController::unbandingCard() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNAccountService::unbindBankCardCallback([weak](const VNResponse& reply) {
        auto self = lockUnbinding(weak);
        if (!self) return;
        self->hideProgress();
        self->busy_ = false;
        self->unbandingCardView->unbandingButton->setEnabled(true);
        if (!reply.isSuccess) {
            money::showAlert(self->view(), std::string(money::kUnbindFailedTitle), reply.responseContent,
                             money::alertDelegate(*self), std::nullopt, std::string(kButtonOK), kTagRefused);
            return;
        }
        auto& record = VNUserModel::shareInstance();
        // The card fields are reset and the record is saved before the pusher is told, so its
        // refresh reads the cleared values.
        record.setBankVerfiy(-1);
        record.setBankNo(std::string());
        record.setBankName(std::string());
        record.setIssueBank(-1);
        VNUserModel::saveLoginUserInfo();
        if (auto d = self->unbandingCardDelegate.lock()) d->refreshCardInformation();
        money::showAlert(self->view(), std::string(money::kUnbindDoneTitle), std::string(money::kUnbindDoneMessage),
                         money::alertDelegate(*self), std::string(security::kButtonCancel), std::string(kButtonOK),
                         kTagUnbound);
    });
}

void VNUnbandingBankCardViewController::alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) {
    switch (alertView.tag()) {
        // Button index 1 on the warning starts the balance check; any other index leaves the page
        // as it is.
        case kTagWarning:
            if (buttonIndex == 1) judgeBanlanceMoney();
            return;
        case kTagUnbound:
            // After unbinding, index 1 opens identity verification with pop index 1 and any other
            // index pops this page; the refused alert's tag falls to the default case and does
            // nothing.
            if (buttonIndex == 1) {
                auto identity = std::make_shared<VNIdentificationIDViewController>();
                identity->popIndex = 1;
                pushViewControlleranimated(identity, true);
            } else {
                popViewControllerAnimated(true);
            }
            return;
        default: return;
    }
}

}  // namespace strido
