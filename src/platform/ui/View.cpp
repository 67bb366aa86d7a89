/*
 * Implements the view tree. Each view's geometry lives in a LayerState that setters copy, edit and
 * pass to changeState, and its frame is derived from position, anchor point, bounds and transform.
 * Coordinate conversion composes those local-to-superview transforms up to the top-most ancestor.
 * Hierarchy edits keep superview, window and first-responder links consistent and mark layout
 * flags up the ancestor chain; layoutIfNeeded then walks back down along those flags. Hit testing,
 * autoresizing, gesture ownership, the responder chain and a JSON description of the tree all read
 * the same state.
 */
#include "platform/ui/View.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <typeinfo>

#include "platform/MainThread.h"
#include "platform/gfx/Utf8.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Local -> superview transform of a state.
AffineTransform localToSuper(const LayerState& s) {
    // The anchor is a fraction of the bounds size measured from the bounds origin: bounds
    // (0,0,100,40) with anchor (0.5,0.5) gives (50,20). That point is moved to the origin,
    // transformed, and then moved to position.
    double ax = s.bounds.origin.x + s.anchorPoint.x * s.bounds.size.width;
    double ay = s.bounds.origin.y + s.anchorPoint.y * s.bounds.size.height;
    return AffineTransform::translation(-ax, -ay)
        .concat(s.transform)
        .concat(AffineTransform::translation(s.position.x, s.position.y));
}

}  // namespace

Rect LayerState::frame() const {
    Rect local = Rect::make(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    if (transform.isIdentity()) {
        // Without a transform, the bounds size is placed so that the anchor lands on position:
        // position (60,30), anchor (0.5,0.5) and size 100x40 give origin (10,10).
        return Rect::make(position.x - anchorPoint.x * bounds.size.width,
                          position.y - anchorPoint.y * bounds.size.height, bounds.size.width, bounds.size.height);
    }
    // With a transform, the bounds rect is mapped through the full local-to-superview transform.
    return localToSuper(*this).applyTo(local);
}

View::View() = default;

View::View(const Rect& frame) { View::setFrame(frame); }

View::~View() {
    // Gestures and subviews are unlinked so that none keeps pointing at this view once it is gone.
    for (auto& g : gestures_) g->view_ = nullptr;
    for (auto& sub : subviews_) {
        sub->superview_ = nullptr;
        // A subview that is itself a window keeps its window; every other subview leaves the
        // window.
        if (sub->window_ && sub->window_ != sub.get()) sub->setWindowRecursive(nullptr);
    }
    if (window_ && window_ != this && window_->firstResponder_ == this) window_->viewLeaving(this);
}

// ---- geometry ---------------------------------------------------------------

Rect View::frame() const { return state_.frame(); }

void View::setFrame(const Rect& frame) {
    STRIDO_ASSERT_MAIN_THREAD();
    Rect f = frame.standardized();
    LayerState next = state_;
    // Position keeps the current anchor point: origin (10,10), size 100x40 and anchor (0.5,0.5)
    // give position (60,30).
    next.position = {f.origin.x + state_.anchorPoint.x * f.size.width,
                     f.origin.y + state_.anchorPoint.y * f.size.height};
    // Position and size go together or not at all.
    LayerState whole = next;
    whole.bounds.size = f.size;
    // The finiteness check runs on one state holding both the new position and the new size, so a
    // bad value refuses both before either is applied.
    if (refuseNonFinite(whole, "frame")) return;
    changeState(Property::Position, next);
    // Bounds change only when the size differs, and the bounds origin is kept.
    if (!(f.size == state_.bounds.size)) {
        LayerState sized = state_;
        sized.bounds.size = f.size;
        changeState(Property::Bounds, sized);
    }
}

void View::setBounds(const Rect& bounds) {
    STRIDO_ASSERT_MAIN_THREAD();
    LayerState next = state_;
    next.bounds = bounds.standardized();
    changeState(Property::Bounds, next);
}

void View::setCenter(Point center) {
    STRIDO_ASSERT_MAIN_THREAD();
    LayerState next = state_;
    next.position = center;
    changeState(Property::Position, next);
}

void View::setTransform(const AffineTransform& t) {
    STRIDO_ASSERT_MAIN_THREAD();
    LayerState next = state_;
    next.transform = t;
    changeState(Property::Transform, next);
}

void View::setAlpha(double alpha) {
    LayerState next = state_;
    // Out-of-range alpha is pinned to [0,1], so 1.5 becomes 1 and -0.2 becomes 0.
    next.opacity = std::clamp(alpha, 0.0, 1.0);
    changeState(Property::Opacity, next);
}

void View::setBackgroundColor(Color color) {
    LayerState next = state_;
    next.backgroundColor = color;
    changeState(Property::BackgroundColor, next);
}

void View::setHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    if (hidden && window_) {
        View* fr = window_->firstResponder_;
        // Hiding a view that is, or contains, the first responder asks that responder to resign.
        if (fr && (fr == this || fr->isDescendantOfView(this))) fr->resignFirstResponder();
    }
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
    clipsToBounds_ = clips;
    setNeedsDisplay();
}

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    setNeedsDisplay();
}

