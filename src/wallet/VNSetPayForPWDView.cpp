/*
 * Builds the pay-password form and keeps its "完成" button disabled and grey until both hidden
 * fields hold text. Edits are taken over: the should-change handler refuses the field's own
 * insertion, appends the typed text itself while the field is short enough, and then refreshButton
 * judges both fields again. The button's action passes both texts to the delegate without
 * comparing them. The owning controller calls the keyboard methods to move the button above the
 * keyboard and back.
 */
#include "wallet/VNSetPayForPWDView.h"

#include "core/util/StringUtils.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/gfx/Text.h"
#include "wallet/SecurityRules.h"
#include "wallet/SecurityTexts.h"

namespace strido {

namespace {
constexpr ui::Color kBackground = ui::Color::rgb(14, 14, 14);
constexpr ui::Color kPlaceholder = ui::Color::rgb(84, 84, 84);
constexpr ui::Color kReady = ui::Color::rgb(153, 204, 0);
constexpr ui::Color kGrey = ui::Color::rgb(198, 198, 198);
constexpr double kFirstRowY = 85;
constexpr double kRowGap = 20;

double captionRight(const ui::View& row) {
    // viewWithTag is not const, hence the cast. Without a tagged caption the row's text is taken
    // to end at 20.
    auto caption = const_cast<ui::View&>(row).viewWithTag(VNControls::kCaptionTag);
    return caption ? caption->frame().maxX() : 20;
}
}  // namespace

VNSetPayForPWDView::VNSetPayForPWDView(const ui::Rect& frame) : VNBaseView(frame) {}

std::shared_ptr<VNSetPayForPWDView> VNSetPayForPWDView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNSetPayForPWDView>(frame);
    view->build();
    return view;
}

std::shared_ptr<ui::TextField> VNSetPayForPWDView::getInputTextFieldWithWidthandPlaceholder(
    double x, const std::string& placeholder) {
    const double W = platform::Device::current().screenWidth;
    auto field = std::make_shared<ui::TextField>(ui::Rect::make(x, 0, W - x, 45));
    field->setFont(ui::Font::systemFont(15));
    field->setTextColor(ui::Color::white());
    field->setPlaceholder(placeholder);
    field->setAttributedPlaceholder(ui::AttributedString(placeholder, field->font(), kPlaceholder));
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    field->setSecureTextEntry(true);
    return field;
}

void VNSetPayForPWDView::build() {
    const double H = platform::Device::current().screenHeight;
    setBackgroundColor(kBackground);

    auto firstRow = VNControls::createBGViewWithOriginYandText(kFirstRowY, security::kRowPayPassword);
    // The second row sits 20 below the first: at 85 plus the first row's height plus 20.
    auto confirmRow =
        VNControls::createBGViewWithOriginYandText(kFirstRowY + firstRow->frame().height() + kRowGap,
                                                   security::kRowConfirmPayPassword);
    // Both fields start 15 past the confirmation row's caption, so that caption sets the offset
    // for both rows.
    const double x = captionRight(*confirmRow) + 15;
    payfoPWDTextfield = getInputTextFieldWithWidthandPlaceholder(x, security::kPlaceholderPayPassword);
    ACKPayfoPWDTextfield = getInputTextFieldWithWidthandPlaceholder(x, security::kPlaceholderConfirmPayPassword);
    payfoPWDTextfield->setAccessibilityIdentifier(security::kIdPayPassword);
    ACKPayfoPWDTextfield->setAccessibilityIdentifier(security::kIdConfirmPayPassword);
    for (const auto& f : {payfoPWDTextfield, ACKPayfoPWDTextfield}) f->setDelegate(textFieldDelegate());
    firstRow->addSubview(payfoPWDTextfield);
    confirmRow->addSubview(ACKPayfoPWDTextfield);
    addSubview(firstRow);
    addSubview(confirmRow);

    const ui::Font hintFont = ui::Font::systemFont(12);
    // The reminder label is sized to its measured one-line text at 12 pt.
    const ui::Size hintSize = gfx::measureText(security::kRememberHint, hintFont);
    hintLabel = std::make_shared<ui::Label>(
        ui::Rect::make(20, confirmRow->frame().maxY() + 10, hintSize.width, hintSize.height));
    hintLabel->setText(security::kRememberHint);
    hintLabel->setFont(hintFont);
    hintLabel->setTextColor(kPlaceholder);
    addSubview(hintLabel);

    communitButton = VNControls::createTheNewButtonWithTitleoriginY(account::kButtonDone, 0);
    ui::Rect bf = communitButton->frame();
    bf.origin.y = H - bf.height() - kButtonBottomGap;
    communitButton->setFrame(bf);
    communitButton->setBackgroundColor(kGrey);
    // The button starts disabled, and only refreshButton enables it.
    communitButton->setEnabled(false);
    std::weak_ptr<View> weak = weak_from_this();
    communitButton->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNSetPayForPWDView>(weak.lock())) self->communitBTNPress();
    });
    addSubview(communitButton);
}

void VNSetPayForPWDView::refreshButton() {
    // Ready only means both fields are non-empty. Length and matching are not checked here.
    const bool ready = !StringUtils::isNullOrEmpty(payfoPWDTextfield->text()) &&
                       !StringUtils::isNullOrEmpty(ACKPayfoPWDTextfield->text());
    communitButton->setEnabled(ready);
    communitButton->setBackgroundColor(ready ? kReady : kGrey);
}

void VNSetPayForPWDView::setTextFieldreplacementString(ui::TextField& textField, const std::string& string) {
    // The text is always appended at the end, wherever the cursor or the edit range was.
    textField.setText(textField.text() + string);
    refreshButton();
}

bool VNSetPayForPWDView::textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange,
                                                                const std::string& string) {
    if (string.empty()) {
        // A deletion: judged on the texts as they stand before it.
        refreshButton();
        return true;
    }
    // Whatever is typed or pasted goes to the end, while the field holds
    // fewer than six characters.
    if (security::characters(textField.text()) < security::kPayPasswordLength)
        setTextFieldreplacementString(textField, string);
    // The field's own insertion is never applied. The only text that gets in is the append above.
    return false;
}

// The button is judged again when editing ends, which catches any deletion made since the last
// check.
void VNSetPayForPWDView::textFieldDidEndEditing(ui::TextField&) { refreshButton(); }

bool VNSetPayForPWDView::textFieldShouldReturn(ui::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

void VNSetPayForPWDView::communitBTNPress() {
    // This keeps the view alive while the delegate runs, even if the delegate removes it.
    auto keepAlive = shared_from_this();
    if (auto d = delegate())
        d->setPayForPWDViewWithPWDandConfirPwdSting(payfoPWDTextfield->text(), ACKPayfoPWDTextfield->text());
}

void VNSetPayForPWDView::keyBoardShowWithHeight(double height) {
    const double H = platform::Device::current().screenHeight;
    ui::Rect f = communitButton->frame();
    // The button sits 20 above the keyboard's top. For example, with a screen height of 667, a
    // keyboard of 216 and a button 45 high, y = 667 - 216 - 45 - 20 = 386.
    f.origin.y = H - height - f.height() - 20;
    communitButton->setFrame(f);
}

void VNSetPayForPWDView::keyBoardHideWithHeight(double) {
    const double H = platform::Device::current().screenHeight;
    ui::Rect f = communitButton->frame();
    // The height is ignored, and the button goes back to 108 above the screen's bottom, as build
    // placed it.
    f.origin.y = H - f.height() - kButtonBottomGap;
    communitButton->setFrame(f);
}

}  // namespace strido
