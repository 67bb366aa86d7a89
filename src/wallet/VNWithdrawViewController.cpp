/*
 * Runs the withdrawal screen. On load it asks the account service for the withdraw limit and
 * builds a VNWithdrawView, registering itself as that view's delegate. A confirm tap checks the
 * typed amount against kLeastFen and useWithdrawAmt, then asks for the pay password.
 * inputViewDismissAutomaticFinshed sends the checked amount with the password's cipher text.
 * Success posts a balance refresh and shows an alert; tapping that alert pops to the root. The
 * asynchronous callbacks hold the controller only weakly and do nothing once it is gone.
 */
#include "wallet/VNWithdrawViewController.h"

#include "core/service/ReplyValues.h"
#include "core/service/VNAccountService.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "steps/StepsSetup.h"
#include "wallet/MoneySupport.h"
#include "wallet/MoneyTexts.h"
#include "wallet/VNSafetyViewController.h"

namespace strido {

namespace {
std::shared_ptr<VNWithdrawViewController> lockWithdraw(const std::weak_ptr<ui::ViewController>& weak) {
    return std::static_pointer_cast<VNWithdrawViewController>(weak.lock());
}
}  // namespace

void VNWithdrawViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(money::kMenuOut);
    // The query starts before withdrawView exists. If its reply arrives first, the limits are
    // still stored, only not displayed.
    queryWithdrawLimitAmt();
    const auto& d = platform::Device::current();
    withdrawView = VNWithdrawView::initWithFrame(ui::Rect::make(0, 20, d.screenWidth, d.screenHeight));
    // The aliasing constructor shares the controller's ownership but points at its
    // VNWithdrawDelegate base. The view keeps only a weak_ptr, so it never keeps the controller
    // alive.
    withdrawView->delegate = std::shared_ptr<VNWithdrawDelegate>(
        std::static_pointer_cast<VNWithdrawViewController>(shared_from_this()), static_cast<VNWithdrawDelegate*>(this));
    view()->addSubview(withdrawView);
}

void VNWithdrawViewController::queryWithdrawLimitAmt() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNAccountService::withdrawLimitAmountWithCallback([weak](const VNResponse& reply) {
        auto self = lockWithdraw(weak);
        if (!self) return;
        if (reply.isSuccess) {
            const auto& content = reply.content();
            // An available amount cannot be negative: one that is no such sum is missing.
            auto available = net::yuanFen(net::member(content, "availableAmt"));
            if (!available) {
                self->showToastAlertWithMessage(std::optional<std::string>(net::kServerErrorText));
                return;
            }
            // Stored before the view check, so withdrawClickAction can use the limit even when
            // nothing could be shown.
            self->useWithdrawAmt = available;
            // A missing or unreadable count becomes 0.
            self->remainTimes = static_cast<int>(net::countValue(net::member(content, "remainTimes")).value_or(0));
            if (!self->withdrawView) return;
            self->withdrawView->showAvailable(money::amountText(*available));
            std::string note = money::kWithdrawNote;
            // Only the first "%d" in the note is replaced with the remaining count.
            note.replace(note.find("%d"), 2, std::to_string(self->remainTimes));
            self->withdrawView->buttomLabel->setText(note);
            return;
        }
        money::showLimitsFailure(*self, money::alertDelegate(*self), reply);
    });
}

void VNWithdrawViewController::withdrawClickAction(const std::string& amount) {
    withdrawAmtStr = amount;
    // The three texts are handed to the helper for an amount below kLeastFen (100 fen), unknown
    // limits and an amount above useWithdrawAmt. The callback lets the helper re-query the limits;
    // an empty result stops here.
    const auto fen = money::amountWithinLimits(
        *this, amount, kLeastFen, useWithdrawAmt,
        {money::kWithdrawTooSmall, money::kWithdrawLimitsUnknown, money::kWithdrawTooLarge},
        [this] { queryWithdrawLimitAmt(); });
    if (!fen) return;
    // The checked fen amount is kept, so the later send uses this value rather than re-reading the
    // field.
    sending_ = *fen;
    money::showPayPasswordBox(view(), money::kEnterPayPassword, money::alertDelegate(*this));
}

void VNWithdrawViewController::inputViewDismissAutomaticFinshed(const std::string& cipherText) {
    showProgress();
    // Nothing is sent twice: the button waits for the reply.
    withdrawView->withdrawButton->setEnabled(false);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNAccountService::withdrawWithAmountpwdcallback(money::amountText(sending_), cipherText, [weak](const VNResponse& reply) {
        auto self = lockWithdraw(weak);
        if (!self) return;
        self->hideProgress();
        self->withdrawView->withdrawButton->setEnabled(true);
        if (reply.isSuccess) {
            // Posting the notice lets other screens reload the balance.
            platform::NotificationCenter::defaultCenter().post(kNotificationRefreshBalanceAmt);
            // The message shows the amount as it was typed, not the formatted fen value that was
            // sent.
            money::showAlert(self->view(), std::string(money::kWithdrawDoneTitle),
                             money::fill(money::kWithdrawDoneMessage, self->withdrawAmtStr), money::alertDelegate(*self),
                             std::nullopt, std::string(kButtonOK), 0);
            return;
        }
        money::showSendFailure(*self, money::alertDelegate(*self), reply);
    });
}

void VNWithdrawViewController::alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) {
    // Shared alerts are answered first. Any other alert tap, including the one on the success
    // alert, leaves the withdrawal flow for the root screen.
    if (money::answerSharedAlert(std::static_pointer_cast<VNViewController>(shared_from_this()), alertView.tag(),
                                 buttonIndex))
        return;
    popToRootViewControllerAnimated(true);
}

void VNWithdrawViewController::txSafetyClickAction() {
    checkLoginPushanimated(std::make_shared<VNSafetyViewController>(), true);
}

}  // namespace strido
