/*
 * Builds the card-binding form. It has three caption rows with their fields, an SMS button inside
 * the third row, a safety link in card mode, and a commit button near the screen's bottom. The
 * card-or-name mode is read from the user store once, when the form is built, and kept in
 * cardMode_. The field tags pick each field's edit rule in the delegate callbacks. Button and link
 * actions reach the view through a weak pointer. They check the fields, showing a toast on
 * failure, and hand a model built from the fields to the weak delegate.
 */
#include "wallet/VNBankCardBindingView.h"

#include "core/store/VNUserModel.h"
#include "core/util/TextUnits.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Gesture.h"
#include "wallet/MoneyRules.h"
#include "wallet/MoneySupport.h"
#include "wallet/MoneyTexts.h"

namespace strido {

namespace {
constexpr ui::Color kReady = ui::Color::rgb(153, 204, 0);
constexpr ui::Color kGrey = ui::Color::rgb(198, 198, 198);

// A field starts where its row's caption ends. With no tagged caption, 20 is used.
double captionRight(ui::View& row) {
    auto caption = row.viewWithTag(VNControls::kCaptionTag);
    return caption ? caption->frame().maxX() : 20;
}
}  // namespace

VNBankCardBindingView::VNBankCardBindingView(const ui::Rect& frame) : VNBaseView(frame) {}

// This reads the user store on every call, so its result follows the current state.
bool VNBankCardBindingView::asksForCardNumber() { return VNUserModel::shareInstance().bankVerfiy() != 0; }

std::shared_ptr<VNBankCardBindingView> VNBankCardBindingView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNBankCardBindingView>(frame);
    // 14/255 grey, fully opaque.
    view->setBackgroundColor(ui::Color::white(14.0 / 255, 1));
    view->initNotBindCardView();
    return view;
}

