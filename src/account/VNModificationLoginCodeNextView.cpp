/*
 * Builds the change-password form: three masked rows for the old, new and confirmation passwords
 * and a done button. The button is ready only while all three fields hold text. That is judged on
 * each keystroke against the text the edit will leave, and again when a field ends editing. Texts
 * are copied into moudel_ as each field ends editing, and all three again on the tap, before
 * moudel_ goes to the delegate. UpView and DownView swap the button between two frames fixed in
 * build.
 */
#include "account/VNModificationLoginCodeNextView.h"

#include "account/AccountRules.h"
#include "account/AccountTexts.h"
#include "account/FormRows.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"

namespace strido {

namespace {
constexpr ui::Color kFormBackground = ui::Color::white(14 / 255.0, 1);
constexpr ui::Color kPlaceholderColor = ui::Color::rgb(84, 84, 84);
constexpr double kRowGap = 20;
}  // namespace

VNModificationLoginCodeNextView::VNModificationLoginCodeNextView(const ui::Rect& frame) : VNBaseView(frame) {}

std::shared_ptr<VNModificationLoginCodeNextView> VNModificationLoginCodeNextView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNModificationLoginCodeNextView>(frame);
    view->build();
    return view;
}

// Each field starts at x and runs to the screen's right edge, 45 high: with x = 100 on a 375-wide
// screen it is 275 wide. Every field uses setSecureTextEntry, and textFieldDelegate() is set as
// each field's delegate.
std::shared_ptr<ui::TextField> VNModificationLoginCodeNextView::getInputTextFieldWithWidthandPlaceholder(
    double x, const std::string& placeholder) {
    const double W = platform::Device::current().screenWidth;
    auto field = std::make_shared<ui::TextField>(ui::Rect::make(x, 0, W - x, 45));
    field->setSecureTextEntry(true);
    field->setTextColor(ui::Color::white());
    field->setFont(ui::Font::systemFont(15));
    field->setPlaceholder(placeholder);
    field->setAttributedPlaceholder(ui::AttributedString(placeholder, field->font(), kPlaceholderColor));
    field->setDelegate(textFieldDelegate());
    return field;
}

void VNModificationLoginCodeNextView::build() {
    const bool small = platform::Device::current().isSmallScreen();
    setBackgroundColor(kFormBackground);
    std::weak_ptr<View> weak = weak_from_this();

    // Rows stack from y 85, each one's top being the previous row's bottom plus kRowGap.
    auto oldRow = VNControls::createBGViewWithOriginYandText(85, account::kCaptionOldPassword);
    auto newRow = VNControls::createBGViewWithOriginYandText(oldRow->frame().maxY() + kRowGap, account::kCaptionNewPassword);
    auto confirmRow =
        VNControls::createBGViewWithOriginYandText(newRow->frame().maxY() + kRowGap, account::kCaptionConfirmPassword);
    // A single x for all three fields, 15 past the confirmation row's caption, so the fields line
    // up in one column.
    const double x = account::captionRight(*confirmRow) + 15;
    oldField_ = getInputTextFieldWithWidthandPlaceholder(x, account::kPlaceholderOldPassword);
    newField_ = getInputTextFieldWithWidthandPlaceholder(x, account::kPlaceholderNewPassword);
    confirmField_ = getInputTextFieldWithWidthandPlaceholder(x, account::kPlaceholderConfirmPassword);
    oldField_->setAccessibilityIdentifier("old-password");
    newField_->setAccessibilityIdentifier("new-password");
    confirmField_->setAccessibilityIdentifier("confirm-password");
    oldRow->addSubview(oldField_);
    newRow->addSubview(newField_);
    confirmRow->addSubview(confirmField_);
    addSubview(oldRow);
    addSubview(newRow);
    addSubview(confirmRow);

    doneButton_ = account::makeBottomDoneButton();
    const ui::Rect bf = doneButton_->frame();
    doneButton_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNModificationLoginCodeNextView>(weak.lock())) self->communitBTNPress();
    });
    addSubview(doneButton_);
    // restingFrame_ is the button's frame as made. raisedFrame_ keeps its size and x and moves it
    // 30 below the confirmation row on a small screen, 100 otherwise.
    restingFrame_ = bf;
    raisedFrame_ = bf;
    raisedFrame_.origin.y = confirmRow->frame().maxY() + (small ? 30 : 100);
}

void VNModificationLoginCodeNextView::setDoneButton(const std::string& oldText, const std::string& newText,
                                                    const std::string& confirmText) {
    // Any empty field leaves the button not ready; whitespace counts as text here.
    account::setDoneButtonReady(*doneButton_, !oldText.empty() && !newText.empty() && !confirmText.empty());
}

bool VNModificationLoginCodeNextView::textFieldShouldChangeCharactersInRange(ui::TextField& textField,
                                                                             ui::TextRange range,
                                                                             const std::string& string) {
    // All three fields share the password length limit, and an edit that breaks it is refused.
    if (!account::editKeepsLimit(textField.text(), range, string, account::kPasswordMaxLength)) return false;
    // The edit lands where it was made; the button is judged on the text it leaves.
    auto next = account::textAfterEdit(textField.text(), range, string);
    // When textAfterEdit gives no text, the edit is refused and the button is left as it was.
    if (!next) return false;
    // The edited field is judged by its text after the edit, the other two by their current text.
    // Deleting the only character of the new password thus makes the button not ready before the
    // field itself changes.
    auto textOf = [&](const std::shared_ptr<ui::TextField>& f) { return f.get() == &textField ? *next : f->text(); };
    setDoneButton(textOf(oldField_), textOf(newField_), textOf(confirmField_));
    return true;
}

bool VNModificationLoginCodeNextView::textFieldShouldEndEditing(ui::TextField& textField) {
    // A field ending editing stores its text in moudel_; a field that is none of the three stores
    // nothing.
    if (&textField == oldField_.get()) moudel_.oldPwd = textField.text();
    else if (&textField == newField_.get()) moudel_.theNewPwd = textField.text();
    else if (&textField == confirmField_.get()) moudel_.confirmPwd = textField.text();
    return true;
}

void VNModificationLoginCodeNextView::textFieldDidEndEditing(ui::TextField&) {
    // Judged again on the three texts as they stand once editing ends.
    setDoneButton(oldField_->text(), newField_->text(), confirmField_->text());
}

bool VNModificationLoginCodeNextView::textFieldShouldReturn(ui::TextField& textField) {
    // Return only dismisses the keyboard; it neither moves to the next field nor submits.
    textField.resignFirstResponder();
    return true;
}

void VNModificationLoginCodeNextView::communitBTNPress() {
    auto keepAlive = shared_from_this();
    // All three are read again here, so a field still being edited is included too.
    moudel_.oldPwd = oldField_->text();
    moudel_.theNewPwd = newField_->text();
    moudel_.confirmPwd = confirmField_->text();
    // With no delegate the tap only updates moudel_.
    if (auto d = delegate()) d->communitWithData(moudel_);
}

// UpView lifts the button to the raised frame; DownView puts it back where build placed it.
void VNModificationLoginCodeNextView::UpView() { doneButton_->setFrame(raisedFrame_); }
void VNModificationLoginCodeNextView::DownView() { doneButton_->setFrame(restingFrame_); }

}  // namespace strido
