/*
 * Scrolls by moving the bounds' origin, so every subview shifts with the offset. A pan recogniser
 * built in setup drives handlePan, which follows the finger with rubber-banding past the edges. On
 * release it picks a target offset, either a page or a projected glide, and hands it to
 * beginGlide. beginGlide and glideTick ease the offset toward the target on a 60 Hz run-loop
 * timer, and the animated setContentOffset reuses the same glide. Every change of offset passes
 * through setContentOffset(Point), which tells the subclass hook, the refresh header and footer,
 * and then the delegate. Callers stop the current glide before starting another, because
 * beginGlide replaces glideTimer_ without invalidating it.
 */
#include "platform/ui/controls/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/Refresh.h"

namespace ui {
namespace {

// Seconds for an animated setContentOffset, and for the settle onto a page after a paged drag.
constexpr double kAnimatedOffsetDuration = 0.3;
// Seconds a free glide after a drag takes to reach its projected target.
constexpr double kGlideDuration = 0.5;
// A release faster than this, in either direction, turns a paged drag to the next or previous page
// instead of the nearest one.
constexpr double kPageFlickVelocity = 0.3;  // points per millisecond
constexpr double kGlideProjection = 0.325;  // seconds of travel at the release velocity

// Cubic ease-out over t in [0, 1]: fast at first, slowing to rest. t = 0.5 gives 1 - 0.125 =
// 0.875, so a glide covers seven-eighths of its distance in half its time.
double easeOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

}  // namespace

ScrollView::ScrollView() { setup(); }
ScrollView::ScrollView(const Rect& frame) : View(frame) { setup(); }

// The timer's callback holds only a weak pointer, so it could not keep the view alive anyway; this
// ends the repeating timer with the view instead of waiting for a tick to find the view gone.
ScrollView::~ScrollView() {
    if (glideTimer_) glideTimer_->invalidate();
}

void ScrollView::setup() {
    // Subviews sit in content coordinates and the bounds are only a window onto them, so anything
    // outside that window is cut off.
    setClipsToBounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>();
    // Once a drag is recognised, the touches of views under it are cancelled, so a drag does not
    // also count as a press on a cell or button.
    pan_->setCancelsTouchesInView(true);
    // The recogniser is owned by this view, so the raw pointer lives as long as it fires.
    pan_->addTarget([this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
    View::addGestureRecognizer(pan_);
}

void ScrollView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    // Turning the recogniser off is what stops drags; the flag is only reported back.
    pan_->setEnabled(on);
}

void ScrollView::setContentSize(Size size) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return;  // keeps the last finite size
    contentSize_ = size;
    // Header and footer place themselves from the content size, so each change is passed on before
    // the redraw.
    if (header_) header_->scrollViewContentSizeDidChange();
    if (footer_) footer_->scrollViewContentSizeDidChange();
    setNeedsDisplay();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    for (double v : {inset.top, inset.left, inset.bottom, inset.right}) {
        if (!std::isfinite(v)) return;  // keeps the last finite insets
    }
    contentInset_ = inset;
    if (footer_) footer_->scrollViewContentSizeDidChange();
}

// The resting range starts at minus the top-left inset. A top inset of 64 lets the offset reach y
// = -64, showing a 64-point band above the contents.
Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Largest offset that still shows the far edge plus its inset. Content 1000 high, bottom inset 0,
// view 600 high gives maxY 400. Content 300 high gives -300, which is raised to the minimum so the
// range never inverts and std::clamp's precondition holds.
Point ScrollView::maximumContentOffset() const {
    Point min = minimumContentOffset();
    double maxX = contentSize_.width + contentInset_.right - bounds().width();
    double maxY = contentSize_.height + contentInset_.bottom - bounds().height();
    return {std::max(min.x, maxX), std::max(min.y, maxY)};
}

Point ScrollView::clampOffset(Point p) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y)};
}

// Past an edge the offset moves half as far as the finger: with lo 0 and a finger position of -40
// the offset is -20. With bouncing off it stops at the edge.
Point ScrollView::rubberBand(Point p) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    auto band = [this](double v, double lo, double hi) {
        if (!bounces_) return std::clamp(v, lo, hi);
        if (v < lo) return lo - (lo - v) / 2;
        if (v > hi) return hi + (v - hi) / 2;
        return v;
    };
    return {band(p.x, min.x, max.x), band(p.y, min.y, max.y)};
}

// Content 300 wide in a 320-wide view with no insets cannot scroll sideways unless
// alwaysBounceHorizontal is set, and handlePan then drops the finger's x movement.
bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

