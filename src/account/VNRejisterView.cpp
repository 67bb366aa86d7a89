/*
 * Builds and drives the registration form view. build lays out a background image and a hint
 * label. It adds a block of fields made by the shared SMS-code field helper, a disabled grey
 * register button near the bottom, and the agreement line under it. The helper then records
 * resting frames, which upView and downView use to raise and lower the block with the keyboard.
 * Button presses reach the view through weak-pointer lambdas; the view gathers field texts into
 * moudle_, or takes the mobile number, and hands them to the delegate.
 */
#include "account/VNRejisterView.h"

#include "account/AccountTexts.h"
#include "core/service/VNBaseService.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/gfx/Text.h"
#include "platform/ui/ImageView.h"

namespace strido {

namespace {
constexpr ui::Color kHintColor = ui::Color::rgb(169, 161, 148);
constexpr ui::Color kPlaceholderColor = ui::Color::rgb(150, 145, 130);
constexpr ui::Color kLeadColor = ui::Color::rgb(151, 141, 129);
constexpr ui::Color kLinkColor = ui::Color::rgb(30, 125, 196);
constexpr ui::Color kButtonGrey = ui::Color::rgb(198, 198, 198);
}  // namespace

VNRejisterView::VNRejisterView(const ui::Rect& frame) : VNBaseView(frame) {}

std::shared_ptr<VNRejisterView> VNRejisterView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNRejisterView>(frame);
    view->build();
    return view;
}

void VNRejisterView::build() {
    const auto& d = platform::Device::current();
    const double W = d.screenWidth, H = d.screenHeight;
    std::weak_ptr<View> weak = weak_from_this();
    // Each action lambda captures this weak accessor rather than the view, so buttons the view
    // owns form no ownership cycle; once the view is gone an action does nothing.
    auto self = [weak] { return std::static_pointer_cast<VNRejisterView>(weak.lock()); };

    auto background = std::make_shared<ui::ImageView>(bounds());
    background->setImage(ui::Image::named("background"));
    addSubview(background);

    const ui::Font small = ui::Font::systemFont(12);
    const ui::Size hintSize = gfx::measureText(account::kRegisterHint, small);
    // Sized from the measured text, so the label exactly fits the hint in the 12-point font.
    auto hint = std::make_shared<ui::Label>(ui::Rect::make(20, 85, hintSize.width, hintSize.height));
    hint->setText(account::kRegisterHint);
    hint->setFont(small);
    hint->setTextColor(kHintColor);
    addSubview(hint);

    // The block sits 64 points below the hint label, whatever height the hint measured; it is 280
    // tall and screen-wide.
    fields_.fieldBlock = std::make_shared<ui::View>(ui::Rect::make(0, hint->frame().maxY() + 64, W, 280));
    fields_.fieldBlock->setBackgroundColor(ui::Color::clear());

    auto clear = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 50, 24));
    clear->setImage(ui::Image::named("clear"));
    clear->setAccessibilityIdentifier("clear");
    clear->addAction(ui::ControlEvent::TouchUpInside, [self] {
        if (auto v = self()) v->clearAction();
    });
    // The helper builds the mobile, code and password rows with this view as their text-field
    // delegate, and wires the send-code action to its SMS button.
    fields_.makeFields(textFieldDelegate(), clear, [self] {
        if (auto v = self()) v->sendVerificationCode();
    });
    fields_.addFieldsTo(*fields_.fieldBlock);
    addSubview(fields_.fieldBlock);

    // Placed 151 points above the screen bottom and disabled until setActionButtonFromFields
    // enables it after a field finishes editing.
    fields_.actionButton = VNControls::createButtonWithTitleoriginY(account::kButtonFinishRegister, H - 151);
    fields_.actionButton->setBackgroundColor(kButtonGrey);
    fields_.actionButton->setEnabled(false);
    fields_.actionButton->addAction(ui::ControlEvent::TouchUpInside, [self] {
        if (auto v = self()) v->registerBTNPress();
    });
    addSubview(fields_.actionButton);

    // "点击“完成注册”意味着同意" and the agreement link, centred as one line.
    const ui::Size leadSize = gfx::measureText(account::kAgreementLead, small);
    const ui::Size linkSize = gfx::measureText(account::kAgreementLink, small);
    // Both pieces take the taller height so their text shares a baseline row.
    const double lineHeight = std::max(leadSize.height, linkSize.height);
    const double lineY = fields_.actionButton->frame().maxY() + 10;
    // Centres the two pieces as one run: with W 375, lead 200 and link 100, startX is 37.5 and the
    // link begins at 237.5, the lead's right edge.
    const double startX = (W - leadSize.width - linkSize.width) / 2;
    auto lead = std::make_shared<ui::Label>(ui::Rect::make(startX, lineY, leadSize.width, lineHeight));
    lead->setText(account::kAgreementLead);
    lead->setFont(small);
    lead->setTextColor(kLeadColor);
    addSubview(lead);
    agreementButton_ = std::make_shared<ui::Button>(
        ui::ButtonType::Custom, ui::Rect::make(lead->frame().maxX(), lineY, linkSize.width, lineHeight));
    agreementButton_->setBackgroundColor(ui::Color::clear());
    agreementButton_->setTitle(account::kAgreementLink);
    agreementButton_->setTitleColor(kLinkColor);
    agreementButton_->titleLabel().setFont(small);
    agreementButton_->addAction(ui::ControlEvent::TouchUpInside, [self] {
        if (auto v = self()) v->showProtocol();
    });
    addSubview(agreementButton_);

    // Must come after every frame is set, since raise and lower work from the frames recorded
    // here.
    fields_.rememberRestingFrames();
}

