/*
 * Builds and drives the mobile, SMS-code and new-password fields shared by the account forms.
 * makeFields creates them stacked top to bottom, and addFieldsTo puts them in the block.
 * rememberRestingFrames must run before raise or lower, since both start from the saved frames.
 * Every edit goes through shouldChange, which keeps the SMS button and the action button in step
 * with the text the edit will leave.
 */
#include "account/SmsCodeFormFields.h"

#include "account/AccountRules.h"
#include "account/AccountTexts.h"
#include "core/store/VNPublicStorage.h"
#include "core/widgets/VNControls.h"

namespace strido::account {

namespace {
constexpr ui::Color kSmsGrey = ui::Color::rgb(198, 198, 198);
constexpr ui::Color kSmsGreen = ui::Color::rgb(136, 197, 6);
constexpr ui::Color kActionGreen = ui::Color::rgb(136, 179, 9);
constexpr ui::Color kActionGrey = ui::Color::rgb(198, 198, 198);
constexpr double kBlockRaisedY = 100;
constexpr double kButtonBelowRaisedBlock = 17;
}  // namespace

bool SmsCodeFormFields::countdownRuns() const {
    auto& storage = VNPublicStorage::newInstance();
    // The countdown counts as running when the shared storage's timer is on and drives this very
    // button, or when the button's title is no longer the send title.
    if (storage.timers() && storage.getVirfircationButton() == smsButton) return true;
    return smsButton->titleForState(ui::ControlState::Normal) != kSendSmsCodeTitle;
}

std::shared_ptr<ui::Button> SmsCodeFormFields::makeSmsButton(const ui::TextField& codeField) {
    const ui::Rect f = codeField.frame();
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                          ui::Rect::make(f.maxX() - 117, f.midY() - 23.0 / 2, 117, 23));
    b->layer().setCornerRadius(3);
    b->setBackgroundColor(kSmsGrey);
    b->setTitle(kSendSmsCodeTitle);
    b->setTitleColor(ui::Color::white());
    b->titleLabel().setFont(ui::Font::systemFont(12));
    b->setEnabled(false);
    return b;
}

void SmsCodeFormFields::makeFields(std::weak_ptr<ui::TextFieldDelegate> delegate, std::shared_ptr<ui::Button> clear,
                                   std::function<void()> onSms) {
    auto mobile = VNControls::createTextFieldWithLeftImageNameplaceholderOriginY("phone", kPlaceholderMobile11, 0);
    mobile->setKeyboardType(ui::KeyboardType::NumberPad);
    mobile->setDelegate(delegate);
    mobile->setAccessibilityIdentifier("mobile");
    mobile->setRightView(std::move(clear));
    mobile->setRightViewMode(ui::TextFieldViewMode::WhileEditing);
    mobileField = mobile;

    // Each field starts at the previous one's maxY, so the three stack with no gap.
    auto code = VNControls::createTextFieldWithLeftImageNameplaceholderOriginY("validation", kPlaceholderSmsCode,
                                                                             mobile->frame().maxY());
    code->setKeyboardType(ui::KeyboardType::NumberPad);
    code->setDelegate(delegate);
    code->setAccessibilityIdentifier("code");
    codeField = code;

    // Made from the code field's final frame, so it has to follow the field's creation.
    smsButton = makeSmsButton(*code);
    smsButton->addAction(ui::ControlEvent::TouchUpInside, std::move(onSms));

    passwordRow = VNTextField_LRView::initWithTargetOffsetYtextPlaceHoderStringleftImageStringrightImageString(
        delegate, code->frame().maxY(), kPlaceholderNewLoginPassword, "password", "closeeye");
    // passwordField() reads through passwordRow, so it works only once the row is set here.
    passwordField()->setAccessibilityIdentifier("password");
}

void SmsCodeFormFields::addFieldsTo(ui::View& block) const {
    block.addSubview(mobileField);
    block.addSubview(codeField);
    block.addSubview(smsButton);
    block.addSubview(passwordRow);
}

void SmsCodeFormFields::rememberRestingFrames() {
    blockFrame = fieldBlock->frame();
    buttonFrame = actionButton->frame();
}

void SmsCodeFormFields::raise() {
    ui::Rect block = blockFrame;
    // Starts from the saved frame every time, so repeated raises do not drift; a block 135 high
    // puts the button at y 100 + 135 + 17 = 252.
    block.origin.y = kBlockRaisedY;
    fieldBlock->setFrame(block);
    ui::Rect button = buttonFrame;
    button.origin.y = block.maxY() + kButtonBelowRaisedBlock;
    actionButton->setFrame(button);
}

void SmsCodeFormFields::lower() {
    fieldBlock->setFrame(blockFrame);
    actionButton->setFrame(buttonFrame);
}

std::optional<std::string> SmsCodeFormFields::mobileForSms(VNBaseView& view) const {
    const std::string mobile = mobileField->text();
    // The same untrimmed text is both checked and returned.
    if (auto problem = smsRequestCheck(mobile)) {
        view.showToastForViewWithMessage(*problem);
        return std::nullopt;
    }
    return mobile;
}

void SmsCodeFormFields::setActionButtonFromTexts(const std::string& mobile, const std::string& code,
                                                 const std::string& password) {
    // Only emptiness counts here, so whitespace-only text is enough to enable the button.
    const bool ready = !mobile.empty() && !code.empty() && !password.empty();
    actionButton->setEnabled(ready);
    actionButton->setBackgroundColor(ready ? kActionGreen : kActionGrey);
}

void SmsCodeFormFields::setActionButtonFromFields() {
    setActionButtonFromTexts(mobileField->text(), codeField->text(), passwordField()->text());
}

bool SmsCodeFormFields::shouldChange(ui::TextField& field, ui::TextRange range, const std::string& replacement) {
    const bool deletion = replacement.empty();
    auto next = textAfterEdit(field.text(), range, replacement);
    // An edit that textAfterEdit cannot apply is refused outright.
    if (!next) return false;
    if (&field == mobileField.get()) {
        // Only a deletion that empties the field greys the SMS button; any other edit enables it
        // unless a countdown owns the button.
        if (deletion && next->empty()) {
            smsButton->setEnabled(false);
            smsButton->setBackgroundColor(kSmsGrey);
        } else if (!countdownRuns()) {
            smsButton->setEnabled(true);
            smsButton->setBackgroundColor(kSmsGreen);
        }
    }
    // Fields with no limit here (limit 0) skip the length check.
    std::size_t limit = 0;
    if (&field == mobileField.get()) limit = kMobileMaxLength;
    else if (&field == codeField.get()) limit = kSmsCodeMaxLength;
    else if (&field == passwordField().get()) limit = kPasswordMaxLength;
    if (limit && !editKeepsLimit(field.text(), range, replacement, limit)) return false;
    // The button follows the texts as they will be after this edit.
    setActionButtonFromTexts(&field == mobileField.get() ? *next : mobileField->text(),
                             &field == codeField.get() ? *next : codeField->text(),
                             &field == passwordField().get() ? *next : passwordField()->text());
    return true;
}

}  // namespace strido::account