void ScrollView::setContentOffset(Point offset) {
    // An unchanged offset returns here and sends no scroll notifications.
    if (offset == contentOffset()) return;
    Rect b = bounds();
    b.origin = offset;
    View::setBounds(b);
    if (bounds().origin != offset) return;  // refused (not a finite number): nothing scrolled
    notifyScroll();
}

// The subclass hook runs first (TableView lays out its cells there), then the refresh views, then
// the delegate. The delegate therefore sees a view already laid out for the new offset.
void ScrollView::notifyScroll() {
    contentOffsetDidChange();
    if (header_) header_->scrollViewContentOffsetDidChange();
    if (footer_) footer_->scrollViewContentOffsetDidChange();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

// Shifting glideFrom_ and glideTo_ keeps the next glideTick on the same path moved by delta.
// Shifting dragStartOffset_ keeps the finger's translation measured from the moved start, so
// neither jumps.
void ScrollView::shiftContentOffset(Point delta) {
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    auto shift = [&](Point& p) { p = Point{p.x + delta.x, p.y + delta.y}; };
    shift(dragStartOffset_);
    shift(glideFrom_);
    shift(glideTo_);
    Point now = contentOffset();
    shift(now);
    setContentOffset(now);
}

// Any drag glide or animation under way stops first. An unanimated or unchanged offset is set at
// once and sends no end-of-animation callback.
void ScrollView::setContentOffset(Point offset, bool animated) {
    stopScrolling();
    if (!animated || offset == contentOffset()) {
        setContentOffset(offset);
        return;
    }
    beginGlide(offset, kAnimatedOffsetDuration, false);
}

void ScrollView::stopScrolling() {
    if (glideTimer_) glideTimer_->invalidate();
    glideTimer_.reset();
    decelerating_ = false;
    animating_ = false;
}

// fromDrag picks which flag is raised, and glideTick reads that flag to choose the delegate call
// it sends at the end.
void ScrollView::beginGlide(Point target, double duration, bool fromDrag) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y)) return;
    glideFrom_ = contentOffset();
    glideTo_ = target;
    glideStart_ = platform::RunLoop::main().now();
    glideDuration_ = duration;
    decelerating_ = fromDrag;
    animating_ = !fromDrag;
    // Only a weak pointer goes into the repeating timer, so the timer never keeps the view alive;
    // a tick that finds it gone ends the timer itself.
    std::weak_ptr<View> weakSelf = weak_from_this();
    glideTimer_ = platform::RunLoop::main().scheduleTimer(1.0 / 60.0, true, [weakSelf](platform::Timer& timer) {
        auto self = std::static_pointer_cast<ScrollView>(weakSelf.lock());
        if (!self) {
            timer.invalidate();
            return;
        }
        self->glideTick();
    });
}

