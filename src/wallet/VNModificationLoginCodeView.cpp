/*
 * Builds the SMS-code form once the view is owned by a shared pointer, and forwards its two
 * buttons to the weak delegate. The send button hands over the stored number and the button
 * itself; the next button hands over the typed code with the same number. The next button starts
 * grey and disabled and is enabled once the code field finishes editing.
 */
#include "wallet/VNModificationLoginCodeView.h"

#include "core/util/NSStringWrapper.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "wallet/SecurityTexts.h"

namespace strido {

namespace {
constexpr ui::Color kBackground = ui::Color::rgb(14, 14, 14);
constexpr ui::Color kGreen = ui::Color::rgb(136, 197, 6);
constexpr ui::Color kGrey = ui::Color::rgb(198, 198, 198);
constexpr ui::Color kPlaceholder = ui::Color::rgb(84, 84, 84);
constexpr double kSendWidth = 117, kSendHeight = 23;
}  // namespace

VNModificationLoginCodeView::VNModificationLoginCodeView(const ui::Rect& frame, std::string phone)
    : VNBaseView(frame), phone_(std::move(phone)) {}

std::shared_ptr<VNModificationLoginCodeView> VNModificationLoginCodeView::initWithFrameandPhoneNumber(
    const ui::Rect& frame, const std::string& phone) {
    auto view = std::make_shared<VNModificationLoginCodeView>(frame, phone);
    view->build();
    return view;
}

void VNModificationLoginCodeView::build() {
    const double W = platform::Device::current().screenWidth;
    const double H = platform::Device::current().screenHeight;
    setBackgroundColor(kBackground);
    std::weak_ptr<View> weak = weak_from_this();
    // Each button action calls this to get the view, so the actions hold it only weakly and the
    // buttons the view owns do not keep it alive.
    auto self = [weak] { return std::static_pointer_cast<VNModificationLoginCodeView>(weak.lock()); };

    auto phoneRow = VNControls::createBGViewWithOriginYandText(85, security::kRowMobile);
    auto codeRow = VNControls::createBGViewWithOriginYandText(phoneRow->frame().maxY() + 20, account::kCaptionSmsCode);
    auto caption = phoneRow->viewWithTag(VNControls::kCaptionTag);
    // The phone label and the code field both start 15 points right of the phone row's caption, or
    // at 35 when there is no caption.
    const double x = (caption ? caption->frame().maxX() : 20) + 15;

    phoneLabel = std::make_shared<ui::Label>(ui::Rect::make(x, 0, W - x - 20, 45));
    phoneLabel->setText(Wrapper::handlePhoneNumber(phone_));
    phoneLabel->setFont(ui::Font::systemFont(15));
    phoneLabel->setTextColor(ui::Color::white());
    phoneRow->addSubview(phoneLabel);

    sendButton = std::make_shared<ui::Button>(
        ui::ButtonType::Custom, ui::Rect::make(W - 20 - kSendWidth, (45 - kSendHeight) / 2, kSendWidth, kSendHeight));
    sendButton->setTitle(security::kButtonSendSms);
    sendButton->setTitleColor(ui::Color::white());
    sendButton->titleLabel().setFont(ui::Font::systemFont(12));
    sendButton->setBackgroundColor(kGreen);
    sendButton->layer().setCornerRadius(3);
    sendButton->addAction(ui::ControlEvent::TouchUpInside, [self] {
        if (auto v = self()) v->sendVerificationCode();
    });

    // The field ends where the send button begins, so the two share the code row without
    // overlapping.
    codeTextField = std::make_shared<ui::TextField>(ui::Rect::make(x, 0, sendButton->frame().minX() - x, 45));
    codeTextField->setFont(ui::Font::systemFont(15));
    codeTextField->setTextColor(ui::Color::white());
    codeTextField->setPlaceholder(account::kPlaceholderSmsCode);
    // Gives the placeholder the grey colour along with the field's font.
    codeTextField->setAttributedPlaceholder(
        ui::AttributedString(account::kPlaceholderSmsCode, codeTextField->font(), kPlaceholder));
    codeTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    codeTextField->setDelegate(textFieldDelegate());
    codeRow->addSubview(codeTextField);
    codeRow->addSubview(sendButton);
    addSubview(phoneRow);
    addSubview(codeRow);

    nextButton = VNControls::createTheNewButtonWithTitleoriginY(security::kButtonNext, 0);
    ui::Rect bf = nextButton->frame();
    // Anchored 108 points above the screen's bottom, not to this view's frame.
    bf.origin.y = H - bf.height() - 108;
    nextButton->setFrame(bf);
    nextButton->setBackgroundColor(kGrey);
    nextButton->setEnabled(false);
    nextButton->addAction(ui::ControlEvent::TouchUpInside, [self] {
        if (auto v = self()) v->nextStepBTNPress();
    });
    addSubview(nextButton);
}

void VNModificationLoginCodeView::sendVerificationCode() {
    auto keepAlive = shared_from_this();
    // keepAlive holds the view while the delegate runs; a missing delegate drops the press.
    if (auto d = delegate()) d->sendVirficationWithPhoneNumberandButton(phone_, sendButton);
}

void VNModificationLoginCodeView::nextStepBTNPress() {
    auto keepAlive = shared_from_this();
    if (auto d = delegate()) d->modificationCodeWithVerificationandPhoneNumber(codeTextField->text(), phone_);
}

void VNModificationLoginCodeView::textFieldDidEndEditing(ui::TextField& textField) {
    if (&textField != codeTextField.get()) return;
    // The colour shows whether a code was typed, but the button is enabled either way.
    nextButton->setBackgroundColor(textField.text().empty() ? kGrey : kGreen);
    nextButton->setEnabled(true);
}

bool VNModificationLoginCodeView::textFieldShouldReturn(ui::TextField& textField) {
    // Return only dismisses the keyboard; it does not press next.
    textField.resignFirstResponder();
    return true;
}

}  // namespace strido
