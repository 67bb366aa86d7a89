/*
 * Runs the recharge flow. It reads the limits (a maximum, a minimum and a token) into its fields
 * and the form, checks a tapped amount against the maximum, asks for the pay password, and sends
 * the amount, the password cipher and the token. A success posts balance and menu refresh
 * notifications and shows an alert. That alert's button either plays the gold-coin animation,
 * whose end shows the reward alert, or returns to the root. Alert taps go first to the shared
 * money handler and then by tag. Every service callback holds the controller weakly.
 */
#include "wallet/VNRechargeViewController.h"

#include "core/service/ReplyValues.h"
#include "core/service/VNAccountService.h"
#include "core/service/VNBaseHandle.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "steps/StepsSetup.h"
#include "wallet/MoneySupport.h"
#include "wallet/MoneyTexts.h"
#include "wallet/VNSafetyViewController.h"

namespace strido {

namespace {
// Recovers the concrete controller from a weak reference; empty once the controller is gone.
std::shared_ptr<VNRechargeViewController> lockRecharge(const std::weak_ptr<ui::ViewController>& weak) {
    return std::static_pointer_cast<VNRechargeViewController>(weak.lock());
}
}  // namespace

void VNRechargeViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(money::kMenuIn);
    // The limits are asked for before the form exists; their reply fills it.
    queryMaxAndMinRechargeAmt();
    const auto& d = platform::Device::current();
    rechargeView = VNRechargeView::initWithFrame(ui::Rect::make(0, 20, d.screenWidth, d.screenHeight));
    // Aliasing shared_ptr: it points at the delegate base and shares the controller's ownership.
    rechargeView->delegate = std::shared_ptr<VNRechargeDelegate>(
        std::static_pointer_cast<VNRechargeViewController>(shared_from_this()), static_cast<VNRechargeDelegate*>(this));
    view()->addSubview(rechargeView);
}

void VNRechargeViewController::queryMaxAndMinRechargeAmt() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNAccountService::rechargeLimitWithCallback([weak](const VNResponse& reply) {
        auto self = lockRecharge(weak);
        if (!self) return;
        if (reply.isSuccess) {
            const auto& content = reply.content();
            // Limits are sums that cannot be negative: one that is no such sum is missing.
            auto max = net::yuanFen(net::member(content, "maxAmt"));
            if (!max) {
                // Limits that cannot be read are no limits: every amount waits for them.
                self->showToastAlertWithMessage(std::optional<std::string>(net::kServerErrorText));
                return;
            }
            // Only a readable maximum stores anything; without one, minAmt and token keep their
            // earlier values.
            self->maxAmt = max;
            // A missing or unreadable minimum stays empty, and then the placeholder is simply not
            // set.
            self->minAmt = net::yuanFen(net::member(content, "minAmt"));
            auto t = content.find("token");
            // A token that is absent or not text becomes an empty string.
            self->token = (t != content.end() && t->is_string()) ? t->get<std::string>() : std::string();
            if (!self->rechargeView) return;
            self->rechargeView->remindLabel->setText(money::fill(money::kRechargeLimitLine, money::amountText(*max)));
            if (self->minAmt) {
                const std::string placeholder = money::fill(money::kRechargePlaceholder, money::amountText(*self->minAmt));
                auto& field = *self->rechargeView->rechargeAmtTextField;
                field.setPlaceholder(placeholder);
                field.setAttributedPlaceholder(ui::AttributedString(placeholder, ui::Font::systemFont(13), ui::Color::gray()));
            }
            return;
        }
        // Failed replies are handled by the shared money helper, using this controller as the
        // alert delegate.
        money::showLimitsFailure(*self, money::alertDelegate(*self), reply);
    });
}

void VNRechargeViewController::rechargeClickActionWithAmount(const std::string& amount) {
    rechargeAmt = amount;
    // The bounds given are 1 and maxAmt; minAmt only feeds the placeholder. The closure lets the
    // check ask for the limits again.
    const auto fen = money::amountWithinLimits(
        *this, amount, 1, maxAmt, {money::kRechargeTooSmall, money::kRechargeLimitsUnknown, money::kRechargeTooLarge},
        [this] { queryMaxAndMinRechargeAmt(); });
    if (!fen) return;
    // sending_ keeps the checked amount in fen, so the request carries amountText(sending_), while
    // the success message repeats rechargeAmt as typed.
    sending_ = *fen;
    money::showPayPasswordBox(view(), money::kEnterPayPassword, money::alertDelegate(*this));
}

