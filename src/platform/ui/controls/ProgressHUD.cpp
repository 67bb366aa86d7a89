/*
 * Keeps overlays as subviews of the view they cover: the static helpers look them up from the last
 * subview backwards, so the newest overlay counts as topmost. hiding_ is set at the start of
 * hide(), and the lookups skip hiding overlays, so one that is still fading out is already treated
 * as gone. boxRect() sizes the box from the mode and the wrapped text, and both layoutSubviews and
 * drawRect use it, so the label lands under the spinner that drawRect paints.
 */
#include "platform/ui/controls/ProgressHUD.h"

#include <cmath>
#include <numbers>

#include "platform/RunLoop.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Text.h"
#include "platform/WeakBind.h"

namespace ui {
namespace {

constexpr double kFade = 0.3;
constexpr double kMargin = 20;
constexpr double kSpinner = 37;

}  // namespace

ProgressHUD::ProgressHUD(const Rect& frame) : View(frame) {
    // Flexible width and height keep the overlay covering the whole of its superview when it
    // resizes.
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    label_->setNumberOfLines(0);
    addSubview(label_);
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(View& view, bool animated, const std::string& text) {
    // The overlay takes the view's bounds, so it covers all of it.
    auto hud = std::make_shared<ProgressHUD>(view.bounds());
    hud->setLabelText(text);
    view.addSubview(hud);
    if (animated) {
        // Starts invisible and fades in over kFade.
        hud->setAlpha(0);
        View::animate(kFade, [hud] { hud->setAlpha(1); });
    }
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(View& view) {
    const auto& subs = view.subviews();
    // Reverse order: the last-added subview is the topmost.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it);
        if (hud && !hud->hiding_) return hud;
    }
    return nullptr;
}

int ProgressHUD::countOnView(View& view) {
    int n = 0;
    for (const auto& v : view.subviews()) {
        auto hud = std::dynamic_pointer_cast<ProgressHUD>(v);
        if (hud && !hud->hiding_) ++n;
    }
    return n;
}

bool ProgressHUD::hideHUDForView(View& view, bool animated) {
    auto hud = HUDForView(view);
    if (!hud) return false;
    hud->hide(animated);
    return true;
}

int ProgressHUD::hideAllHUDsForView(View& view, bool animated) {
    int n = 0;
    // This ends because hide() sets hiding_ at once and HUDForView then skips that overlay, even
    // while it is still fading.
    while (auto hud = HUDForView(view)) {
        hud->hide(animated);
        ++n;
    }
    return n;
}

void ProgressHUD::setLabelText(const std::string& text) {
    text_ = text;
    label_->setText(text);
    // With no text the label is hidden, and boxRect leaves no room for it.
    label_->setHidden(text.empty());
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::hide(bool animated) {
    // A second hide is ignored.
    if (hiding_) return;
    hiding_ = true;
    // hideAfterDelay posts with the same pointer as key, so a pending delayed hide is dropped
    // here.
    platform::RunLoop::main().cancelAll(this);
    if (!animated) {
        removeFromSuperview();
        return;
    }
    std::weak_ptr<View> weakSelf = weak_from_this();
    // The completion holds only a weak reference, so an overlay already destroyed is not touched.
    View::animate(kFade, [this] { setAlpha(0); }, [weakSelf](bool) {
        if (auto self = weakSelf.lock()) self->removeFromSuperview();
    });
}

void ProgressHUD::hideAfterDelay(bool animated, double delay) {
    platform::RunLoop::main().postDelayed(delay, platform::weakBind(this, &ProgressHUD::hide, animated), this);
}

Rect ProgressHUD::boxRect() const {
    Rect b = bounds();
    double maxText = b.width() - 4 * kMargin;
    Size textSize = text_.empty() ? Size{} : gfx::boundingSize(text_, label_->font(), maxText);
    // Width: the wider of the text (wrapped to the bounds less four margins) and the spinner, plus
    // a margin each side.
    double w = std::max(textSize.width, mode_ == ProgressHUDMode::Indeterminate ? kSpinner : 0.0) + 2 * kMargin;
    double h = 2 * kMargin + (mode_ == ProgressHUDMode::Indeterminate ? kSpinner : 0.0) +
               (text_.empty() ? 0.0 : textSize.height + (mode_ == ProgressHUDMode::Indeterminate ? 8 : 0));
    // The box is never taller than wide. Example: spinner, no text: w = 37 + 40 = 77, h = 40 + 37
    // = 77, a square.
    w = std::max(w, h);
    return Rect::make(b.midX() - w / 2, b.midY() - h / 2, w, h);
}

void ProgressHUD::layoutSubviews() {
    Rect box = boxRect();
    // The label starts below the top margin, plus the spinner and its 8-point gap in the
    // Indeterminate mode, and runs to the bottom margin.
    double top = box.minY() + kMargin + (mode_ == ProgressHUDMode::Indeterminate ? kSpinner + 8 : 0);
    label_->setFrame(Rect::make(box.minX() + kMargin, top, box.width() - 2 * kMargin, box.maxY() - kMargin - top));
}

void ProgressHUD::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect box = boxRect();
    ctx.saveGState();
    ctx.setFillColor(Color::white(0, 0.8));
    ctx.beginPath();
    ctx.addRoundedRect(box, 10);
    ctx.fillPath();
    if (mode_ == ProgressHUDMode::Indeterminate) {
        // Twelve spokes, fading round the circle.
        double cx = box.midX(), cy = box.minY() + kMargin + kSpinner / 2;
        ctx.setLineWidth(3);
        ctx.setLineCap(gfx::LineCap::Round);
        for (int i = 0; i < 12; ++i) {
            // Spokes every 30 degrees, from radius 9 to 17, their alpha rising from 0.25 at i = 0
            // to 1 at i = 11.
            double a = i * std::numbers::pi / 6;
            ctx.setStrokeColor(Color::white(1, 0.25 + 0.75 * i / 11.0));
            ctx.beginPath();
            ctx.moveTo(cx + std::cos(a) * 9, cy + std::sin(a) * 9);
            ctx.addLineTo(cx + std::cos(a) * 17, cy + std::sin(a) * 17);
            ctx.strokePath();
        }
    }
    ctx.restoreGState();
}

}  // namespace ui
