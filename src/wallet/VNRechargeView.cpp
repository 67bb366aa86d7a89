/*
 * Lays out the recharge form in screen coordinates and passes its taps to a weakly held
 * VNRechargeDelegate. initWithFrame must be used, because initRechargeView calls weak_from_this,
 * which is empty until the view is owned by a shared_ptr. Control actions capture that weak
 * reference and do nothing once the view is gone. Edits to the amount field switch the confirm
 * button's ready state, and clearTextField resets both together.
 */
#include "wallet/VNRechargeView.h"

#include "platform/Device.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Gesture.h"
#include "wallet/MoneySupport.h"
#include "wallet/MoneyTexts.h"

namespace strido {

namespace {
constexpr ui::Color kNoteColor = ui::Color::rgb(102, 102, 102);
constexpr ui::Color kLinkColor = ui::Color::rgb(30, 135, 195);
}  // namespace

VNRechargeView::VNRechargeView(const ui::Rect& frame) : VNBaseView(frame) {}

std::shared_ptr<VNRechargeView> VNRechargeView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNRechargeView>(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->initRechargeView();
    return view;
}

void VNRechargeView::initRechargeView() {
    // Sizes come from the device screen, not from the frame that was passed in.
    const double W = platform::Device::current().screenWidth;
    const double H = platform::Device::current().screenHeight;
    std::weak_ptr<ui::View> weak = weak_from_this();

    cardSource_ = std::make_shared<VNRechargeCardSource>();
    // cardSource_ is kept as a member, so the table's data source lives as long as the form.
    cardTable_ = VNRechargeCardSource::makeCardTable(ui::Rect::make(0, 65, W, 75), cardSource_);
    addSubview(cardTable_);

    remindLabel = money::addRemindPanel(*this, W, W - 40, kNoteColor);

    rechargeAmtTextField = money::makeAmountField(W, ui::Font::systemFont(18));
    rechargeAmtTextField->setDelegate(textFieldDelegate());
    rechargeAmtTextField->addAction(ui::ControlEvent::EditingChanged, [weak] {
        if (auto self = std::static_pointer_cast<VNRechargeView>(weak.lock())) self->rechargeAmtTextFieldDidChage();
    });
    money::addAmountPanel(*this, W, rechargeAmtTextField);

    auto note = std::make_shared<ui::Label>(ui::Rect::make(20, 234, W - 40, 50));
    note->setText(money::kRechargeNote);
    note->setTextColor(kNoteColor);
    note->setFont(ui::Font::systemFont(13));
    note->setNumberOfLines(2);
    addSubview(note);

    // The bottom bar sits 148 points above the screen's bottom edge and is 80 tall; it holds the
    // confirm button with the safety link below it.
    buttomView_ = std::make_shared<ui::View>(ui::Rect::make(0, H - 148, W, 80));
    buttomView_->setBackgroundColor(ui::Color::clear());
    rechargeButton = money::makeConfirmButton(money::kConfirmRecharge);
    rechargeButton->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNRechargeView>(weak.lock())) self->rechargeAction();
    });
    buttomView_->addSubview(rechargeButton);
    const ui::Rect b = rechargeButton->frame();
    // The link is 200 wide, centred in the bar, 10 points below the button's bottom edge in the
    // bar's own coordinates.
    safetyLabel = money::makeSafetyLink(ui::Rect::make(W / 2 - 100, b.maxY() + 10, 200, 20), money::kSafetyLinkArrow,
                                        kNoteColor, false);
    safetyLabel->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<VNRechargeView>(weak.lock())) self->bzTapGestureAction();
    }));
    buttomView_->addSubview(safetyLabel);
    addSubview(buttomView_);

    // The agreement line: centred, then moved right by its own height to
    // leave room for the check box on its left.
    const ui::Font font = ui::Font::systemFont(12);
    const ui::Size size = gfx::boundingSize(money::kAgreementLine, font, W);
    const double top = buttomView_->frame().minY() - 25;
    // Example: W 375 and a 200 x 15 line give x = 87.5 + 15 = 102.5, and the check box then lands
    // at 102.5 - 5 - 15 = 82.5.
    const double x = (W - size.width) / 2 + size.height;
    agreementLabel = money::makeSafetyLink(ui::Rect::make(x, top, size.width, size.height), money::kAgreementLine,
                                           kLinkColor, true);
    addSubview(agreementLabel);
    // A clear button laid exactly over the label takes the agreement taps, since the label itself
    // has no action.
    auto agreeButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, agreementLabel->frame());
    agreeButton->setBackgroundColor(ui::Color::clear());
    agreeButton->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNRechargeView>(weak.lock())) self->agreeTapClick();
    });
    addSubview(agreeButton);
    auto checkbox = std::make_shared<ui::ImageView>(ui::Rect::make(x - 5 - size.height, top, size.height, size.height));
    checkbox->setImage(ui::Image::named("checkbox"));
    addSubview(checkbox);
}

void VNRechargeView::rechargeAmtTextFieldDidChage() {
    // Any non-empty text makes the button ready; the amount is only checked by the delegate when
    // sent.
    money::setConfirmReady(*rechargeButton, !rechargeAmtTextField->text().empty());
}

void VNRechargeView::clearTextField() {
    rechargeAmtTextField->setText("");
    money::setConfirmReady(*rechargeButton, false);
}

void VNRechargeView::rechargeAction() {
    // keepAlive holds the view for the delegate call, in case the delegate drops its last
    // reference to the form.
    auto keepAlive = shared_from_this();
    // The text goes as typed; parsing and limits are the delegate's work.
    if (auto d = delegate.lock()) d->rechargeClickActionWithAmount(rechargeAmtTextField->text());
}

void VNRechargeView::bzTapGestureAction() {
    if (auto d = delegate.lock()) d->safetyClickAction();
}

void VNRechargeView::agreeTapClick() {
    if (auto d = delegate.lock()) d->payAgreementClickAction();
}

void VNRechargeView::rechargeButtonUpMove() { money::liftButtonBar(*buttomView_, buttomFrame_); }

void VNRechargeView::rechargeButtonDownMove() { money::lowerButtonBar(*buttomView_, buttomFrame_); }

}  // namespace strido
