#include "account/SmsCodeFormFields.h"

#include "account/AccountRules.h"
#include "core/store/VNPublicStorage.h"

namespace strido::account {

namespace {
constexpr ui::Color kSmsGrey = ui::Color::rgb(198, 198, 198);
constexpr ui::Color kSmsGreen = ui::Color::rgb(136, 197, 6);
constexpr ui::Color kActionGreen = ui::Color::rgb(136, 179, 9);
constexpr ui::Color kActionGrey = ui::Color::rgb(198, 198, 198);
}  // namespace

bool SmsCodeFormFields::countdownRuns() const {
    auto& storage = VNPublicStorage::newInstance();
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

void SmsCodeFormFields::setActionButtonFromTexts(const std::string& mobile, const std::string& code,
                                                 const std::string& password) {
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
    if (!next) return false;
    if (&field == mobileField.get()) {
        if (deletion && next->empty()) {
            smsButton->setEnabled(false);
            smsButton->setBackgroundColor(kSmsGrey);
        } else if (!countdownRuns()) {
            smsButton->setEnabled(true);
            smsButton->setBackgroundColor(kSmsGreen);
        }
    }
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
