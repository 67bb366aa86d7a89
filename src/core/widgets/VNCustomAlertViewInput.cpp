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

namespace core {

class VNCustomAlertView::FieldDelegate : public ui::TextFieldDelegate {
public:
    explicit FieldDelegate(std::weak_ptr<VNCustomAlertView> owner) : owner_(std::move(owner)) {}
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange, const std::string& text) override {
        if (auto o = owner_.lock()) o->fieldEdited(field.tag() - 300, text);
        return false;  // the box sets the texts itself
    }
    void textFieldDidBeginEditing(ui::TextField& field) override {
        if (auto o = owner_.lock()) o->entry_.focus(field.tag() - 300);
    }
    bool textFieldShouldEndEditing(ui::TextField&) override { return true; }

private:
    std::weak_ptr<VNCustomAlertView> owner_;
};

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

    fieldDelegate_ = std::make_shared<FieldDelegate>(std::static_pointer_cast<VNCustomAlertView>(shared_from_this()));
    const bool easy = VNUserModel::shareInstance().isEasyPassword();
    const double gap = (W - 206) / 5;
    for (int i = 0; i < PayPasswordEntry::kFields; ++i) {
        const double x = 40 + i * (21 + gap);
        auto field = std::make_shared<PayPasswordField>(ui::Rect::make(x, t.height + 45, 21, 15));
        std::weak_ptr<VNCustomAlertView> weak = std::static_pointer_cast<VNCustomAlertView>(shared_from_this());
        field->onDeleteWhenEmpty = [weak, i] {
            if (auto self = weak.lock()) self->fieldEdited(i, std::string());
        };
        field->setSecureTextEntry(true);
        field->setFont(ui::Font::systemFont(18));
        field->setTextColor(ui::Color::rgb(55, 170, 243));
        field->setTextAlignment(ui::TextAlignment::Center);
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        field->setKeyboardType(easy ? ui::KeyboardType::NumberPad : ui::KeyboardType::NumbersAndPunctuation);
        field->setDelegate(fieldDelegate_);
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

void VNCustomAlertView::syncFields() {
    for (int i = 0; i < static_cast<int>(textFields_.size()); ++i) textFields_[i]->setText(entry_.field(i));
    const int f = entry_.focused();
    if (f >= 0 && f < static_cast<int>(textFields_.size()))
        textFields_[f]->becomeFirstResponder();
    else
        endEditing(true);
}

void VNCustomAlertView::fieldEdited(int index, const std::string& replacement) {
    if (dismissing_) return;
    entry_.focus(index);
    entry_.edit(replacement);
    syncFields();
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
        const std::string text = response.isSuccess ? std::string(core::net::kServerErrorText) : response.responseContent;
        auto alert = initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(std::string(kTitleWarmTip), text, {},
                                                                                   std::nullopt, std::nullopt);
        alert->showAlertViewOn(self);
    });
}

}  // namespace core
