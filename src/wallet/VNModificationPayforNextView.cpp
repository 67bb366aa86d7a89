/*
 * Builds and runs the form for changing the pay password. Three rows stack from y 85, 20 points
 * apart, and each holds a hidden field; a done button sits near the bottom of the screen. Input
 * goes through textFieldShouldChangeCharactersInRange, which appends characters itself up to the
 * pay-password length and re-checks allFilled. The button is green and enabled only while all
 * three fields hold text. Pressing it checks the three texts against the security rules and then
 * either shows a toast or fills payFordata and passes it to the delegate. UpView and DownView move
 * the button between two frames that build computes.
 */
#include "wallet/VNModificationPayforNextView.h"

#include "core/store/VNUserModel.h"
#include "core/util/StringUtils.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "wallet/SecurityRules.h"
#include "wallet/SecurityTexts.h"
#include "wallet/VNSetPayForPWDView.h"

namespace strido {

namespace {
constexpr ui::Color kBackground = ui::Color::rgb(14, 14, 14);
constexpr ui::Color kReady = ui::Color::rgb(136, 197, 6);
constexpr ui::Color kGrey = ui::Color::rgb(198, 198, 198);
constexpr double kRowGap = 20;
}  // namespace

VNModificationPayforNextView::VNModificationPayforNextView(const ui::Rect& frame) : VNBaseView(frame) {}

// Construction goes through here because build calls weak_from_this, which yields an empty pointer
// until a shared_ptr owns the view, so build cannot run in the constructor.
std::shared_ptr<VNModificationPayforNextView> VNModificationPayforNextView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNModificationPayforNextView>(frame);
    view->build();
    return view;
}

std::shared_ptr<ui::TextField> VNModificationPayforNextView::getInputTextFieldWithWidthandPlaceholder(
    double x, const std::string& placeholder) {
    // Uses the set-password view's factory, so fields on both screens come out alike.
    return VNSetPayForPWDView::getInputTextFieldWithWidthandPlaceholder(x, placeholder);
}

void VNModificationPayforNextView::build() {
    const double H = platform::Device::current().screenHeight;
    setBackgroundColor(kBackground);
    // Starts from an empty model, so nothing from an earlier form carries over.
    payFordata = VNPayForCodeModel();

    auto oldRow = VNControls::createBGViewWithOriginYandText(85, security::kRowOldPayPassword);
    auto newRow =
        VNControls::createBGViewWithOriginYandText(oldRow->frame().maxY() + kRowGap, security::kRowNewPayPassword);
    auto confirmRow =
        VNControls::createBGViewWithOriginYandText(newRow->frame().maxY() + kRowGap, security::kRowConfirmPayPassword);
    // All three fields start 15 points right of the confirm row's caption, so they line up;
    // without a tagged caption, x is 20 + 15 = 35.
    auto caption = confirmRow->viewWithTag(VNControls::kCaptionTag);
    const double x = (caption ? caption->frame().maxX() : 20) + 15;
    oldPayforPWDtextField = getInputTextFieldWithWidthandPlaceholder(x, security::kPlaceholderOldPayPassword);
    payfoPWDTextfield = getInputTextFieldWithWidthandPlaceholder(x, security::kPlaceholderNewPayPassword);
    ACKPayfoPWDTextfield = getInputTextFieldWithWidthandPlaceholder(x, security::kPlaceholderConfirmNewPayPassword);
    // An old password set before digits were required may hold letters.
    if (!VNUserModel::shareInstance().isEasyPassword()) oldPayforPWDtextField->setKeyboardType(ui::KeyboardType::Default);
    oldPayforPWDtextField->setAccessibilityIdentifier(security::kIdOldPayPassword);
    payfoPWDTextfield->setAccessibilityIdentifier(security::kIdNewPayPassword);
    ACKPayfoPWDTextfield->setAccessibilityIdentifier(security::kIdConfirmPayPassword);
    // The three fields share one delegate, so each callback works on the field reference it is
    // given.
    for (const auto& f : {oldPayforPWDtextField, payfoPWDTextfield, ACKPayfoPWDTextfield}) f->setDelegate(textFieldDelegate());
    oldRow->addSubview(oldPayforPWDtextField);
    newRow->addSubview(payfoPWDTextfield);
    confirmRow->addSubview(ACKPayfoPWDTextfield);
    addSubview(oldRow);
    addSubview(newRow);
    addSubview(confirmRow);

    communitButton = VNControls::createTheNewButtonWithTitleoriginY(account::kButtonDone, 0);
    ui::Rect bf = communitButton->frame();
    // Puts the button 108 points above the screen's bottom edge; with a 667-point screen and a
    // 44-point button, origin.y is 515.
    bf.origin.y = H - bf.height() - 108;
    communitButton->setFrame(bf);
    // Starts grey and disabled because all three fields are empty.
    setButtonReady(false);
    // The action holds only a weak pointer, so the button's closure does not keep its own parent
    // view alive.
    std::weak_ptr<View> weak = weak_from_this();
    communitButton->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNModificationPayforNextView>(weak.lock())) self->communitBTNPress();
    });
    addSubview(communitButton);
    // frameOrigin is the resting frame for DownView; frameUpview keeps the same size and x but
    // sits 30 points (small screens) or 100 points below the confirm row, for UpView.
    frameOrigin = bf;
    frameUpview = bf;
    frameUpview.origin.y = confirmRow->frame().maxY() + (platform::Device::current().isSmallScreen() ? 30 : 100);
}

