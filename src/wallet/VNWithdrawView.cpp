/*
 * Builds the withdrawal form and relays its events. It shows a card table fed by
 * VNRechargeCardSource, a remind label, the amount field, a two-line note and a bottom bar holding
 * the confirm button and the safety link. initWithFrame must create the view, because
 * initWithdrawView needs a shared owner to exist. Edits to the amount switch the button's ready
 * state. Button and link taps go to the weakly held delegate. The controller fills remindLabel
 * through showAvailable and sets buttomLabel's text itself.
 */
#include "wallet/VNWithdrawView.h"

#include "core/util/TextUnits.h"
#include "platform/Device.h"
#include "platform/ui/Gesture.h"
#include "wallet/MoneySupport.h"
#include "wallet/MoneyTexts.h"

namespace strido {

VNWithdrawView::VNWithdrawView(const ui::Rect& frame) : VNBaseView(frame) {}

// The view is put under a shared_ptr before initWithdrawView runs, because that step takes
// weak_from_this(), which is empty until some shared_ptr owns the object.
std::shared_ptr<VNWithdrawView> VNWithdrawView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNWithdrawView>(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->initWithdrawView();
    return view;
}

void VNWithdrawView::initWithdrawView() {
    const double W = platform::Device::current().screenWidth;
    const double H = platform::Device::current().screenHeight;
    // Every control callback captures this weak pointer; a strong capture would let the view own
    // itself through its own subviews and never be freed.
    std::weak_ptr<ui::View> weak = weak_from_this();

    cardSource_ = std::make_shared<VNRechargeCardSource>();
    // The card table is a full-width strip 65 points from the top and 75 points tall.
    cardTable_ = VNRechargeCardSource::makeCardTable(ui::Rect::make(0, 65, W, 75), cardSource_);
    addSubview(cardTable_);

    remindLabel = money::addRemindPanel(*this, W, 200, ui::Color::gray());

    withdrawAmtTextField = money::makeAmountField(W, ui::Font::systemFont(17));
    withdrawAmtTextField->setPlaceholder(money::kWithdrawPlaceholder);
    withdrawAmtTextField->setAttributedPlaceholder(
        ui::AttributedString(money::kWithdrawPlaceholder, ui::Font::systemFont(13), ui::Color::gray()));
    withdrawAmtTextField->setDelegate(textFieldDelegate());
    // Fires on every edit, so the button's ready state always follows the current text.
    withdrawAmtTextField->addAction(ui::ControlEvent::EditingChanged, [weak] {
        if (auto self = std::static_pointer_cast<VNWithdrawView>(weak.lock())) self->withdrawAmtTextFieldDidChage();
    });
    money::addAmountPanel(*this, W, withdrawAmtTextField);

    buttomLabel = std::make_shared<ui::Label>(ui::Rect::make(20, 234, W - 40, 50));
    buttomLabel->setBackgroundColor(ui::Color::clear());
    buttomLabel->setTextColor(ui::Color::rgb(102, 102, 102));
    buttomLabel->setFont(ui::Font::systemFont(13));
    buttomLabel->setNumberOfLines(2);
    addSubview(buttomLabel);

    // The bar is 80 points tall and sits 148 points above the screen bottom; on a 667-point-high
    // screen it starts at y = 519.
    buttomView_ = std::make_shared<ui::View>(ui::Rect::make(0, H - 148, W, 80));
    buttomView_->setBackgroundColor(ui::Color::clear());
    withdrawButton = money::makeConfirmButton(money::kConfirmWithdraw);
    withdrawButton->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNWithdrawView>(weak.lock())) self->withdrawAction();
    });
    buttomView_->addSubview(withdrawButton);
    const ui::Rect b = withdrawButton->frame();
    // The link is 200 points wide and centred (x = W/2 − 100, so 87.5 on a 375-point screen), 10
    // points below the button's bottom edge.
    safetyLabel = money::makeSafetyLink(ui::Rect::make(W / 2 - 100, b.maxY() + 10, 200, 20), money::kSafetyLink,
                                        ui::Color::rgb(30, 135, 195), true);
    safetyLabel->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<VNWithdrawView>(weak.lock())) self->txTapGestureAction();
    }));
    buttomView_->addSubview(safetyLabel);
    addSubview(buttomView_);
}

void VNWithdrawView::showAvailable(const std::string& amount) {
    const std::string text = money::fill(money::kWithdrawAvailable, amount);
    gfx::AttributedString a(text, remindLabel->font(), ui::Color::gray());
    const std::size_t length = textunits::utf16Length(text);
    // Colours the units after the first five and before the last one. For an 11-unit text the
    // range is (5, 5). A text of 6 units or fewer is left plain, which also keeps the size_t
    // subtraction from wrapping.
    if (length > 6) a.addColor(ui::Color::rgb(153, 204, 0), gfx::Range::make(5, length - 6));
    remindLabel->setAttributedText(a);
}

void VNWithdrawView::withdrawAmtTextFieldDidChage() {
    // Any non-empty text counts as ready; the amount itself is checked only when it is sent.
    money::setConfirmReady(*withdrawButton, !withdrawAmtTextField->text().empty());
}

void VNWithdrawView::clearTextField() {
    withdrawAmtTextField->setText("");
    money::setConfirmReady(*withdrawButton, false);
}

void VNWithdrawView::withdrawAction() {
    // Holds a strong reference so the view stays alive for the whole delegate call, even if the
    // delegate drops its own reference during it.
    auto keepAlive = shared_from_this();
    if (auto d = delegate.lock()) d->withdrawClickAction(withdrawAmtTextField->text());
}

void VNWithdrawView::txTapGestureAction() {
    if (auto d = delegate.lock()) d->txSafetyClickAction();
}

// Raising and lowering the bar both work on buttomView_ and share buttomFrame_.
void VNWithdrawView::withdrawButtonUpMove() { money::liftButtonBar(*buttomView_, buttomFrame_); }

void VNWithdrawView::withdrawButtonDownMove() { money::lowerButtonBar(*buttomView_, buttomFrame_); }

}  // namespace strido
