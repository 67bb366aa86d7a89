/*
 * Builds the change-phone-number form: a new-mobile row with a clear button, an SMS-code row with
 * the send button, and a bottom done button. Button actions reach the view through a weak pointer
 * and hand checked, trimmed text to the delegate. The text-field callbacks enforce length limits
 * and keep the done button ready only while both fields hold text. upView and downView swap the
 * done button between the two frames computed at the end of build.
 */
#include "account/VNChangePhoneNumberView.h"

#include "account/AccountRules.h"
#include "account/AccountTexts.h"
#include "account/FormRows.h"
#include "core/store/VNPublicStorage.h"
#include "core/util/TextUnits.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"

namespace strido {

namespace {
constexpr ui::Color kFormBackground = ui::Color::white(14 / 255.0, 1);
constexpr ui::Color kFirstRow = ui::Color::rgb(21, 21, 21);
constexpr ui::Color kGreen = ui::Color::rgb(136, 197, 6);
constexpr double kRowHeight = 45;
constexpr double kRaisedBelowRows = 100;

std::string trimmed(const std::string& text) { return textunits::trimWhitespaceAndNewlines(text); }
}  // namespace

VNChangePhoneNumberView::VNChangePhoneNumberView(const ui::Rect& frame) : VNBaseView(frame) {}

std::shared_ptr<VNChangePhoneNumberView> VNChangePhoneNumberView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNChangePhoneNumberView>(frame);
    view->build();
    return view;
}

void VNChangePhoneNumberView::build() {
    // Widths come from the device's screen, not from the view's own frame.
    const double W = platform::Device::current().screenWidth;
    setBackgroundColor(kFormBackground);
    std::weak_ptr<View> weak = weak_from_this();
    // Actions capture only this weak getter, so the buttons never keep the view alive, and a press
    // after the view is gone does nothing.
    auto self = [weak] { return std::static_pointer_cast<VNChangePhoneNumberView>(weak.lock()); };

    auto first = VNControls::createBGViewWithOriginYandText(85, account::kCaptionNewMobile);
    first->setBackgroundColor(kFirstRow);
    // Both fields start 15 points right of the first row's caption, so they line up.
    const double x = account::captionRight(*first) + 15;
    phoneField_ = VNControls::getInputTextFieldWithWidthandPlaceholder(x, account::kPlaceholderNewMobile);
    phoneField_->setKeyboardType(ui::KeyboardType::NumberPad);
    phoneField_->setDelegate(textFieldDelegate());
    phoneField_->setAccessibilityIdentifier("mobile");
    auto clear = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 20, 20));
    clear->setImage(ui::Image::named("clear"));
    clear->setAccessibilityIdentifier("clear");
    clear->addAction(ui::ControlEvent::TouchUpInside, [self] {
        if (auto v = self()) v->clearAction();
    });
    phoneField_->setRightView(clear);
    phoneField_->setRightViewMode(ui::TextFieldViewMode::WhileEditing);
    first->addSubview(phoneField_);
    addSubview(first);

    auto second = VNControls::createBGViewWithOriginYandText(first->frame().maxY(), account::kCaptionSmsCode);
    second->setBackgroundColor(ui::Color::clear());
    smsButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect::make(W - 10 - 117, (kRowHeight - 23) / 2, 117, 23));
    smsButton_->layer().setCornerRadius(3);
    smsButton_->setBackgroundColor(kGreen);
    smsButton_->setTitle(kSendSmsCodeTitle);
    smsButton_->setTitleColor(ui::Color::white());
    smsButton_->titleLabel().setFont(ui::Font::systemFont(12));
    smsButton_->addAction(ui::ControlEvent::TouchUpInside, [self] {
        if (auto v = self()) v->sendVerificationCode();
    });
    codeField_ = VNControls::getInputTextFieldWithWidthandPlaceholder(x, account::kPlaceholderSmsCode);
    ui::Rect cf = codeField_->frame();
    // The code field stops where the SMS button begins: on a 375-wide screen the button starts at
    // 248, so with x at 100 the field is 148 wide.
    cf.size.width = smsButton_->frame().minX() - x;
    codeField_->setFrame(cf);
    codeField_->setKeyboardType(ui::KeyboardType::NumberPad);
    codeField_->setDelegate(textFieldDelegate());
    codeField_->setAccessibilityIdentifier("code");
    second->addSubview(codeField_);
    second->addSubview(smsButton_);
    addSubview(second);

    doneButton_ = account::makeBottomDoneButton();
    const ui::Rect bf = doneButton_->frame();
    doneButton_->addAction(ui::ControlEvent::TouchUpInside, [self] {
        if (auto v = self()) v->nextStepBTNPress();
    });
    addSubview(doneButton_);
    restingFrame_ = bf;
    raisedFrame_ = bf;
    // The raised frame sits 100 points under the second row whatever its resting y: a row ending
    // at y 175 puts the button at 275.
    raisedFrame_.origin.y = second->frame().maxY() + kRaisedBelowRows;
}