// True only when each of the three fields has non-empty text.
bool VNModificationPayforNextView::allFilled() const {
    return !StringUtils::isNullOrEmpty(oldPayforPWDtextField->text()) &&
           !StringUtils::isNullOrEmpty(payfoPWDTextfield->text()) &&
           !StringUtils::isNullOrEmpty(ACKPayfoPWDTextfield->text());
}

void VNModificationPayforNextView::setButtonReady(bool ready) {
    communitButton->setEnabled(ready);
    communitButton->setBackgroundColor(ready ? kReady : kGrey);
}

bool VNModificationPayforNextView::textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange,
                                                                          const std::string& string) {
    // A deletion is left to the field; the button waits for the end of editing.
    if (string.empty()) return true;
    // Characters are counted with security::characters, not bytes; with a length of 6 and five
    // characters typed, a sixth is appended and a seventh is dropped.
    if (security::characters(textField.text()) < security::kPayPasswordLength) {
        textField.setText(textField.text() + string);
        setButtonReady(allFilled());
    }
    // Returning false stops the field from inserting the text again, since any text it should take
    // has already been appended above, at the end of the field.
    return false;
}

void VNModificationPayforNextView::textFieldDidEndEditing(ui::TextField& textField) {
    // Each field that ends editing overwrites pwdString, the old and confirm fields included;
    // communitBTNPress sets it from the new field before sending.
    payFordata.pwdString = textField.text();
    // Deletions do not touch the button while typing, so a field emptied by deleting is caught
    // here; the button is restyled only if it is enabled.
    if (allFilled())
        setButtonReady(true);
    else if (communitButton->isEnabled())
        setButtonReady(false);
}

bool VNModificationPayforNextView::textFieldShouldReturn(ui::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

void VNModificationPayforNextView::communitBTNPress() {
    // Holds a strong reference, so the view outlives whatever the delegate does with it during the
    // call.
    auto keepAlive = shared_from_this();
    const std::string oldText = oldPayforPWDtextField->text();
    const std::string newText = payfoPWDTextfield->text();
    // Any message from changeFormProblem stops the send and is shown as a toast.
    if (auto problem = security::changeFormProblem(oldText, newText, ACKPayfoPWDTextfield->text())) {
        showToastForViewWithMessage(*problem);
        return;
    }
    payFordata.oldPwdStr = oldText;
    payFordata.pwdString = newText;
    // The delegate is held weakly; if it is gone, the press does nothing.
    if (auto d = delegate()) d->payfoViewNextBTNPressWithData(payFordata);
}

void VNModificationPayforNextView::UpView() { communitButton->setFrame(frameUpview); }
void VNModificationPayforNextView::DownView() { communitButton->setFrame(frameOrigin); }

}  // namespace strido