Color View::tintColor() const {
    // The nearest view, starting with this one, that has an explicit tint supplies it; the fixed
    // colour below is used when no view on the way up has one.
    for (const View* v = this; v; v = v->superview_) {
        if (v->hasTintColor_) return v->tintColor_;
    }
    return Color::rgb(0, 122, 255);
}

void View::setTintColor(Color c) {
    tintColor_ = c;
    hasTintColor_ = true;
    setNeedsDisplay();
    setNeedsLayout();
}

// ---- hierarchy ----------------------------------------------------------------

ViewPtr View::superviewPtr() const { return superview_ ? superview_->shared_from_this() : nullptr; }

Window* View::window() const { return window_; }

void View::addSubview(const ViewPtr& view) {
    if (!view) return;
    insertChild(view, subviews_.size());
}

void View::insertSubviewAtIndex(const ViewPtr& view, std::size_t index) {
    if (!view) return;
    insertChild(view, index);
}

namespace {
// The index at which a view lands beside a sibling (after it when above), with the
// shift of a view that already sits earlier in the same list; none when no sibling.
std::optional<std::size_t> indexBeside(const std::vector<ViewPtr>& subs, const View* self, const ViewPtr& view,
                                       const View* sibling, bool above) {
    for (std::size_t i = 0; i < subs.size(); ++i) {
        if (subs[i].get() != sibling) continue;
        std::size_t idx = above ? i + 1 : i;
        // If the view already sits earlier in this same list, removing it first shifts the sibling
        // down one. With [A,V,B], putting V above B (i=2) gives 3, less one gives 2, and after V's
        // removal that places it after B.
        if (view->superview() == self) {
            auto cur = static_cast<std::size_t>(std::find(subs.begin(), subs.end(), view) - subs.begin());
            if (cur < i) --idx;
        }
        return idx;
    }
    return std::nullopt;
}
}  // namespace

void View::insertSubviewBelowSubview(const ViewPtr& view, const View* sibling) {
    if (!view) return;
    auto idx = indexBeside(subviews_, this, view, sibling, false);
    // An unknown sibling puts the view at the end of the list, which is the front-most place.
    insertChild(view, idx.value_or(subviews_.size()));
}

void View::insertSubviewAboveSubview(const ViewPtr& view, const View* sibling) {
    if (!view) return;
    auto idx = indexBeside(subviews_, this, view, sibling, true);
    insertChild(view, idx.value_or(subviews_.size()));
}

void View::bringSubviewToFront(const View* view) {
    STRIDO_ASSERT_MAIN_THREAD();
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const ViewPtr& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    // The copy holds the view alive between the erase and the re-insert.
    ViewPtr keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
    setNeedsDisplay();
}

void View::sendSubviewToBack(const View* view) {
    STRIDO_ASSERT_MAIN_THREAD();
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const ViewPtr& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    ViewPtr keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
    setNeedsDisplay();
}

void View::exchangeSubviewAtIndex(std::size_t a, std::size_t b) {
    STRIDO_ASSERT_MAIN_THREAD();
    if (a >= subviews_.size() || b >= subviews_.size()) return;
    std::swap(subviews_[a], subviews_[b]);
    setNeedsDisplay();
}