void ScrollView::glideTick() {
    // Progress is elapsed run-loop time over the duration; a zero duration gives t = 1 and jumps
    // to the target on the first tick. Example: 0.15 s into a 0.3 s glide, t = 0.5 and k = 0.875.
    double t = glideDuration_ > 0 ? (platform::RunLoop::main().now() - glideStart_) / glideDuration_ : 1;
    t = std::clamp(t, 0.0, 1.0);
    double k = easeOut(t);
    setContentOffset(Point{glideFrom_.x + (glideTo_.x - glideFrom_.x) * k, glideFrom_.y + (glideTo_.y - glideFrom_.y) * k});
    if (t < 1) return;
    // The kind of glide is read before stopScrolling clears both flags. The delegate thus sees
    // isDecelerating false at the end, yet still gets the matching callback.
    bool wasDecelerating = decelerating_;
    stopScrolling();
    if (auto d = delegate()) {
        if (wasDecelerating) d->scrollViewDidEndDecelerating(*this);
        else d->scrollViewDidEndScrollingAnimation(*this);
    }
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    auto keepAlive = shared_from_this();  // a delegate may close the screen on the way
    // Translation is measured in the superview because this view's own coordinates move with its
    // offset, and the scroll would partly undo the finger's travel measured there.
    const View* reference = superview();
    switch (pan.state()) {
    // Stopping any glide lets the finger grab the contents where they are. The start offset is
    // recorded, then control falls through so the first translation applies at once.
    case GestureState::Began: {
        stopScrolling();
        tracking_ = true;
        dragging_ = true;
        dragStartOffset_ = contentOffset();
        if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
        [[fallthrough]];
    }
    case GestureState::Changed: {
        Point t = pan.translationInView(reference);
        Point p = dragStartOffset_;
        // Dragging right or down (positive translation) lowers the offset and brings into sight
        // contents further left or up.
        if (canScrollHorizontally()) p.x -= t.x;
        if (canScrollVertically()) p.y -= t.y;
        setContentOffset(rubberBand(p));
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled: {
        tracking_ = false;
        Point v = pan.velocityInView(reference);
        // Points per millisecond, positive where the offset grows.
        Point velocity{canScrollHorizontally() ? -v.x / 1000.0 : 0, canScrollVertically() ? -v.y / 1000.0 : 0};
        // A finger thrown off any scale (a script's extreme point) does not glide.
        if (!std::isfinite(velocity.x)) velocity.x = 0;
        if (!std::isfinite(velocity.y)) velocity.y = 0;
        Point target;
        if (pagingEnabled_) {
            // Pages are the view's size, counted from the page where the drag started, so one
            // flick moves at most one page. Width 320 from offset 640 (page 2): a release at +0.5
            // pt/ms goes to 960, while a slow release at 500 rounds 500/320 = 1.56 to page 2 and
            // returns to 640.
            auto page = [](double start, double now, double v, double size) {
                if (size <= 0) return now;
                double current = std::round(start / size);
                if (v > kPageFlickVelocity) return (current + 1) * size;
                if (v < -kPageFlickVelocity) return (current - 1) * size;
                return std::round(now / size) * size;
            };
            Point now = contentOffset();
            target = {page(dragStartOffset_.x, now.x, velocity.x, bounds().width()),
                      page(dragStartOffset_.y, now.y, velocity.y, bounds().height())};
        } else {
            Point now = contentOffset();
            // The velocity is turned back into points per second and projected 0.325 s on: 2 pt/ms
            // gives 650 points further, before clamping.
            target = {now.x + velocity.x * 1000.0 * kGlideProjection, now.y + velocity.y * 1000.0 * kGlideProjection};
        }
        // The target is clamped into the resting range, so a drag released while rubber-banded
        // glides back to the edge.
        target = clampOffset(target);
        if (!std::isfinite(target.x) || !std::isfinite(target.y)) target = contentOffset();
        // The delegate gets the clamped target and may rewrite it; what it writes is not clamped
        // again.
        if (auto d = delegate()) d->scrollViewWillEndDraggingWithVelocityTargetContentOffset(*this, velocity, target);
        // dragging_ is cleared before dragDidEnd and the refresh views hear of the release, so all
        // of them see the drag as over.
        dragging_ = false;
        dragDidEnd();
        // Read before the header hears of the release, so the check below catches only a refresh
        // that this release started.
        bool wasRefreshing = header_ && header_->isRefreshing();
        if (header_) header_->scrollViewDidEndDragging();
        if (footer_) footer_->scrollViewDidEndDragging();
        // A header that starts refreshing now stays in sight above the contents.
        if (!wasRefreshing && header_ && header_->isRefreshing()) target.y = minimumContentOffset().y;
        // An animated offset set by the delegate meanwhile takes the place of the glide.
        bool decelerate = !animating_ && target != contentOffset();
        if (auto d = delegate()) d->scrollViewDidEndDraggingWillDecelerate(*this, decelerate);
        if (decelerate && !animating_) {
            if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
            // Paged targets settle over 0.3 s, free glides over 0.5 s.
            beginGlide(target, pagingEnabled_ ? kAnimatedOffsetDuration : kGlideDuration, true);
        }
        break;
    }
    default: break;
    }
}

void ScrollView::touchesBegan(const TouchSet&, const Event*) {}
void ScrollView::touchesMoved(const TouchSet&, const Event*) {}
void ScrollView::touchesEnded(const TouchSet&, const Event*) {}
void ScrollView::touchesCancelled(const TouchSet&, const Event*) {}

// The old header is detached before the new one attaches, so setting the same header again
// detaches it and then reattaches it.
void ScrollView::setHeader(const std::shared_ptr<RefreshHeader>& header) {
    if (header_) static_cast<RefreshComponent&>(*header_).detach();
    header_ = header;
    if (header_) static_cast<RefreshComponent&>(*header_).attach(*this);
}

void ScrollView::setFooter(const std::shared_ptr<RefreshFooter>& footer) {
    if (footer_) static_cast<RefreshComponent&>(*footer_).detach();
    footer_ = footer;
    if (footer_) static_cast<RefreshComponent&>(*footer_).attach(*this);
}

}  // namespace ui