void VNBankCardBindingView::initNotBindCardView() {
    const double W = platform::Device::current().screenWidth;
    const double H = platform::Device::current().screenHeight;
    // Read once. A later change of state in the store does not change the rows built here.
    cardMode_ = asksForCardNumber();
    // The controls' actions capture only this weak pointer, so they do not keep the view alive.
    // weak_from_this is empty unless a shared_ptr owns the view, which is why it must be built
    // through initWithFrame.
    std::weak_ptr<ui::View> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<VNBankCardBindingView>(weak.lock()); };

    // The rows stack down from y 85: the caption, then row 1 10 points below it, then each later
    // row 20 points below the one before.
    auto caption = VNControls::lableByOriginYandString(85, cardMode_ ? money::kCardCaption : money::kHolderCaption);
    addSubview(caption);
    auto row1 = VNControls::createBGViewWithOriginYandText(caption->frame().maxY() + 10,
                                                          cardMode_ ? money::kRowCardNo : money::kRowLegalName);
    inputBankCardTextfield = VNControls::getInputTextFieldWithWidthandPlaceholder(
        captionRight(*row1) + 15, cardMode_ ? money::kPlaceholderCardNo : money::kPlaceholderLegalName);
    inputBankCardTextfield->setTag(kFirstFieldTag);
    inputBankCardTextfield->setAccessibilityIdentifier(money::kIdCardField);
    if (cardMode_) inputBankCardTextfield->setKeyboardType(ui::KeyboardType::NumberPad);
    row1->addSubview(inputBankCardTextfield);
    addSubview(row1);

    auto row2 = VNControls::createBGViewWithOriginYandText(row1->frame().maxY() + 20, money::kRowPhone);
    inputPhoneNumberTextfield =
        VNControls::getInputTextFieldWithWidthandPlaceholder(captionRight(*row2) + 15, money::kPlaceholderPhone);
    inputPhoneNumberTextfield->setTag(kPhoneTag);
    inputPhoneNumberTextfield->setKeyboardType(ui::KeyboardType::NumberPad);
    inputPhoneNumberTextfield->setAccessibilityIdentifier(money::kIdPhone);
    row2->addSubview(inputPhoneNumberTextfield);
    addSubview(row2);

    auto row3 = VNControls::createBGViewWithOriginYandText(row2->frame().maxY() + 20, money::kRowSmsCode);
    // The 117×23 button is centred vertically in the row, and its right edge is at W − 20.
    const double rowH = row3->frame().height();
    buttonSendInfor = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                   ui::Rect::make(W - 137, (rowH - 23) / 2, 117, 23));
    buttonSendInfor->layer().setCornerRadius(3);
    buttonSendInfor->setBackgroundColor(ui::Color::rgb(136, 197, 6));
    buttonSendInfor->setTitle(money::kSendSms);
    buttonSendInfor->setTitleColor(ui::Color::white());
    buttonSendInfor->titleLabel().setFont(ui::Font::systemFont(12));
    buttonSendInfor->setAccessibilityIdentifier(money::kIdSendSms);
    buttonSendInfor->addAction(ui::ControlEvent::TouchUpInside, [self] {
        if (auto v = self()) v->sendVerificationCode();
    });
    const double smsX = captionRight(*row3) + 15;
    inputVirficiationTextfield = VNControls::getInputTextFieldWithWidthandPlaceholder(
        smsX, platform::Device::current().isSmallScreen() ? money::kPlaceholderSmsShort : money::kPlaceholderSms);
    // The SMS field is cut off where the button begins. On a 375-point screen the button starts at
    // 238, so with smsX at 100 the field is 138 wide.
    ui::Rect sf = inputVirficiationTextfield->frame();
    sf.size.width = buttonSendInfor->frame().minX() - smsX;
    inputVirficiationTextfield->setFrame(sf);
    inputVirficiationTextfield->setTag(kSmsTag);
    inputVirficiationTextfield->setKeyboardType(ui::KeyboardType::NumberPad);
    inputVirficiationTextfield->setAccessibilityIdentifier(money::kIdSmsCode);
    row3->addSubview(inputVirficiationTextfield);
    row3->addSubview(buttonSendInfor);
    addSubview(row3);

    // All three fields report to the view, so the two callbacks below see every field.
    for (const auto& f : {inputBankCardTextfield, inputPhoneNumberTextfield, inputVirficiationTextfield})
        f->setDelegate(textFieldDelegate());

    if (cardMode_) {
        // 140 wide, or as wide as the link needs in the font at hand.
        const double linkW = std::max(140.0, gfx::measureText(money::kSafetyLink, ui::Font::systemFont(12)).width);
        safetyLabel = money::makeSafetyLink(ui::Rect::make(20, row3->frame().maxY() + 10, linkW, 20), money::kSafetyLink,
                                            ui::Color::rgb(30, 135, 195), true);
        safetyLabel->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) {
            if (auto v = self()) v->bzTapGestureAction();
        }));
        addSubview(safetyLabel);
    }

    commitButton = VNControls::createTheNewButtonWithTitleoriginY(money::kButtonDone, 0);
    ui::Rect cf = commitButton->frame();
    // The commit button sits 108 points above the screen's bottom. It starts disabled and grey
    // until textFieldDidEndEditing finds every field filled.
    cf.origin.y = H - cf.height() - 108;
    commitButton->setFrame(cf);
    commitButton->setBackgroundColor(kGrey);
    commitButton->setEnabled(false);
    commitButton->setAccessibilityIdentifier(money::kIdCommit);
    commitButton->addAction(ui::ControlEvent::TouchUpInside, [self] {
        if (auto v = self()) v->communitBTNPress();
    });
    addSubview(commitButton);
}