void View::insertChild(const ViewPtr& view, std::size_t index) {
    STRIDO_ASSERT_MAIN_THREAD();
    // Inserting the view itself, or any ancestor of this view, would close a loop in the tree, so
    // it is refused.
    if (view.get() == this || isDescendantOfView(view.get())) return;  // no cycles
    // The caller's reference may be an element of the old parent's list, which the erase below
    // destroys, so keep holds the view alive.
    ViewPtr keep = view;
    View* old = view->superview_;
    // Reordering inside the same superview sends no move notifications and changes no window. The
    // index is clamped to the list size after the removal.
    if (old == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        if (it != subviews_.end()) subviews_.erase(it);
        subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
        setNeedsDisplay();
        return;
    }
    // The notifications run in this order: willMoveToSuperview, then the old parent's
    // willRemoveSubview, then (after linking) didMoveToSuperview and didAddSubview.
    view->willMoveToSuperview(this);
    if (old) {
        old->willRemoveSubview(view.get());
        auto it = std::find(old->subviews_.begin(), old->subviews_.end(), view);
        if (it != old->subviews_.end()) old->subviews_.erase(it);
    }
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
    view->superview_ = this;
    // The moved subtree takes on this view's window, which may be null.
    view->setWindowRecursive(window_);
    // The moved view always needs layout, so this view and its ancestors are marked as holding a
    // subtree to lay out.
    view->needsLayout_ = true;
    if (view->subtreeNeedsLayout_ || view->needsLayout_) {
        subtreeNeedsLayout_ = true;
        markAncestorsForLayout();
    }
    view->didMoveToSuperview();
    didAddSubview(view.get());
    setNeedsLayout();
    setNeedsDisplay();
}

void View::removeFromSuperview() {
    STRIDO_ASSERT_MAIN_THREAD();
    View* parent = superview_;
    if (!parent) return;
    // The parent's shared pointer is copied first, so that this view outlives its own erasure from
    // the list until didMoveToSuperview has run.
    ViewPtr keep;
    for (auto& v : parent->subviews_) {
        if (v.get() == this) keep = v;
    }
    willMoveToSuperview(nullptr);
    // The window is cleared before the parent hears willRemoveSubview, so a first responder inside
    // the subtree leaves through the window first.
    setWindowRecursive(nullptr);
    parent->willRemoveSubview(this);
    auto it = std::find(parent->subviews_.begin(), parent->subviews_.end(), keep);
    if (it != parent->subviews_.end()) parent->subviews_.erase(it);
    superview_ = nullptr;
    didMoveToSuperview();
    parent->setNeedsDisplay();
}

void View::removeAllSubviews() {
    // The copy is iterated because each removal erases from subviews_.
    auto subs = subviews_;
    for (auto& v : subs) v->removeFromSuperview();
}

void View::removeChild(View* child) {
    if (child && child->superview_ == this) child->removeFromSuperview();
}

bool View::isDescendantOfView(const View* view) const {
    if (!view) return false;
    for (const View* v = this; v; v = v->superview_) {
        if (v == view) return true;
    }
    return false;
}