void VNRechargeViewController::inputViewDismissAutomaticFinshed(const std::string& cipherText) {
    showProgress();
    // The button stays disabled until the reply arrives, so a second tap cannot send a second
    // recharge meanwhile.
    rechargeView->rechargeButton->setEnabled(false);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNAccountService::rechargeWithAmountpwdtokencallback(
        money::amountText(sending_), cipherText, token, [weak](const VNResponse& reply) {
            auto self = lockRecharge(weak);
            if (!self) return;
            self->hideProgress();
            self->rechargeView->rechargeButton->setEnabled(true);
            if (reply.isSuccess) {
                auto& centre = platform::NotificationCenter::defaultCenter();
                centre.post(kNotificationRefreshBalanceAmt);
                centre.post(VNAccountService::kNotificationRefreshLeftMenu);
                money::showAlert(self->view(), std::string(money::kRechargeDoneTitle),
                                 money::fill(money::kRechargeDoneMessage, self->rechargeAmt),
                                 money::alertDelegate(*self), std::nullopt, std::string(kButtonOK), kTagSucceeded);
                // The prize is stored after the alert is shown but before its button can be
                // tapped, so the tap handler sees this recharge's prize.
                self->prize_ = money::prizeOf(reply.content());
                self->prizeMoney = money::prizeTypeOf(reply.content());
                return;
            }
            money::showSendFailure(*self, money::alertDelegate(*self), reply);
        });
}

void VNRechargeViewController::alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) {
    // answerSharedAlert returns true when it handled the tag; only then does this handler stop
    // here.
    if (money::answerSharedAlert(std::static_pointer_cast<VNViewController>(shared_from_this()), alertView.tag(),
                                 buttonIndex))
        return;
    if (alertView.tag() == kTagSucceeded) {
        rechargeView->clearTextField();
        // prizeMoney -1 marks a recharge with no prize. Any other value plays the coins, and the
        // kTagReward alert shown afterwards falls through to the root.
        if (prizeMoney != -1) goldCoinView()->goldCoinAnimationStart();
        else popToRootViewControllerAnimated(true);
        return;
    }
    popToRootViewControllerAnimated(true);
}

std::shared_ptr<GoldCoinAnimationView> VNRechargeViewController::goldCoinView() {
    if (!goldCoinView_) {
        // The bag goes on the navigation controller's view when there is one, so it covers the
        // navigation bar too; otherwise it goes on this view.
        auto nav = navigation();
        std::shared_ptr<GoldCoinAnimationDelegate> delegate(std::static_pointer_cast<VNRechargeViewController>(shared_from_this()),
                                                            static_cast<GoldCoinAnimationDelegate*>(this));
        goldCoinView_ = money::addRewardBag(nav ? nav->view() : view(), delegate);
    }
    return goldCoinView_;
}

void VNRechargeViewController::goldCoinAnimationStoped() {
    if (goldCoinView_) goldCoinView_->removeFromSuperview();
    // Reset after removal, so a later prize builds a fresh bag.
    goldCoinView_.reset();
    auto nav = navigation();
    money::showAlert(nav ? nav->view() : view(), std::nullopt,
                     money::fill(money::kRewardNotice, money::shortYuan(prize_.value_or(0))),
                     money::alertDelegate(*this), std::nullopt, std::string(kButtonOK), kTagReward);
}

void VNRechargeViewController::safetyClickAction() {
    checkLoginPushanimated(std::make_shared<VNSafetyViewController>(), true);
}

void VNRechargeViewController::payAgreementClickAction() {
    std::string base = VNHttpsHandle::newInstance().baseURL();
    while (!base.empty() && base.back() == '/') base.pop_back();
    openHtml5ViewviewTitle(base + money::kAgreementPath, money::kAgreementTitle);
}

// Back goes straight to the root rather than one screen up.
void VNRechargeViewController::doBack() { popToRootViewControllerAnimated(true); }

}  // namespace strido
