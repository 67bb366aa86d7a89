/*
 * Builds and runs the toast and alert kinds of the overlay. Each factory sets the kind and texts,
 * and showAlertViewOn adds the overlay to its host, builds the box for that kind on first use and
 * pops it in with a scale animation. When that animation stops, an automatic overlay schedules
 * dismissAlertView on the main run loop, while the pay-password box focuses its first field.
 * dismissAlertView runs once, guarded by dismissing_: it fades the box and removes the overlay.
 * Button taps report to the delegate before dismissing, and touches outside the pay-password box
 * dismiss it.
 */
#include "core/widgets/VNCustomAlertView.h"

#include <algorithm>

#include "core/widgets/AlertRules.h"
#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/WeakBind.h"

namespace strido {

namespace {
// Message height is capped at 99 pt, so long text is clipped inside its label instead of growing
// the box.
constexpr double kMaxTextHeight = 99;
const ui::Color kDarkBox = ui::Color::rgb(51, 51, 51);
const ui::Color kButtonBlue = ui::Color::rgb(0, 122, 255);
const ui::Color kLineGrey = ui::Color::lightGray();

// The overlay spans the whole current screen, so it covers its host and receives every touch
// there.
ui::Rect screenBounds() {
    auto& d = platform::Device::current();
    return ui::Rect::make(0, 0, d.screenWidth, d.screenHeight);
}

double textHeight(const std::string& text, const ui::Font& font, double width) {
    return std::min(gfx::boundingSize(text, font, width).height, kMaxTextHeight);
}

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const std::string& text, const ui::Font& font,
                                     ui::Color color) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}
}  // namespace

// Only the box is visible; the full-screen overlay behind it stays transparent.
VNCustomAlertView::VNCustomAlertView() : ui::View(screenBounds()) { setBackgroundColor(ui::Color::clear()); }

// The scheduled dismissal holds only a weak reference; an overlay may end
// inside the run loop's own bookkeeping, so it does not call back into it here.
VNCustomAlertView::~VNCustomAlertView() = default;

std::shared_ptr<VNCustomAlertView> VNCustomAlertView::initWithToastMessagedelegate(
    const Text& message, std::weak_ptr<VNCustomAlertViewDelegate> delegate) {
    auto v = std::make_shared<VNCustomAlertView>();
    v->viewType = kToast;
    v->messageString = message;
    v->delegate = std::move(delegate);
    v->isDismissAlertAutomatic = true;
    // A toast always leaves by itself, 1.5 s after its pop-in ends.
    v->alertDuration = 1.5f;
    return v;
}

std::shared_ptr<VNCustomAlertView> VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
    const Text& title, const Text& message, std::weak_ptr<VNCustomAlertViewDelegate> delegate,
    const Text& cancelButtonTitle, const Text& otherButtonTitle) {
    auto v = std::make_shared<VNCustomAlertView>();
    v->viewType = kAlert;
    v->titleString = title;
    v->messageString = message;
    v->delegate = std::move(delegate);
    v->cancelButtonTitleString = cancelButtonTitle;
    v->otherButtonTitleString = otherButtonTitle;
    v->alertDuration = 1.5f;
    // The same rule that later chooses the button row decides whether this alert leaves by itself.
    v->isDismissAlertAutomatic = alertButtonsFor(cancelButtonTitle, otherButtonTitle).dismissesAutomatically;
    return v;
}

std::shared_ptr<VNCustomAlertView> VNCustomAlertView::initWithInputViewTitledelegate(
    const Text& title, std::weak_ptr<VNCustomAlertViewDelegate> delegate) {
    auto v = std::make_shared<VNCustomAlertView>();
    v->viewType = kPayPassword;
    v->titleString = title;
    v->delegate = std::move(delegate);
    // The pay-password box stays up until the cipher text is sent, a touch lands outside it, or it
    // is dismissed directly.
    v->isDismissAlertAutomatic = false;
    return v;
}

bool VNCustomAlertView::isNullOrEmpty(const Text& text) { return isBlankText(text); }

ui::ViewPtr VNCustomAlertView::titleView() {
    // Built once, on first call, so viewType must be final by then; it picks toast or alert
    // content.
    if (!titleView_) {
        titleView_ = std::make_shared<ui::View>();
        titleView_->layer().setCornerRadius(6);
        titleView_->setClipsToBounds(true);
        if (viewType == kToast)
            creatToastView();
        else
            creatAlertView();
    }
    return titleView_;
}

