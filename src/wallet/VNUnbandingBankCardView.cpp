/*
 * Builds the unbinding page from top to bottom out of the stored user record. Each step returns
 * the bottom edge of what it placed, and initWithFrame passes that edge to the next step as its
 * starting y. The button sits at a fixed distance above the bottom of the screen, and a tap on it
 * goes to unbandingCardDelegate.
 */
#include "wallet/VNUnbandingBankCardView.h"

#include "core/store/VNUserModel.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/ui/ImageView.h"
#include "wallet/MoneyTexts.h"

namespace strido {

namespace {
// A centred line of the card across the screen, 15 pt high, at y.
std::shared_ptr<ui::Label> cardLine(double y, double fontSize, double white, const std::string& text) {
    const double W = platform::Device::current().screenWidth;
    auto label = std::make_shared<ui::Label>(ui::Rect::make(0, y, W, 15));
    label->setFont(ui::Font::systemFont(fontSize));
    // The white argument is a grey level from 0 to 255, turned into the 0–1 range the colour
    // takes: 204 gives 0.8.
    label->setTextColor(ui::Color::white(white / 255, 1));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    return label;
}
}  // namespace

VNUnbandingBankCardView::VNUnbandingBankCardView(const ui::Rect& frame) : VNBaseView(frame) {}

std::shared_ptr<VNUnbandingBankCardView> VNUnbandingBankCardView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNUnbandingBankCardView>(frame);
    // With the badge at 164 and 50 high, the name starts at 229 and ends at 244, and the number
    // starts at 256 and ends at 271.
    double y = view->initShowInformation();
    y = view->initBankNameWithOriginY(y);
    view->initBankCardNoWithOriginY(y);
    view->initUnbandingCardButton();
    return view;
}

double VNUnbandingBankCardView::initShowInformation() {
    const double W = platform::Device::current().screenWidth;
    auto badge = std::make_shared<ui::View>(ui::Rect::make(W / 2 - 25, 164, 50, 50));
    badge->setBackgroundColor(ui::Color::white(34.0 / 255, 1));
    badge->layer().setCornerRadius(6);
    badge->setClipsToBounds(true);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 50, 50));
    // The icon's name is built from the stored issuing-bank number.
    icon->setImage(ui::Image::named("bank_icon_" + std::to_string(VNUserModel::shareInstance().issueBank())));
    icon->setContentMode(ui::ContentMode::Center);
    badge->addSubview(icon);
    addSubview(badge);
    return badge->frame().maxY();
}

double VNUnbandingBankCardView::initBankNameWithOriginY(double y) {
    // A missing name or number shows as empty text.
    bankNameLabel = cardLine(y + 15, 15, 204, VNUserModel::shareInstance().bankName().value_or(""));
    addSubview(bankNameLabel);
    return bankNameLabel->frame().maxY();
}

double VNUnbandingBankCardView::initBankCardNoWithOriginY(double y) {
    bankCardLabel = cardLine(y + 12, 12, 102, VNUserModel::shareInstance().bankNo().value_or(""));
    addSubview(bankCardLabel);
    return bankCardLabel->frame().maxY();
}

void VNUnbandingBankCardView::initUnbandingCardButton() {
    const double H = platform::Device::current().screenHeight;
    unbandingButton = VNControls::createTheNewButtonWithTitleoriginY(money::kConfirmUnbinding, 0);
    ui::Rect f = unbandingButton->frame();
    // Placed 108 pt above the bottom of the screen, whatever height the button factory gives it.
    f.origin.y = H - f.height() - 108;
    unbandingButton->setFrame(f);
    unbandingButton->setBackgroundColor(ui::Color::rgb(136, 197, 6));
    unbandingButton->setAccessibilityIdentifier(money::kIdUnbind);
    std::weak_ptr<ui::View> weak = weak_from_this();
    unbandingButton->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        // Captured weakly so that the button's action never keeps the page alive.
        if (auto self = std::static_pointer_cast<VNUnbandingBankCardView>(weak.lock())) self->unbanding();
    });
    addSubview(unbandingButton);
}

void VNUnbandingBankCardView::unbanding() {
    auto keepAlive = shared_from_this();
    // With no delegate set, or one already gone, the tap does nothing.
    if (auto d = unbandingCardDelegate.lock()) d->unBanCardButtonPressDwon();
}

}  // namespace strido