ViewPtr View::viewWithTag(int tag) {
    // The search is depth-first in list order with the view itself checked first, so the first
    // match found in that order wins.
    if (tag_ == tag) return shared_from_this();
    for (auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

ViewPtr View::findView(const std::function<bool(const View&)>& match) {
    // Front-most subviews are searched first, and children before their parent, so the deepest
    // front-most match wins.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        if (auto found = (*it)->findView(match)) return found;
    }
    if (match(*this)) return shared_from_this();
    return nullptr;
}

std::vector<ViewPtr> View::findAllViews(const std::function<bool(const View&)>& match) {
    std::vector<ViewPtr> out;
    // Results come out parent before children and back to front.
    std::function<void(View&)> walk = [&](View& v) {
        if (match(v)) out.push_back(v.shared_from_this());
        for (auto& sub : v.subviews_) walk(*sub);
    };
    walk(*this);
    return out;
}

void View::setWindowRecursive(Window* w) {
    // A view already in w returns at once, leaving its subtree untouched.
    if (window_ == w) return;
    if (window_ && window_ != this) {
        View* fr = window_->firstResponder_;
        // A first responder inside this subtree leaves the old window before the window pointer
        // changes.
        if (fr && (fr == this || fr->isDescendantOfView(this))) window_->viewLeaving(fr);
    }
    willMoveToWindow(w);
    window_ = w;
    // Children are switched after this view's pointer changes and before didMoveToWindow runs, so
    // each level's didMoveToWindow sees its whole subtree already moved.
    for (auto& sub : subviews_) sub->setWindowRecursive(w);
    didMoveToWindow();
    if (viewController_) viewController_->rootViewMovedToWindow(w != nullptr);
}

// ---- coordinates ----------------------------------------------------------------

AffineTransform View::toSuperviewTransform() const { return localToSuper(state_); }

namespace {
// Local -> root (top-most ancestor) transform.
AffineTransform toRoot(const View* v) {
    AffineTransform t;
    // Uses model (not animated) states, and stops below the top-most ancestor, so results are in
    // that ancestor's bounds coordinates.
    for (; v && v->superview(); v = v->superview()) {
        t = t.concat(localToSuper(v->modelState()));
    }
    return t;
}
}  // namespace

Point View::convertPointToView(Point p, const View* view) const {
    Point inRoot = toRoot(this).applyTo(p);
    if (!view) return inRoot;
    // Mapping into another view goes through the root, by way of the inverse of that view's root
    // transform. A null view means the root's coordinates.
    return toRoot(view).invert().applyTo(inRoot);
}

Point View::convertPointFromView(Point p, const View* view) const {
    Point inRoot = view ? toRoot(view).applyTo(p) : p;
    return toRoot(this).invert().applyTo(inRoot);
}

Rect View::convertRectToView(const Rect& r, const View* view) const {
    AffineTransform t = toRoot(this);
    if (view) t = t.concat(toRoot(view).invert());
    return t.applyTo(r);
}

Rect View::convertRectFromView(const Rect& r, const View* view) const {
    AffineTransform t = view ? toRoot(view) : AffineTransform();
    t = t.concat(toRoot(this).invert());
    return t.applyTo(r);
}

bool View::pointInside(Point p, const Event* event) const {
    (void)event;
    // Only the view's own bounds count, so parts of subviews drawn outside them cannot be hit.
    return state_.bounds.contains(p);
}

ViewPtr View::hitTest(Point p, const Event* event) {
    // A hidden, non-interactive or nearly transparent view (alpha below 0.01) takes no touch, and
    // nor does anything under it.
    if (hidden_ || !userInteractionEnabled_ || state_.opacity < 0.01) return nullptr;
    if (!pointInside(p, event)) return nullptr;
    // A copy is iterated, so a hitTest override that edits the list cannot break the loop.
    auto subs = subviews_;
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        AffineTransform t = localToSuper((*it)->state_);
        // A subview whose transform has no inverse (for example, one scaled to zero) is skipped.
        if (!t.isInvertible()) continue;
        // The point is taken into the subview's local coordinates before its own test.
        Point q = t.invert().applyTo(p);
        if (auto hit = (*it)->hitTest(q, event)) return hit;
    }
    // When no subview claims the point, this view takes it.
    return shared_from_this();
}

// ---- layout and drawing -------------------------------------------------------------

namespace {
int g_layoutDepth = 0;  // inside a layout pass, flags are picked up by the pass itself
}

void View::markAncestorsForLayout() {
    // Stops at the first ancestor already marked: its own ancestors are too.
    for (View* p = superview_; p && !p->subtreeNeedsLayout_; p = p->superview_) p->subtreeNeedsLayout_ = true;
}

void View::setNeedsLayout() {
    STRIDO_ASSERT_MAIN_THREAD();
    needsLayout_ = true;
    markAncestorsForLayout();
    // With no window nothing is scheduled; the flags wait for an explicit layoutIfNeeded.
    if (window_ && g_layoutDepth == 0) window_->scheduleLayout();
}