ui::ViewPtr VNCustomAlertView::inputDownView() {
    if (!inputDownView_) {
        auto b = bounds();
        // A strip of kKeyboardStrip height at the overlay's bottom. On a 667 pt-high screen its
        // top is at y 451. touchesBegan counts it as inside, so taps in the keyboard area do not
        // dismiss.
        inputDownView_ = std::make_shared<ui::View>(
            ui::Rect::make(0, b.size.height - kKeyboardStrip, b.size.width, kKeyboardStrip));
        inputDownView_->setBackgroundColor(ui::Color::clear());
    }
    return inputDownView_;
}

// May be null if no box was built yet; dismissAlertView then removes the overlay without a fade.
ui::ViewPtr VNCustomAlertView::box() const { return viewType == kPayPassword ? inputView_ : titleView_; }

void VNCustomAlertView::creatToastView() {
    const ui::Font font = ui::Font::systemFont(14);
    // The text wraps at 188 = 220 − 2 × 16 margins, and the box adds 12 pt above and below.
    // Example: a 17 pt line gives a 220 × 41 box. An absent message gives an empty 220 × 24 box.
    double h = messageString ? textHeight(*messageString, font, 188) : 0;
    titleView_->setFrame(ui::Rect::make(0, 0, 220, h + 24));
    titleView_->setBackgroundColor(kDarkBox);
    if (!isNullOrEmpty(messageString)) {
        auto label = makeLabel(ui::Rect::make(16, 12, 188, h), *messageString, font, ui::Color::white());
        label->setNumberOfLines(0);
        titleView_->addSubview(label);
    }
    titleView_->setCenter(center());
}

void VNCustomAlertView::creatAlertView() {
    const double S = bounds().size.width, H = bounds().size.height;
    const bool large = platform::Device::heightClassOf(H) == platform::Device::HeightClass::Large;
    // Example: a 375 pt-wide screen that is not in the large height class gives a 275 pt-wide box.
    const double W = large ? S - 140 : S - 100;
    titleView_->setBackgroundColor(ui::Color::white());
    // Top of the message: 20 with no title, otherwise the title's height + 30 (title at y 20, then
    // a 10 pt gap).
    messageUp_Height = 20;
    double titleHeight = 0;
    if (!isNullOrEmpty(titleString)) {
        const ui::Font font = ui::Font::systemFont(17);
        ui::Size t = gfx::measureText(*titleString, font);
        titleHeight = t.height;
        // The title is one line, centred by its measured width.
        titleView_->addSubview(makeLabel(ui::Rect::make(W / 2 - t.width / 2, 20, t.width, t.height), *titleString,
                                         font, ui::Color::black()));
        messageUp_Height = static_cast<float>(titleHeight + 30);
    }
    double m = 0;
    if (!isNullOrEmpty(messageString)) {
        const ui::Font font = ui::Font::systemFont(13);
        // The message wraps inside 18 pt side margins and is capped at 99 pt.
        m = textHeight(*messageString, font, W - 36);
        auto label = makeLabel(ui::Rect::make(18, messageUp_Height, W - 36, m), *messageString, font,
                               ui::Color::black());
        label->setNumberOfLines(0);
        titleView_->addSubview(label);
    }
    const AlertButtons row = alertButtonsFor(cancelButtonTitleString, otherButtonTitleString);
    const double rowHeight = row.row == AlertButtonRow::None ? 0 : 44;
    // Example: a 20 pt title, a 32 pt message and two buttons give 32 + 70 + 44 = 146.
    const double boxHeight = m + (isNullOrEmpty(titleString) ? 44 : titleHeight + 50) + rowHeight;
    titleView_->setFrame(ui::Rect::make(0, 0, W, boxHeight));

    // Each button sends its tag to buttonClick, which maps the tag to the delegate's index.
    // Buttons are stored in buttons_ left to right.
    auto addButton = [&](const ui::Rect& frame, const std::string& title, int tag) {
        auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
        b->setTitle(title);
        b->setTitleColor(kButtonBlue);
        b->titleLabel().setFont(ui::Font::systemFont(17));
        b->setTag(tag);
        b->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNCustomAlertView::buttonClick, tag));
        titleView_->addSubview(b);
        buttons_.push_back(b);
    };
    if (row.row != AlertButtonRow::None) {
        // A 0.5 pt hairline along the top of the 44 pt button row.
        auto line = std::make_shared<ui::View>(ui::Rect::make(0, boxHeight - 44, W, 0.5));
        line->setBackgroundColor(kLineGrey);
        titleView_->addSubview(line);
    }
    if (row.row == AlertButtonRow::Pair) {
        // Tag 200 is cancel on the left, tag 201 is other on the right.
        addButton(ui::Rect::make(0, boxHeight - 44, W / 2, 44), *cancelButtonTitleString, 200);
        addButton(ui::Rect::make(W / 2, boxHeight - 44, W / 2, 44), *otherButtonTitleString, 201);
        auto divider = std::make_shared<ui::View>(ui::Rect::make(W / 2, boxHeight - 44, 0.5, 44));
        divider->setBackgroundColor(kLineGrey);
        titleView_->addSubview(divider);
    } else if (row.row == AlertButtonRow::Single) {
        // A lone button spans the full width; its title and tag come from the rule.
        addButton(ui::Rect::make(0, boxHeight - 44, W, 44), row.singleTitle, row.singleTag);
    }
    titleView_->setCenter(center());
}