void VNChangePhoneNumberView::setDoneButton(const std::string& phone, const std::string& code) {
    // Emptiness is the only test here; formats are checked by phoneChangeCheck when the button is
    // pressed.
    account::setDoneButtonReady(*doneButton_, !phone.empty() && !code.empty());
}

bool VNChangePhoneNumberView::textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                                     const std::string& string) {
    const bool isPhone = &textField == phoneField_.get();
    // Any field that is not the phone field gets the SMS code's limit.
    const std::size_t limit = isPhone ? account::kMobileMaxLength : account::kSmsCodeMaxLength;
    // The length check runs before the edit is applied, so an over-long paste is refused with no
    // change to the button.
    if (!account::editKeepsLimit(textField.text(), range, string, limit)) return false;
    // The edit lands where it was made (a typed digit at the caret, a paste
    // over its range); the button is judged on the text it leaves.
    auto next = account::textAfterEdit(textField.text(), range, string);
    if (!next) return false;
    setDoneButton(isPhone ? *next : phoneField_->text(), isPhone ? codeField_->text() : *next);
    return true;
}

void VNChangePhoneNumberView::textFieldDidEndEditing(ui::TextField&) {
    // Rechecks from the fields' actual texts once editing ends.
    setDoneButton(phoneField_->text(), codeField_->text());
}

bool VNChangePhoneNumberView::textFieldShouldReturn(ui::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

void VNChangePhoneNumberView::sendVerificationCode() {
    // Keeps the view alive through the check, the toast and the delegate call.
    auto keepAlive = shared_from_this();
    // The check sees the raw text, while the delegate gets it trimmed.
    if (auto problem = account::smsRequestCheck(phoneField_->text())) {
        showToastForViewWithMessage(*problem);
        return;
    }
    if (auto d = delegate()) d->sendVirficationWithPhoneNumberandButton(trimmed(phoneField_->text()), smsButton_);
}

void VNChangePhoneNumberView::nextStepBTNPress() {
    auto keepAlive = shared_from_this();
    // Both texts are checked together; the problem reported is toasted and nothing is sent.
    if (auto problem = account::phoneChangeCheck(phoneField_->text(), codeField_->text())) {
        showToastForViewWithMessage(*problem);
        return;
    }
    if (auto d = delegate()) d->changeWithNewPhoneNumberandVirifity(trimmed(phoneField_->text()), trimmed(codeField_->text()));
}

void VNChangePhoneNumberView::clearAction() { phoneField_->clear(); }

// Only the frame changes; the button's actions and enabled state stay as they were.
void VNChangePhoneNumberView::upView() { doneButton_->setFrame(raisedFrame_); }
void VNChangePhoneNumberView::downView() { doneButton_->setFrame(restingFrame_); }

}  // namespace strido
