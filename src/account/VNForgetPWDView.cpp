/*
 * Builds and runs the forgotten-password form. build() lays out a block holding the fields made by
 * the shared SmsCodeFormFields helper, plus a grey confirm button that starts disabled. Every
 * button action reaches the view through a weak pointer. Finished edits are copied into moudle_
 * and the confirm button is re-evaluated; a press on it checks number, code and password with the
 * registration rules and then hands moudle_ to the delegate. The SMS button sends the number only
 * when the helper yields one.
 */
#include "account/VNForgetPWDView.h"

#include "account/AccountRules.h"
#include "account/AccountTexts.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"

namespace strido {

namespace {
// Top of the field block in view coordinates.
constexpr double kBlockY = 184;
// Added to the two field heights to give the block's height; with two fields of height 44 the
// block is 44 + 44 + 146 = 234 tall.
constexpr double kBlockExtra = 146;
constexpr ui::Color kButtonGrey = ui::Color::rgb(198, 198, 198);
}  // namespace

VNForgetPWDView::VNForgetPWDView(const ui::Rect& frame) : VNBaseView(frame) {}

// Removes any notification observer registered under this view, so the center keeps no pointer to
// a destroyed object.
VNForgetPWDView::~VNForgetPWDView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<VNForgetPWDView> VNForgetPWDView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNForgetPWDView>(frame);
    // build runs after make_shared because weak_from_this and shared_from_this are empty while the
    // constructor runs.
    view->build();
    return view;
}

void VNForgetPWDView::build() {
    const auto& d = platform::Device::current();
    const double W = d.screenWidth, H = d.screenHeight;
    std::weak_ptr<View> weak = weak_from_this();
    // Returns null once the view is gone, so the actions stored in child controls neither keep the
    // view alive nor touch it after destruction.
    auto self = [weak] { return std::static_pointer_cast<VNForgetPWDView>(weak.lock()); };

    auto clear = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 20, 20));
    clear->setBackgroundImage(ui::Image::named("clear"));
    clear->setAccessibilityIdentifier("clear");
    clear->addAction(ui::ControlEvent::TouchUpInside, [self] {
        if (auto v = self()) v->clearAction();
    });
    fields_.makeFields(textFieldDelegate(), clear, [self] {
        if (auto v = self()) v->sendVerificationCode();
    });

    fields_.fieldBlock = std::make_shared<ui::View>(ui::Rect::make(
        0, kBlockY, W, fields_.mobileField->frame().height() + fields_.codeField->frame().height() + kBlockExtra));
    fields_.fieldBlock->setBackgroundColor(ui::Color::clear());
    fields_.addFieldsTo(*fields_.fieldBlock);
    addSubview(fields_.fieldBlock);

    // Placed 151 points above the bottom of the screen, not of this view's frame.
    fields_.actionButton = VNControls::createButtonWithTitleoriginY(account::kButtonConfirm, H - 151);
    fields_.actionButton->setBackgroundColor(kButtonGrey);
    // Starts disabled; setActionButtonFromFields, run after each field's edit ends, decides when
    // it turns on.
    fields_.actionButton->setEnabled(false);
    fields_.actionButton->addAction(ui::ControlEvent::TouchUpInside, [self] {
        if (auto v = self()) v->communit();
    });
    addSubview(fields_.actionButton);

    // Called last, so the frames it records are the ones laid out above.
    fields_.rememberRestingFrames();
}

void VNForgetPWDView::communit() {
    // Keeps the view alive through the delegate call in case the receiver drops its last owner.
    auto keepAlive = shared_from_this();
    const std::string mobile = mobileField()->text();
    const std::string code = codeField()->text();
    const std::string password = passwordField()->text();
    // registrationCheck yields a message for the first problem found; any message stops the reset
    // here, after a toast.
    if (auto problem = account::registrationCheck(mobile, code, password)) {
        showToastForViewWithMessage(*problem);
        return;
    }
    // Refilled on every press: a retry sends the plain password again.
    moudle_.PWDStr = password;
    moudle_.phoneNumberStr = mobile;
    moudle_.verificationStr = code;
    // confirmPwd is not set here; it keeps whatever textFieldDidEndEditing last wrote.
    if (auto d = delegate()) d->sureCommunitDelegateWithMoudle(moudle_);
}

void VNForgetPWDView::sendVerificationCode() {
    auto keepAlive = shared_from_this();
    // Nothing is sent when the helper yields no number.
    if (auto mobile = fields_.mobileForSms(*this))
        if (auto d = delegate()) d->sendVirficationWithPhoneNumberandButton(*mobile, smsButton());
}

// The clear button empties only the mobile field.
void VNForgetPWDView::clearAction() { mobileField()->clear(); }

void VNForgetPWDView::upView() { fields_.raise(); }

void VNForgetPWDView::downView() { fields_.lower(); }

bool VNForgetPWDView::textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                             const std::string& string) {
    return fields_.shouldChange(textField, range, string);
}

void VNForgetPWDView::textFieldDidEndEditing(ui::TextField& textField) {
    if (&textField == mobileField().get()) {
        moudle_.phoneNumberStr = textField.text();
    } else if (&textField == codeField().get()) {
        moudle_.verificationStr = textField.text();
    } else if (&textField == passwordField().get()) {
        // With no separate confirm field on this form, one password fills both model fields.
        moudle_.PWDStr = textField.text();
        moudle_.confirmPwd = textField.text();
    }
    // The button is re-evaluated when editing of a field ends, not on every keystroke.
    fields_.setActionButtonFromFields();
}

bool VNForgetPWDView::textFieldShouldReturn(ui::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

}  // namespace strido
