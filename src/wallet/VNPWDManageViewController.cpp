/*
 * Hosts the password-management view and acts as its delegate and as the delegate of its alert.
 * Turning gesture on pushes the gesture screen. Turning fingerprint on first checks that the
 * hardware is available, then prompts, and the answer reaches fingerprintAnswered on the main
 * queue. Turning a switch off clears its record flag and re-enables the other switch. The pay
 * button asks the service for the password status and routes to an offer-to-set alert, the change
 * screen or a toast. On each appearance, viewWillAppear resets the gesture switch when the record
 * shows no pattern.
 */
#include "wallet/VNPWDManageViewController.h"

#include "account/TouchIDUtils.h"
#include "account/VNGesturePasswordViewController.h"
#include "account/VNModificationLoginCodeViewController.h"
#include "core/service/VNPWDManageService.h"
#include "core/store/VNUserModel.h"
#include "platform/RunLoop.h"
#include "platform/ui/controls/AlertController.h"
#include "wallet/SecurityRules.h"
#include "wallet/SecurityTexts.h"
#include "wallet/VNModificationPayForPWDViewController.h"
#include "wallet/VNSetPayforPWDViewController.h"
#include "wallet/VNSetSafetyQuestionViewController.h"

namespace strido {

namespace {
constexpr int kNotSetAlertTag = 9103;
constexpr int kSetButtonIndex = 1;
}  // namespace

void VNPWDManageViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    auto v = view();
    v->setBackgroundColor(ui::Color::rgb(14, 14, 14));
    setTitle(security::kTitlePasswordManagement);
    pwdManage_ = VNPWDManageVIew::initWithFrame(v->bounds());
    // The aliasing shared_ptr shares the controller's ownership but points at its delegate base;
    // the view keeps it only weakly, so there is no cycle.
    pwdManage_->setDelegate(
        std::shared_ptr<PWDManageViewDelegate>(shared_from_this(), static_cast<PWDManageViewDelegate*>(this)));
    v->addSubview(pwdManage_);
}

void VNPWDManageViewController::viewWillAppear(bool animated) {
    VNViewController::viewWillAppear(animated);
    // Back from the gesture screen without a pattern set: the switch was left on.
    if (pwdManage_ && !VNUserModel::shareInstance().isSetGesturePwd()) {
        pwdManage_->gestureSwitch->setOn(false);
        pwdManage_->fingerPrintSwitch->setEnabled(true);
    }
}

void VNPWDManageViewController::manageViewHandleWithIndex(int index) {
    // Only indices 1 and 2 do anything; others are ignored.
    if (index == VNPWDManageVIew::kLoginIndex)
        pushViewControlleranimated(std::make_shared<VNModificationLoginCodeViewController>(), true);
    else if (index == VNPWDManageVIew::kPayIndex)
        checkSetPayforPwd();
}

void VNPWDManageViewController::checkSetPayforPwd() {
    // The progress indicator stays up until the reply arrives; the callback hides it first.
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNPWDManageService::getStatueSettingPayPasswordCallback([weak](const VNResponse& response) {
        // If the controller is gone by the time the reply comes, the reply is dropped.
        auto self = std::static_pointer_cast<VNPWDManageViewController>(weak.lock());
        if (!self) return;
        self->hideProgress();
        // The response code decides the route and, when it is known, the easy-password flag.
        const auto status = security::payPasswordStatus(response.responseCode);
        // Kept at once, so that the flag outlives a restart.
        if (status.isEasyPassword) security::keepEasyPassword(*status.isEasyPassword);
        switch (status.route) {
        case security::PayPasswordRoute::OfferToSet: {
            // The controller is the alert's delegate; the Set button comes back through
            // alertViewclickedButtonAtIndex.
            auto alert = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
                std::string(security::kNotSetTitle), std::string(security::kNotSetMessage),
                std::shared_ptr<VNCustomAlertViewDelegate>(self, static_cast<VNCustomAlertViewDelegate*>(self.get())),
                std::string(security::kButtonCancel), std::string(security::kButtonSet));
            alert->setTag(kNotSetAlertTag);
            alert->showAlertViewOn(self->view());
            break;
        }
        case security::PayPasswordRoute::Change:
            self->pushViewControlleranimated(std::make_shared<VNModificationPayForPWDViewController>(), true);
            break;
        case security::PayPasswordRoute::Failed:
            // The service's own reply text is shown as it stands.
            self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
            break;
        }
    });
}