void VNCustomAlertView::showAlertViewOn(const ui::ViewPtr& host) {
    // With no host nothing is added and no box is built.
    if (!host) return;
    host->addSubview(shared_from_this());
    ui::ViewPtr b;
    if (viewType == kPayPassword) {
        // The strip is added before the box, so the box draws above it.
        addSubview(inputDownView());
        b = inputView();
    } else {
        b = titleView();
    }
    addSubview(b);
    exChangeOutdurup(b, kPopDuration, true);
}

void VNCustomAlertView::exChangeOutdurup(const ui::ViewPtr& b, double duration, bool up) {
    // Records the direction, so the stop handler schedules a dismissal only after a pop-in.
    isShowAlert = up;
    auto pop = ui::KeyframeAnimation::withKeyPath("transform.scale");
    // Popping in overshoots from 0.1 to 1.2 and settles at 1.0; popping out shrinks to 0. With
    // removedOnCompletion off and a Forwards fill, the final scale holds after the animation ends.
    pop->values = up ? std::vector<ui::AnimationValue>{0.1, 1.2, 1.0} : std::vector<ui::AnimationValue>{1.0, 0.0};
    pop->duration = duration;
    pop->timingFunction = ui::TimingFunction::easeInEaseOut();
    pop->removedOnCompletion = false;
    pop->fillMode = ui::FillMode::Forwards;
    // A weak reference, so a running animation does not keep a closed overlay alive.
    std::weak_ptr<VNCustomAlertView> weak = std::static_pointer_cast<VNCustomAlertView>(shared_from_this());
    pop->didStop = [weak](ui::Animation&, bool finished) {
        if (auto self = weak.lock()) self->animationDidStopfinished(finished);
    };
    b->layer().addAnimation(pop, "pop");
}

// Called whether the pop-in finished or was cut short.
void VNCustomAlertView::animationDidStopfinished(bool finished) {
    (void)finished;
    if (isDismissAlertAutomatic && isShowAlert) {
        // The post is keyed by this, so the cancelAll(this) in dismissAlertView drops it when the
        // overlay leaves earlier.
        platform::RunLoop::main().postDelayed(alertDuration, platform::weakBind(this, &VNCustomAlertView::dismissAlertView),
                                              this);
    } else if (viewType == kPayPassword && !textFields_.empty()) {
        // Raises the keyboard on the first field once the box has fully popped in.
        fieldTapped(0);
    }
}

void VNCustomAlertView::dismissAlertView() {
    // dismissing_ is never cleared, so later dismissals, button taps and touches do nothing.
    if (dismissing_) return;
    dismissing_ = true;
    platform::RunLoop::main().cancelAll(this);
    // Resigns any field's keyboard before the fade.
    endEditing(true);
    // The completion holds a strong reference, so the overlay lives until the fade ends and it is
    // removed.
    auto self = std::static_pointer_cast<VNCustomAlertView>(shared_from_this());
    auto b = box();
    if (!b) {
        removeFromSuperview();
        return;
    }
    ui::View::animate(
        kFadeDuration, [b] { b->setAlpha(0); },
        [self](bool) {
            // Only an automatic toast tells the delegate when it has gone; alerts do not.
            if (self->viewType == kToast && self->isDismissAlertAutomatic) {
                if (auto d = self->delegate.lock()) d->alertViewDismissAutomaticFinshed();
            }
            self->removeFromSuperview();
        });
}

void VNCustomAlertView::buttonClick(int tag) {
    if (dismissing_) return;
    // The delegate hears the tap before the fade starts.
    if (auto d = delegate.lock()) d->alertViewclickedButtonAtIndex(*this, alertButtonIndexForTag(tag));
    dismissAlertView();
}

void VNCustomAlertView::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    (void)event;
    // Toasts and alerts swallow background touches; only the pay-password box treats them as a
    // cancel.
    if (viewType != kPayPassword || dismissing_) return;
    auto touch = touches.anyObject();
    if (!touch) return;
    ui::Point p = touch->locationInView(this);
    // The box and the strip are direct subviews, so their frames share the touch's coordinate
    // space.
    bool inBox = inputView_ && inputView_->frame().contains(p);
    bool inStrip = inputDownView_ && inputDownView_->frame().contains(p);
    if (!inBox && !inStrip) dismissAlertView();
}

}  // namespace strido
