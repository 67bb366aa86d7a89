/*
 * Draws and drives two small controls that act in touchesEnded: a fixed-size on/off switch and a
 * row of page dots. Each reads isTouchInside before handing the touches to Control. It acts only
 * when the touch ended inside and it is enabled, sending ValueChanged after its value changes.
 * Both draw from their bounds alone: the switch's track and knob scale with its height, and the
 * dots are centred in the bounds.
 */
#include "platform/ui/controls/Switch.h"

#include <algorithm>

#include "platform/gfx/GraphicsContext.h"

namespace ui {

// ---- switch -------------------------------------------------------------------

namespace {
// Default tint, kept as the view's tintColor, which outlines the track while off.
constexpr Color kDefaultOffTint = Color::rgb(229, 229, 234);
constexpr double kOutline = 1.5;
}  // namespace

// The frame's size is ignored: both constructors fix the switch at 51 x 31 and keep only the
// origin.
Switch::Switch() : Control(Rect::make(0, 0, kWidth, kHeight)) { setTintColor(kDefaultOffTint); }
Switch::Switch(const Rect& frame) : Control(Rect::make(frame.x(), frame.y(), kWidth, kHeight)) {
    setTintColor(kDefaultOffTint);
}

// The animated flag is unused; the value changes at once and the switch redraws.
void Switch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

Size Switch::sizeThatFits(Size) const { return {kWidth, kHeight}; }

void Switch::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    // A radius of half the height makes the track's ends full semicircles.
    double r = b.height() / 2;
    ctx.saveGState();
    if (!isEnabled()) ctx.setAlpha(0.5);
    ctx.beginPath();
    if (on_) {
        ctx.addRoundedRect(b, r);
        ctx.setFillColor(onTint_);
        ctx.fillPath();
    } else {
        // The outline is inset by half its width so the 1.5-point stroke stays inside the bounds.
        ctx.addRoundedRect(b.insetBy(kOutline / 2, kOutline / 2), r - kOutline / 2);
        ctx.setStrokeColor(tintColor());
        ctx.setLineWidth(kOutline);
        ctx.strokePath();
    }
    // The knob is the height less a 2-point margin each side. In 51 x 31 bounds it is 27 points
    // wide, at x = 2 when off and x = 51 - 2 - 27 = 22 when on.
    double knob = b.height() - 4;
    double x = on_ ? b.maxX() - 2 - knob : b.minX() + 2;
    ctx.setFillColor(thumbTint_);
    ctx.fillEllipseInRect(Rect::make(x, b.minY() + 2, knob, knob));
    ctx.restoreGState();
}

void Switch::touchesEnded(const TouchSet& touches, const Event* event) {
    // Read before Control::touchesEnded runs.
    bool inside = isTouchInside();
    Control::touchesEnded(touches, event);
    if (!inside || !isEnabled()) return;
    // The value flips before ValueChanged is sent, so targets read the new state.
    setOn(!on_, true);
    sendActions(ControlEvent::ValueChanged);
}

// ---- page control ---------------------------------------------------------------

namespace {
constexpr double kDot = 7;
constexpr double kDotGap = 9;
}  // namespace

PageControl::PageControl() = default;
PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int n) {
    // Negative counts become zero, and the current page is pulled into range. Five pages at page 4
    // cut to 3 leaves page 2, and zero pages leaves page 0.
    numberOfPages_ = std::max(0, n);
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, numberOfPages_ - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const {
    // Three pages take 3 * 7 + 2 * 9 = 39 points; the height is fixed at 37.
    return {pages <= 0 ? 0 : pages * kDot + (pages - 1) * kDotGap, 37};
}

void PageControl::drawRect(GraphicsContext& ctx, const Rect&) {
    // Nothing is drawn with no pages, or with a single page when hidesForSinglePage is set.
    if (numberOfPages_ <= 0 || (hidesForSinglePage_ && numberOfPages_ == 1)) return;
    Rect b = bounds();
    double total = sizeForNumberOfPages(numberOfPages_).width;
    double x = b.midX() - total / 2;
    for (int i = 0; i < numberOfPages_; ++i) {
        ctx.setFillColor(i == currentPage_ ? currentTint_ : pageTint_);
        ctx.fillEllipseInRect(Rect::make(x + i * (kDot + kDotGap), b.midY() - kDot / 2, kDot, kDot));
    }
}

void PageControl::touchesEnded(const TouchSet& touches, const Event* event) {
    bool inside = isTouchInside();
    Control::touchesEnded(touches, event);
    auto touch = touches.anyObject();
    if (!inside || !touch || !isEnabled() || numberOfPages_ <= 1) return;
    double total = sizeForNumberOfPages(numberOfPages_).width;
    // Centre of the current dot. Three dots in bounds with midX 100 start at 80.5, so page 1's
    // centre is 80.5 + 16 + 3.5 = 100.
    double currentX = bounds().midX() - total / 2 + currentPage_ * (kDot + kDotGap) + kDot / 2;
    // A tap left of that centre goes back one page, anything else forward. The clamp keeps the
    // first and last page from moving past the ends, and then no action is sent.
    int next = touch->locationInView(this).x < currentX ? currentPage_ - 1 : currentPage_ + 1;
    next = std::clamp(next, 0, numberOfPages_ - 1);
    if (next == currentPage_) return;
    setCurrentPage(next);
    sendActions(ControlEvent::ValueChanged);
}

}  // namespace ui