bool VNBankCardBindingView::textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                                   const std::string& string) {
    // The card field never applies an edit itself; this always returns false. editedCardText
    // supplies the whole new text, or nothing, in which case the keystroke is dropped.
    if (textField.tag() == kFirstFieldTag && cardMode_) {
        // Only this rule writes the card number, regrouped after every edit.
        if (auto next = money::editedCardText(textField.text(), range.location, range.length, string))
            textField.setText(*next);
        return false;
    }
    // The limit comes from the tag: 11 for the phone and 6 for the SMS code. The first field has
    // no limit (0). A deletion (an empty string) is always allowed.
    const std::size_t limit = textField.tag() == kPhoneTag ? kPhoneLength : textField.tag() == kSmsTag ? kSmsLength : 0;
    if (!limit || string.empty()) return true;
    // The length after the edit is counted in UTF-16 units. With 10 digits typed, pasting "12"
    // with no selection gives 12 > 11, so the paste is refused.
    const std::size_t after = textField.textLength() - range.length + textunits::utf16Length(string);
    return after <= limit;
}

void VNBankCardBindingView::textFieldDidEndEditing(ui::TextField&) {
    // Only emptiness is checked here. The exact lengths are checked when a button is pressed. The
    // enabled flag and the colour always change together.
    const bool all = !inputBankCardTextfield->text().empty() && !inputPhoneNumberTextfield->text().empty() &&
                     !inputVirficiationTextfield->text().empty();
    commitButton->setEnabled(all);
    commitButton->setBackgroundColor(all ? kReady : kGrey);
}

std::string VNBankCardBindingView::emptyFirstFieldMessage() const {
    // The message follows the store's current state: 0 gives the legal-name message, any other
    // state the card-number message.
    return VNUserModel::shareInstance().bankVerfiy() == 0 ? money::kEmptyLegalName : money::kEmptyCardNo;
}

bool VNBankCardBindingView::cardAndPhoneReady(const char* badPhone) {
    if (inputBankCardTextfield->text().empty()) {
        showToastForViewWithMessage(emptyFirstFieldMessage());
        return false;
    }
    // The phone must be exactly 11 characters. badPhone lets the SMS request and the binding each
    // show their own words.
    if (inputPhoneNumberTextfield->textLength() != kPhoneLength) {
        showToastForViewWithMessage(std::string(badPhone));
        return false;
    }
    return true;
}

VNBankCardBindingModel VNBankCardBindingView::model() const {
    VNBankCardBindingModel m;
    const std::string first = inputBankCardTextfield->text();
    // In card mode the text goes through money::digitsOnly. A legal name is sent as typed.
    m.bankNumberString = cardMode_ ? money::digitsOnly(first) : first;
    m.phoneNumberString = inputPhoneNumberTextfield->text();
    m.veirificationString = inputVirficiationTextfield->text();
    return m;
}

void VNBankCardBindingView::sendVerificationCode() {
    // The strong reference keeps the view alive until the method returns, even if a toast or the
    // delegate drops the last other owner.
    auto keepAlive = shared_from_this();
    if (!cardAndPhoneReady(money::kBadPhoneForSms)) return;
    // The old code is cleared before a new one is asked for. This also turns an earlier code's
    // entry into an empty field.
    inputVirficiationTextfield->setText("");
    // If the delegate is gone, nothing is sent. It receives the model and the button together.
    if (auto d = delegate.lock()) d->sendVirficationWithModelandButton(model(), buttonSendInfor);
}

void VNBankCardBindingView::communitBTNPress() {
    auto keepAlive = shared_from_this();
    if (!cardAndPhoneReady(money::kBadReservedPhone)) return;
    // The SMS code must be exactly 6 characters before the binding is handed on.
    if (inputVirficiationTextfield->textLength() != kSmsLength) {
        showToastForViewWithMessage(std::string(money::kShortSmsCode));
        return;
    }
    if (auto d = delegate.lock()) d->communitWithData(model());
}

void VNBankCardBindingView::bzTapGestureAction() {
    if (auto d = delegate.lock()) d->securyBtnClick();
}

void VNBankCardBindingView::clearSmsCodeTextField() { inputVirficiationTextfield->setText(""); }

}  // namespace strido
