// The pay-password box of the alert overlay: six one-character secret fields,
// a fresh cipher key fetched when the sixth is filled, the cipher text to the delegate.
#include "core/service/VNResponse.h"
#include "core/service/VNUserService.h"
#include "core/store/VNUserModel.h"
#include "core/util/DESLock.h"
#include "core/widgets/ShellNotifications.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNProgress.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/WeakBind.h"

namespace strido {

namespace {
// A digit field whose delete key also works when it is empty (it then takes
// away the digit before it), as the box's focus rules need.
class PayPasswordField : public ui::TextField {
public:
    using ui::TextField::TextField;
    std::function<void()> onDeleteWhenEmpty;
    void deleteBackward() override {
        if (text().empty() && onDeleteWhenEmpty)
            onDeleteWhenEmpty();
        else
            ui::TextField::deleteBackward();
    }
};
}  // namespace

ui::ViewPtr VNCustomAlertView::inputView() {
    if (!inputView_) {
        inputView_ = std::make_shared<ui::View>();
        inputView_->layer().setCornerRadius(6);
        inputView_->setClipsToBounds(true);
        creatInputView();
    }
    return inputView_;
}

void VNCustomAlertView::creatInputView() {
    const double S = bounds().size.width;
    const std::string title = titleString.value_or("");
    const ui::Font titleFont = ui::Font::boldSystemFont(16);
    const ui::Size t = gfx::measureText(title, titleFont);
    const double W = S - 82;
    inputView_->setFrame(ui::Rect::make(0, 0, W, t.height + 80));
    inputView_->setBackgroundColor(ui::Color::rgb(51, 51, 51));
    auto label = std::make_shared<ui::Label>(ui::Rect::make(W / 2 - t.width / 2, 15, t.width, t.height));
    label->setText(title);
    label->setFont(titleFont);
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    inputView_->addSubview(label);

    // The overlay is the fields' delegate (held weakly by them, through the overlay's own ownership).
    const std::shared_ptr<ui::TextFieldDelegate> asFieldDelegate(
        std::static_pointer_cast<VNCustomAlertView>(shared_from_this()), static_cast<ui::TextFieldDelegate*>(this));
    const bool easy = VNUserModel::shareInstance().isEasyPassword();
    const double gap = (W - 206) / 5;
    for (int i = 0; i < PayPasswordEntry::kFields; ++i) {
        const double x = 40 + i * (21 + gap);
        auto field = std::make_shared<PayPasswordField>(ui::Rect::make(x, t.height + 45, 21, 15));
        field->onDeleteWhenEmpty = platform::weakBind(this, &VNCustomAlertView::fieldEdited, i, std::string());
        field->setSecureTextEntry(true);
        field->setFont(ui::Font::systemFont(18));
        field->setTextColor(ui::Color::rgb(55, 170, 243));
        field->setTextAlignment(ui::TextAlignment::Center);
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        field->setKeyboardType(easy ? ui::KeyboardType::NumberPad : ui::KeyboardType::NumbersAndPunctuation);
        field->setDelegate(asFieldDelegate);
        field->setTag(300 + i);
        field->setAccessibilityIdentifier("payPassword" + std::to_string(i));
        inputView_->addSubview(field);
        textFields_.push_back(field);
        auto line = std::make_shared<ui::View>(ui::Rect::make(x, t.height + 60, 21, 1));
        line->setBackgroundColor(ui::Color::rgb(77, 77, 77));
        inputView_->addSubview(line);
    }
    inputView_->setCenter(center());
}

void VNCustomAlertView::fieldTapped(int index) {
    if (index < 0 || index >= static_cast<int>(textFields_.size())) return;
    entry_.focus(index);
    textFields_[index]->becomeFirstResponder();
}

// The box sets the fields' texts itself: one character per field, a paste
// spread over the following fields (at most up to the sixth).
bool VNCustomAlertView::textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                                const std::string& string) {
    (void)range;
    fieldEdited(textField.tag() - 300, string);
    return false;
}

void VNCustomAlertView::textFieldDidBeginEditing(ui::TextField& textField) { entry_.focus(textField.tag() - 300); }

bool VNCustomAlertView::textFieldShouldEndEditing(ui::TextField& textField) {
    (void)textField;
    return true;
}

// The keyboard has gone: when it went because the sixth field was filled and
// all six hold a character, the key fetch starts.
void VNCustomAlertView::textFieldDidEndEditing(ui::TextField& textField) {
    (void)textField;
    if (!dismissing_) sendWhenReady();
}

void VNCustomAlertView::fieldEdited(int index, const std::string& replacement) {
    if (dismissing_ || index < 0 || index >= static_cast<int>(textFields_.size())) return;
    entry_.focus(index);
    entry_.edit(replacement);
    showEntryTexts();
    if (replacement.empty())
        advanceFromCurrentTextField(*textFields_[index]);
    else
        retreatFromCurrentTextField(*textFields_[index]);
}

void VNCustomAlertView::retreatFromCurrentTextField(ui::TextField& textField) {
    (void)textField;
    focusEntryField();
    // A paste that reached the sixth field from an earlier one, with no field
    // editing any more, is sent here.
    sendWhenReady();
}

void VNCustomAlertView::advanceFromCurrentTextField(ui::TextField& textField) {
    (void)textField;
    focusEntryField();
}

void VNCustomAlertView::showEntryTexts() {
    for (int i = 0; i < static_cast<int>(textFields_.size()); ++i) textFields_[i]->setText(entry_.field(i));
}

void VNCustomAlertView::focusEntryField() {
    const int f = entry_.focused();
    if (f >= 0 && f < static_cast<int>(textFields_.size()))
        textFields_[f]->becomeFirstResponder();
    else
        endEditing(true);
}

void VNCustomAlertView::sendWhenReady() {
    if (entry_.takeReadyToSend()) getAESKeyWithPassword(entry_.password());
}

void VNCustomAlertView::getAESKeyWithPassword(const std::string& password) {
    if (fetchingKey_) return;
    fetchingKey_ = true;
    auto self = std::static_pointer_cast<VNCustomAlertView>(shared_from_this());
    progress::show(self);
    // A fresh key for every send; the reply holds the overlay until it arrives.
    VNUserService::getAESKeYCallBack([self, password](const VNResponse& response) {
        self->fetchingKey_ = false;
        progress::hideAll(self);
        std::optional<std::string> cipher;
        if (response.isSuccess && response.content().is_string())
            cipher = DESLock::encryptUseDESkey(password, response.content().get<std::string>());
        if (cipher) {
            if (auto d = self->delegate.lock()) d->inputViewDismissAutomaticFinshed(*cipher);
            self->dismissAlertView();
            return;
        }
        const std::string text = response.isSuccess ? std::string(net::kServerErrorText) : response.responseContent;
        auto alert = initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(std::string(kTitleWarmTip), text, {},
                                                                                   std::nullopt, std::nullopt);
        alert->showAlertViewOn(self);
    });
}

}  // namespace strido