void VNPWDManageViewController::handleSwitchOpenChange(int tag) {
    if (tag == VNPWDManageVIew::kGestureTag) {
        // The gesture screen sets the record's flag once a pattern is confirmed.
        pushViewControlleranimated(std::make_shared<VNGesturePasswordViewController>(), true);
        VNUserModel::saveLoginUserInfo();
        return;
    }
    if (tag != VNPWDManageVIew::kFingerprintTag) return;
    auto& touchID = TouchIDUtils::shareInstance();
    // If fingerprint is unavailable, the user sees the reason, the switch goes back off and
    // gesture becomes usable again.
    touchID.isSupperTouchID([&](bool available, const std::string& message) {
        if (!available) {
            auto alert = ui::AlertController::make(account::kFingerprintErrorTitle, message);
            alert->addAction(ui::AlertAction::make(security::kButtonOk, ui::AlertActionStyle::Cancel));
            alert->show();
            pwdManage_->fingerPrintSwitch->setOn(false);
            pwdManage_->gestureSwitch->setEnabled(true);
            return;
        }
        // A weak pointer lets the controller be released while the system prompt is up.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        touchID.checkTouchIDWithReasonblock(account::kFingerprintReason, [weak](bool success, const std::string&) {
            // The answer comes on the authentication queue.
            platform::dispatchMain([weak, success] {
                if (auto self = std::static_pointer_cast<VNPWDManageViewController>(weak.lock()))
                    self->fingerprintAnswered(success);
            });
        });
    });
    // The record is saved as soon as the check starts; a successful answer saves it again with the
    // flag on.
    VNUserModel::saveLoginUserInfo();
}

void VNPWDManageViewController::fingerprintAnswered(bool success) {
    // A failed or cancelled prompt undoes the switch exactly as the unavailable case does.
    if (!success) {
        pwdManage_->fingerPrintSwitch->setOn(false);
        pwdManage_->gestureSwitch->setEnabled(true);
        return;
    }
    VNUserModel::shareInstance().setIsOpenTouchID(true);
    VNUserModel::saveLoginUserInfo();
    pwdManage_->fingerPrintSwitch->setOn(true);
    pwdManage_->gestureSwitch->setEnabled(false);
    // Coming back from the system prompt is not a return to the app.
    if (auto shell = _appDelegate.lock()) shell->setIgnoreNextApplicationDidBecomeActive(true);
}

void VNPWDManageViewController::handleSwitchCloseChange(int tag) {
    auto& record = VNUserModel::shareInstance();
    if (tag == VNPWDManageVIew::kGestureTag) {
        record.setIsSetGesturePwd(false);  // the pattern itself stays stored
        pwdManage_->fingerPrintSwitch->setEnabled(true);
    } else if (tag == VNPWDManageVIew::kFingerprintTag) {
        record.setIsOpenTouchID(false);
        pwdManage_->gestureSwitch->setEnabled(true);
    }
    // Saved in either case; an unknown tag saves the record unchanged.
    VNUserModel::saveLoginUserInfo();
}

void VNPWDManageViewController::alertViewclickedButtonAtIndex(VNCustomAlertView&, int buttonIndex) {
    // The alert's tag is not checked: any alert with this delegate whose button index is 1 opens
    // the set screen; any other index does nothing.
    if (buttonIndex == kSetButtonIndex)
        pushViewControlleranimated(std::make_shared<VNSetPayforPWDViewController>(), true);
}

void VNPWDManageViewController::changeToSetSafeQuetion() {
    // The pop is not animated, so only the push is seen as the screen changes.
    popViewControllerAnimated(false);
    pushViewControlleranimated(std::make_shared<VNSetSafetyQuestionViewController>(), true);
}

void VNPWDManageViewController::changeToIDdentificationID() { popViewControllerAnimated(true); }

}  // namespace strido
