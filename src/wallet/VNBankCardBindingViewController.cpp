/*
 * Drives the card-binding screen: it builds the binding form view and acts as the form's delegate
 * for the SMS-code and bind requests. Both requests fill in the holder fields through
 * completeModel, disable their button and show progress until the reply comes. Each reply reaches
 * the controller only through a weak pointer, so a screen that has closed drops it. A successful
 * binding writes the card into the shared user record, saves it, posts the balance-refresh
 * notification and shows an alert. That alert's button either pushes the recharge screen at once
 * (prizeMoney -1) or plays the gold-coin animation, whose end pushes it instead.
 */
#include "wallet/VNBankCardBindingViewController.h"

#include "core/service/ReplyValues.h"
#include "core/service/VNAccountService.h"
#include "core/store/VNPublicStorage.h"
#include "core/store/VNUserModel.h"
#include "platform/NotificationCenter.h"
#include "steps/StepsSetup.h"
#include "wallet/MoneyRules.h"
#include "wallet/MoneySupport.h"
#include "wallet/MoneyTexts.h"
#include "wallet/VNRechargeViewController.h"
#include "wallet/VNSafetyViewController.h"

namespace strido {

namespace {
// The static cast assumes the weak pointer came from this controller; the result is empty once the
// screen is gone.
std::shared_ptr<VNBankCardBindingViewController> lockBinding(const std::weak_ptr<ui::ViewController>& weak) {
    return std::static_pointer_cast<VNBankCardBindingViewController>(weak.lock());
}

// Gives a member as text: a string as it is, any other non-null value as its JSON text (6222
// becomes "6222", true becomes "true"). Content that is not an object, or a missing or null
// member, gives nothing.
std::optional<std::string> textIn(const nlohmann::json& content, const char* key) {
    if (!content.is_object()) return std::nullopt;
    auto it = content.find(key);
    if (it == content.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

}  // namespace

void VNBankCardBindingViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(money::kTitleCardBinding);
    bankView = VNBankCardBindingView::initWithFrame(view()->bounds());
    // The aliasing constructor shares the controller's ownership while pointing at its delegate
    // base. shared_from_this needs the controller to be owned by a shared_ptr already when
    // viewDidLoad runs.
    bankView->delegate = std::shared_ptr<bankCardBindingDelegate>(
        std::static_pointer_cast<VNBankCardBindingViewController>(shared_from_this()),
        static_cast<bankCardBindingDelegate*>(this));
    view()->addSubview(bankView);
}

void VNBankCardBindingViewController::completeModel(VNBankCardBindingModel& model) const {
    // The branch is picked by a static query on the form view, not by anything in the model.
    if (VNBankCardBindingView::asksForCardNumber()) {
        // A fresh binding: the holder is the one the identity step checked.
        model.userName = userName;
        model.idNo = idNo;
    } else {
        // A card on file: the form's first field is the holder's legal name.
        model.userName = model.bankNumberString;
    }
}

// The model is taken by value, so completeModel fills in a copy and the caller's model is left as
// it was.
void VNBankCardBindingViewController::sendVirficationWithModelandButton(VNBankCardBindingModel model,
                                                                        const std::shared_ptr<ui::Button>& button) {
    showProgress();
    completeModel(model);
    // A second tap cannot send another code request while this one is out.
    button->setEnabled(false);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The button is held weakly, so a reply arriving after the button is gone only skips the
    // button steps.
    std::weak_ptr<ui::Button> weakButton = button;
    VNAccountService::sendSmsCodeWithModelcallback(model, [weak, weakButton](const VNResponse& reply) {
        auto self = lockBinding(weak);
        if (!self) return;
        self->hideProgress();
        auto b = weakButton.lock();
        // The button is enabled again before the success path hands it to the public storage, on
        // both outcomes.
        if (b) b->setEnabled(true);
        if (reply.isSuccess) {
            if (b) VNPublicStorage::newInstance().manageVerificationButton(b);
            self->showToastAlertWithMessage(std::optional<std::string>(money::kSmsSent));
            return;
        }
        // On failure the server's own text is what the user sees.
        self->showToastAlertWithMessage(std::optional<std::string>(reply.responseContent));
    });
}

void VNBankCardBindingViewController::communitWithData(VNBankCardBindingModel model) {
    showProgress();
    completeModel(model);
    // One binding at a time: the button waits for the reply.
    bankView->commitButton->setEnabled(false);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The model is captured by value, so the name stored on success is the one completeModel
    // filled in for this request.
    VNAccountService::bindBankCardcallback(model, [weak, model](const VNResponse& reply) {
        auto self = lockBinding(weak);
        if (!self) return;
        self->hideProgress();
        self->bankView->commitButton->setEnabled(true);
        if (!reply.isSuccess) {
            // A failed binding clears the SMS code, so the next attempt needs the code typed
            // again.
            self->bankView->clearSmsCodeTextField();
            self->showToastAlertWithMessage(std::optional<std::string>(reply.responseContent));
            return;
        }
        const auto& content = reply.content();
        auto& record = VNUserModel::shareInstance();
        record.setUserName(model.userName);
        // Each missing or null member stores an empty value; numeric members are stored as their
        // JSON text.
        record.setBankNo(textIn(content, "cardNo"));
        record.setIdNo(textIn(content, "idNo"));
        record.setBankName(textIn(content, "bankName"));
        // The issuing bank's number names the card's badge; one that is no
        // count is missing, as a card without a badge.
        record.setIssueBank(
            static_cast<std::int32_t>(net::countValue(net::member(content, "issueBank")).value_or(-1)));
        // Marks the record's card as verified; only a successful reply reaches this line.
        record.setBankVerfiy(1);
        // alertViewclickedButtonAtIndex reads this value; -1 skips the coins and goes straight to
        // recharge.
        self->prizeMoney = money::prizeTypeOf(content);
        // Saved only after every setter has run, so the stored record holds the whole card.
        VNUserModel::saveLoginUserInfo();
        platform::NotificationCenter::defaultCenter().post(kNotificationRefreshBalanceAmt);
        // The controller is the alert's delegate, so the OK button lands in
        // alertViewclickedButtonAtIndex.
        money::showAlert(self->view(), std::string(kTitleWarmTip), std::string(money::kBindingDone),
                         money::alertDelegate(*self), std::nullopt, std::string(kButtonOK), 0);
    });
}

void VNBankCardBindingViewController::alertViewclickedButtonAtIndex(VNCustomAlertView&, int) {
    // With a prize, the recharge push waits for goldCoinAnimationStoped instead of happening here.
    if (prizeMoney == -1) {
        checkLoginPushanimated(std::make_shared<VNRechargeViewController>(), true);
        return;
    }
    goldCoinView()->goldCoinAnimationStart();
}

// Built on first use. It sits over the navigation controller's view when there is one, otherwise
// over this screen's view. Its delegate is an aliasing pointer into this controller.
std::shared_ptr<GoldCoinAnimationView> VNBankCardBindingViewController::goldCoinView() {
    if (!goldCoinView_) {
        auto nav = navigation();
        std::shared_ptr<GoldCoinAnimationDelegate> delegate(
            std::static_pointer_cast<VNBankCardBindingViewController>(shared_from_this()),
            static_cast<GoldCoinAnimationDelegate*>(this));
        goldCoinView_ = money::addRewardBag(nav ? nav->view() : view(), delegate);
    }
    return goldCoinView_;
}

void VNBankCardBindingViewController::goldCoinAnimationStoped() {
    // Removing and resetting the view lets a later goldCoinView call build a new one, and makes
    // hasGoldCoinView false.
    if (goldCoinView_) goldCoinView_->removeFromSuperview();
    goldCoinView_.reset();
    checkLoginPushanimated(std::make_shared<VNRechargeViewController>(), true);
}

void VNBankCardBindingViewController::securyBtnClick() {
    checkLoginPushanimated(std::make_shared<VNSafetyViewController>(), true);
}

void VNBankCardBindingViewController::doBack() {
    // popIndex decides how far back the pop goes; without a navigation controller nothing happens.
    if (auto nav = navigation()) VNPopIndexScreen::popBack(*nav, popIndex);
}

}  // namespace strido