void View::layoutIfNeeded() {
    STRIDO_ASSERT_MAIN_THREAD();
    // A pass goes only down the branches that hold a view to lay out.
    if (!needsLayout_ && !subtreeNeedsLayout_) return;
    ++g_layoutDepth;
    // The subtree flag is cleared before any work, so a descendant marking itself during the pass
    // sets it again through markAncestorsForLayout.
    subtreeNeedsLayout_ = false;
    if (needsLayout_) {
        needsLayout_ = false;
        ViewController* vc = viewController_;
        // The controller's hooks bracket layoutSubviews.
        if (vc) vc->viewWillLayoutSubviews();
        layoutSubviews();
        if (vc) vc->viewDidLayoutSubviews();
        // What the view changed on itself while laying out is already laid out.
        needsLayout_ = false;
    }
    // The loop indexes the list and re-reads its size each time, so subviews added during the pass
    // are visited as well.
    for (std::size_t i = 0; i < subviews_.size(); ++i) {
        View& sub = *subviews_[i];
        if (!sub.needsLayout_ && !sub.subtreeNeedsLayout_) continue;
        ViewPtr keep = subviews_[i];  // a layout may take views away
        keep->layoutIfNeeded();
    }
    --g_layoutDepth;
}

Size View::sizeThatFits(Size size) const {
    (void)size;
    // By default the fit is the current size, so sizeToFit leaves a plain view as it is.
    return state_.bounds.size;
}

void View::sizeToFit() {
    Size s = sizeThatFits(state_.bounds.size);
    Rect f = frame();
    // The origin stays put and only the size changes.
    setFrame(Rect::make(f.origin.x, f.origin.y, s.width, s.height));
}

void View::setNeedsDisplay() { needsDisplay_ = true; }

void View::drawRect(GraphicsContext& ctx, const Rect& rect) {
    (void)ctx;
    (void)rect;
}

void View::resizeSubviews(Size oldSize) {
    if (!autoresizesSubviews_) return;
    double dw = state_.bounds.size.width - oldSize.width;
    double dh = state_.bounds.size.height - oldSize.height;
    if (dw == 0 && dh == 0) return;
    // Splits a size change over the flexible parts in proportion to their current lengths, or
    // evenly when those lengths add up to zero or less. Growing by 30 with a flexible left margin
    // of 10 and a flexible width of 50 gives +5 and +25.
    auto share = [](double delta, bool flexA, double a, bool flexB, double b, bool flexC, double c, double out[3]) {
        out[0] = out[1] = out[2] = 0;
        double total = (flexA ? a : 0) + (flexB ? b : 0) + (flexC ? c : 0);
        int n = (flexA ? 1 : 0) + (flexB ? 1 : 0) + (flexC ? 1 : 0);
        if (n == 0) return;
        if (total <= 0) {
            if (flexA) out[0] = delta / n;
            if (flexB) out[1] = delta / n;
            if (flexC) out[2] = delta / n;
            return;
        }
        if (flexA) out[0] = delta * a / total;
        if (flexB) out[1] = delta * b / total;
        if (flexC) out[2] = delta * c / total;
    };
    for (auto& sub : subviews_) {
        unsigned m = sub->autoresizingMask_;
        if (m == AutoresizingNone) continue;
        Rect f = sub->frame();
        double h[3], v[3];
        // The right margin is the old width minus the subview's right edge, so it is measured
        // before the resize.
        share(dw, m & AutoresizingFlexibleLeftMargin, f.origin.x, m & AutoresizingFlexibleWidth, f.size.width,
              m & AutoresizingFlexibleRightMargin, oldSize.width - f.origin.x - f.size.width, h);
        share(dh, m & AutoresizingFlexibleTopMargin, f.origin.y, m & AutoresizingFlexibleHeight, f.size.height,
              m & AutoresizingFlexibleBottomMargin, oldSize.height - f.origin.y - f.size.height, v);
        // Only the left shift and the width change are applied, and the right margin takes what
        // remains. Sizes that would go negative stop at 0.
        sub->setFrame(Rect::make(f.origin.x + h[0], f.origin.y + v[0], std::max(0.0, f.size.width + h[1]),
                                 std::max(0.0, f.size.height + v[1])));
    }
}