std::shared_ptr<ui::TextField> VNRejisterView::getTextFieldandplaceholder(const ui::Rect& frame,
                                                                         const std::string& placeholder) {
    auto field = std::make_shared<ui::TextField>(frame);
    field->setTextColor(ui::Color::white());
    field->setPlaceholder(placeholder);
    field->setAttributedPlaceholder(ui::AttributedString(placeholder, field->font(), kPlaceholderColor));
    return field;
}

void VNRejisterView::registerBTNPress() {
    // Keeps the view alive while the delegate runs, even if the delegate releases the view during
    // the call.
    auto keepAlive = shared_from_this();
    const std::string password = passwordField()->text();
    moudle_.phone = mobileField()->text();
    moudle_.verifyCode = codeField()->text();
    moudle_.password = password;
    // The form has a single password row, so the confirmation is the same text.
    moudle_.confrimPassword = password;
    // Agreement is always 1; the line under the button says that pressing it means agreeing.
    moudle_.agreement = 1;
    moudle_.appId = VNBaseService::appId();
    moudle_.clientId = VNUserModel::shareInstance().UUIDString();
    if (auto d = delegate()) d->rejisterWithRejisterMoudle(moudle_);
}

void VNRejisterView::sendVerificationCode() {
    auto keepAlive = shared_from_this();
    // When mobileForSms gives nothing, no request goes out; otherwise the number and the SMS
    // button go to the delegate.
    if (auto mobile = fields_.mobileForSms(*this))
        if (auto d = delegate()) d->sendVirficationWithPhoneNumberandButton(*mobile, smsButton());
}

void VNRejisterView::showProtocol() {
    if (auto d = delegate()) d->openUserAgreement();
}

// Only the mobile field is cleared by this button.
void VNRejisterView::clearAction() { mobileField()->clear(); }

void VNRejisterView::upView() { fields_.raise(); }

void VNRejisterView::downView() { fields_.lower(); }

bool VNRejisterView::textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                            const std::string& string) {
    // Typing limits for every field live in the helper.
    return fields_.shouldChange(textField, range, string);
}

void VNRejisterView::textFieldDidEndEditing(ui::TextField&) { fields_.setActionButtonFromFields(); }

bool VNRejisterView::textFieldShouldReturn(ui::TextField& textField) {
    // Return only dismisses the keyboard; it never submits the form.
    textField.resignFirstResponder();
    return true;
}

}  // namespace strido
