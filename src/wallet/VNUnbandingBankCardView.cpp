#include "wallet/VNUnbandingBankCardView.h"

#include "core/store/VNUserModel.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/ui/ImageView.h"
#include "wallet/MoneyTexts.h"

namespace strido {

VNUnbandingBankCardView::VNUnbandingBankCardView(const ui::Rect& frame) : VNBaseView(frame) {}

std::shared_ptr<VNUnbandingBankCardView> VNUnbandingBankCardView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNUnbandingBankCardView>(frame);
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
    icon->setImage(ui::Image::named("bank_icon_" + std::to_string(VNUserModel::shareInstance().issueBank())));
    icon->setContentMode(ui::ContentMode::Center);
    badge->addSubview(icon);
    addSubview(badge);
    return badge->frame().maxY();
}

double VNUnbandingBankCardView::initBankNameWithOriginY(double y) {
    const double W = platform::Device::current().screenWidth;
    bankNameLabel = std::make_shared<ui::Label>(ui::Rect::make(0, y + 15, W, 15));
    bankNameLabel->setFont(ui::Font::systemFont(15));
    bankNameLabel->setTextColor(ui::Color::white(204.0 / 255, 1));
    bankNameLabel->setTextAlignment(ui::TextAlignment::Center);
    bankNameLabel->setText(VNUserModel::shareInstance().bankName().value_or(""));
    addSubview(bankNameLabel);
    return bankNameLabel->frame().maxY();
}

double VNUnbandingBankCardView::initBankCardNoWithOriginY(double y) {
    const double W = platform::Device::current().screenWidth;
    bankCardLabel = std::make_shared<ui::Label>(ui::Rect::make(0, y + 12, W, 15));
    bankCardLabel->setFont(ui::Font::systemFont(12));
    bankCardLabel->setTextColor(ui::Color::white(102.0 / 255, 1));
    bankCardLabel->setTextAlignment(ui::TextAlignment::Center);
    bankCardLabel->setText(VNUserModel::shareInstance().bankNo().value_or(""));
    addSubview(bankCardLabel);
    return bankCardLabel->frame().maxY();
}

void VNUnbandingBankCardView::initUnbandingCardButton() {
    const double H = platform::Device::current().screenHeight;
    unbandingButton = VNControls::createTheNewButtonWithTitleoriginY(money::kConfirmUnbinding, 0);
    ui::Rect f = unbandingButton->frame();
    f.origin.y = H - f.height() - 108;
    unbandingButton->setFrame(f);
    unbandingButton->setBackgroundColor(ui::Color::rgb(136, 197, 6));
    unbandingButton->setAccessibilityIdentifier(money::kIdUnbind);
    std::weak_ptr<ui::View> weak = weak_from_this();
    unbandingButton->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNUnbandingBankCardView>(weak.lock())) self->unbanding();
    });
    addSubview(unbandingButton);
}

void VNUnbandingBankCardView::unbanding() {
    auto keepAlive = shared_from_this();
    if (auto d = unbandingCardDelegate.lock()) d->unBanCardButtonPressDwon();
}

}  // namespace strido