// ---- first responder ---------------------------------------------------------------

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    Window* w = window_;
    if (!w || hidden_) return false;
    // Already being first responder succeeds without any notifications.
    if (w->firstResponder_ == this) return true;
    if (View* current = w->firstResponder_) {
        // switchingResponder_ is set on the window while the current responder resigns. If that
        // responder refuses, this view does not take over.
        w->switchingResponder_ = true;
        bool ok = current->resignFirstResponder();
        w->switchingResponder_ = false;
        if (!ok) return false;
    }
    w->setFirstResponder(this);
    return true;
}

bool View::resignFirstResponder() {
    Window* w = window_;
    // A view that has no window, or is not first responder, counts as resigned.
    if (!w || w->firstResponder_ != this) return true;
    if (!canResignFirstResponder()) return false;
    w->responderResigned(this);
    return true;
}

bool View::isFirstResponder() const { return window_ && window_->firstResponder_ == this; }

bool View::endEditing(bool force) {
    Window* w = window_;
    if (!w) return true;
    View* fr = w->firstResponder_;
    // Only a first responder inside this view's subtree, this view included, is asked to resign.
    if (!fr || !fr->isDescendantOfView(this)) return true;
    bool ok = fr->resignFirstResponder();
    // With force, a responder that refused is resigned through the window anyway, unless the first
    // responder has already changed in the meantime.
    if (!ok && force && w->firstResponder_ == fr) {
        w->responderResigned(fr);
        ok = true;
    }
    return ok;
}

// ---- gestures -------------------------------------------------------------------------

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
    if (!g) return;
    // A recognizer belongs to one view at a time, so adding it here first takes it off its
    // previous view.
    if (g->view_ && g->view_ != this) g->view_->removeGestureRecognizer(g.get());
    if (std::find(gestures_.begin(), gestures_.end(), g) != gestures_.end()) return;
    g->view_ = this;
    gestures_.push_back(g);
}

void View::removeGestureRecognizer(const GestureRecognizer* g) {
    auto it = std::find_if(gestures_.begin(), gestures_.end(), [&](const auto& x) { return x.get() == g; });
    if (it == gestures_.end()) return;
    (*it)->view_ = nullptr;
    gestures_.erase(it);
}

// ---- responder chain --------------------------------------------------------------------

Responder* View::nextResponder() const {
    // The view controller comes before the superview in the chain.
    if (viewController_) return viewController_;
    return superview_;
}

// ---- description ---------------------------------------------------------------------------

std::string View::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the mangled name is kept. The buffer comes from malloc, so free
    // releases it even when it is null.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    // The namespace prefix is removed: "ui::Label" becomes "Label".
    if (name.rfind("ui::", 0) == 0) name = name.substr(4);
    return name;
}

nlohmann::json View::describe(bool includeHidden) const {
    nlohmann::json out;
    describeInto(out, includeHidden);
    return out;
}

void View::describeInto(nlohmann::json& out, bool includeHidden) const {
    // The frame is given in the top-most ancestor's coordinates, not the superview's.
    Rect f = convertRectToView(state_.bounds, nullptr);
    // Values are rounded to two decimals: 3.14159 becomes 3.14.
    auto round2 = [](double v) { return std::round(v * 100) / 100; };
    out["class"] = className();
    out["frame"] = {{"x", round2(f.origin.x)},
                    {"y", round2(f.origin.y)},
                    {"width", round2(f.size.width)},
                    {"height", round2(f.size.height)}};
    // Text from outside may hold broken UTF-8, which a JSON document cannot carry.
    out["text"] = gfx::validUtf8(displayedText());
    out["enabled"] = displayedEnabled();
    // A view with zero opacity is reported as hidden too.
    out["hidden"] = hidden_ || state_.opacity <= 0.0;
    out["id"] = gfx::validUtf8(accessibilityIdentifier_);
    if (tag_ != 0) out["tag"] = tag_;
    nlohmann::json subs = nlohmann::json::array();
    for (auto& sub : subviews_) {
        // Unless includeHidden is set, a hidden or fully transparent subview is left out along
        // with its whole subtree.
        if (!includeHidden && (sub->hidden_ || sub->state_.opacity <= 0.0)) continue;
        nlohmann::json child;
        sub->describeInto(child, includeHidden);
        subs.push_back(std::move(child));
    }
    out["subviews"] = std::move(subs);
}

}  // namespace ui
