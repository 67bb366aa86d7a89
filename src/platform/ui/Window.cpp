/*
 * Makes the window the root of the on-screen view tree: it registers itself with the application,
 * hosts the root controller's view at the bottom of its subviews, and runs layout either now or on
 * the next turn of the main run loop. One touch at a time is tracked in active_: sendTouch
 * hit-tests on Began, collects gesture recognisers up the superview chain and hands every later
 * phase to deliver, which feeds the recognisers before the hit view. The first-responder pointer
 * is kept here, and each change to it posts keyboard will/did notices with computed begin and end
 * frames.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/Device.h"
#include "platform/MainThread.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"

namespace ui {

namespace {
nlohmann::json rectJson(const Rect& r) {
    return {{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}};
}
}  // namespace

// A missing key, or a value that is not an object, gives a zero rect, and any missing or
// non-numeric field inside the frame reads as 0.
Rect keyboardFrameFromUserInfo(const nlohmann::json& userInfo, const char* key) {
    if (!userInfo.is_object() || !userInfo.contains(key)) return Rect::zero();
    const auto& r = userInfo.at(key);
    auto num = [&](const char* k) { return r.contains(k) && r.at(k).is_number() ? r.at(k).get<double>() : 0.0; };
    if (!r.is_object()) return Rect::zero();
    return Rect::make(num("x"), num("y"), num("width"), num("height"));
}

Window::Window()
    : Window(Rect::make(0, 0, platform::Device::current().screenWidth, platform::Device::current().screenHeight)) {}

Window::Window(const Rect& frame) : View(frame) {
    window_ = this;
    Application::shared().windows_.push_back(this);
}

// The window leaves the application's list first, then drops its responder and keyboard state,
// then walks a copy of the subviews, because each removeFromSuperview changes the live list.
Window::~Window() {
    Application::shared().windowGone(this);
    // Subviews leave while the window is still whole, so none calls back into a destroyed one.
    firstResponder_ = nullptr;
    keyboardVisible_ = false;
    visible_ = false;
    auto subs = subviews();
    for (auto& v : subs) v->removeFromSuperview();
}

// Assigning the same controller does nothing. The old root's view is removed only while this
// window is still its superview. The new view is loaded through view() (loadView, then
// viewDidLoad), sized to the bounds and put at index 0, so views added on top stay above it.
void Window::setRootViewController(const ViewControllerPtr& vc) {
    STRIDO_ASSERT_MAIN_THREAD();
    if (root_ == vc) return;
    if (root_ && root_->view_ && root_->view_->superview() == this) root_->view_->removeFromSuperview();
    root_ = vc;
    if (!vc) return;
    ViewPtr v = vc->view();
    v->setFrame(bounds());
    insertSubviewAtIndex(v, 0);
}

// The window becomes key on every call, but the root's appearance callbacks (will/did appear, not
// animated) and the first layout run only on the first call that makes the window visible.
void Window::makeKeyAndVisible() {
    STRIDO_ASSERT_MAIN_THREAD();
    makeKeyWindow();
    if (visible_) return;
    visible_ = true;
    setHidden(false);
    if (root_) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
    layoutTree();
}

void Window::makeKeyWindow() { Application::shared().windowBecameKey(this); }

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

Responder* Window::nextResponder() const { return nullptr; }

void Window::layoutTree() { layoutIfNeeded(); }

void Window::scheduleLayout() {
    auto& loop = platform::RunLoop::main();
    double now = loop.now();
    // A pass dropped with the loop's tasks (a reset clock) is asked again.
    if (layoutScheduled_ && now >= layoutScheduledAt_ && now <= layoutScheduledAt_ + 0.25) return;
    std::weak_ptr<View> weak = weak_from_this();
    if (weak.expired()) return;  // still being built
    layoutScheduled_ = true;
    layoutScheduledAt_ = now;
    // The task holds only a weak pointer, so a window destroyed before the loop runs it is
    // skipped.
    loop.post([weak] {
        auto self = std::static_pointer_cast<Window>(weak.lock());
        if (!self) return;
        self->layoutScheduled_ = false;
        self->layoutTree();
    });
}

// ---- first responder and keyboard -----------------------------------------------------------

Rect Window::keyboardFrame() const {
    Rect b = bounds();
    // The keyboard sits at the bottom of the bounds, full width: in a 320×568 window it is (0,
    // 352, 320, 216).
    return Rect::make(0, b.size.height - kKeyboardHeight, b.size.width, kKeyboardHeight);
}

// Showing moves the frame from one keyboard height below the shown frame up to it, and hiding does
// the reverse. In a 568-high window, show goes from y 568 to y 352. Both notices go out at once
// with the same userInfo.
void Window::postKeyboard(bool show) {
    Rect shown = keyboardFrame();
    Rect hidden = shown.offsetBy(0, kKeyboardHeight);
    nlohmann::json info = {{kKeyboardFrameBeginUserInfoKey, rectJson(show ? hidden : shown)},
                           {kKeyboardFrameEndUserInfoKey, rectJson(show ? shown : hidden)},
                           {kKeyboardAnimationDurationUserInfoKey, kKeyboardAnimationDuration}};
    keyboardVisible_ = show;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(show ? kKeyboardWillShowNotification : kKeyboardWillHideNotification, info);
    center.post(show ? kKeyboardDidShowNotification : kKeyboardDidHideNotification, info);
}

// Each text input that becomes first responder posts the show notices again, even when the
// keyboard is already up. Any other view, or null, posts the hide notices only if the keyboard is
// shown.
void Window::setFirstResponder(View* view) {
    firstResponder_ = view;
    if (view && view->isTextInput()) {
        postKeyboard(true);
    } else if (keyboardVisible_) {
        postKeyboard(false);
    }
}

void Window::responderResigned(View* view) {
    if (firstResponder_ != view) return;
    firstResponder_ = nullptr;
    // While switchingResponder_ is set, resigning leaves the keyboard state and notices untouched.
    if (keyboardVisible_ && !switchingResponder_) postKeyboard(false);
}

void Window::viewLeaving(View* view) {
    if (firstResponder_ != view) return;
    // A view leaving the window stops being first responder without asking it.
    firstResponder_ = nullptr;
    if (keyboardVisible_) postKeyboard(false);
}

bool Window::typeText(const std::string& text) {
    STRIDO_ASSERT_MAIN_THREAD();
    View* fr = firstResponder_;
    if (!fr) return false;
    // The shared reference keeps the responder alive while insertText runs, even if that text
    // change takes it out of the tree.
    auto keep = fr->shared_from_this();
    fr->insertText(text);
    return true;
}

bool Window::pressDeleteBackward() {
    STRIDO_ASSERT_MAIN_THREAD();
    View* fr = firstResponder_;
    if (!fr) return false;
    auto keep = fr->shared_from_this();
    fr->deleteBackward();
    return true;
}

// ---- touches -----------------------------------------------------------------------------------

namespace {
// True when the view itself or any of its ancestors is a Control.
bool isInsideControl(const View* v) {
    for (; v; v = v->superview()) {
        if (dynamic_cast<const Control*>(v)) return true;
    }
    return false;
}
}  // namespace

void Window::deliver(TouchPhase phase, const TouchSet& set) {
    STRIDO_ASSERT_MAIN_THREAD();
    if (!active_) return;
    auto& a = *active_;
    Event event;
    event.timestamp = a.touch->timestamp_;
    event.allTouches = set;
    const Touch& touch = *a.touch;
    // The loop runs over a copy, so callbacks that change the active touch's list do not disturb
    // it. Recognisers that are disabled, failed, cancelled or already ended get no more touches.
    auto recognizers = a.recognizers;
    for (auto& g : recognizers) {
        if (!g->isEnabled() || g->state() == GestureState::Failed || g->state() == GestureState::Cancelled) continue;
        if (g->state() == GestureState::Ended) continue;
        switch (phase) {
            case TouchPhase::Began: g->touchBegan(touch); break;
            case TouchPhase::Moved: g->touchMoved(touch); break;
            case TouchPhase::Ended: g->touchEnded(touch); break;
            case TouchPhase::Cancelled: g->touchCancelled(touch); break;
            default: break;
        }
        GestureState s = g->state();
        bool recognized = s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
        if (recognized) {
            // One recogniser wins; the others of this touch fail.
            for (auto& other : recognizers) {
                if (other != g && other->state() == GestureState::Possible) other->state_ = GestureState::Failed;
            }
            // Only the first recognising gesture that cancels touches in the view marks it
            // cancelled. On Began the view has not yet received touchesBegan, so nothing is
            // cancelled and the view just never hears of this touch.
            if (g->cancelsTouchesInView() && !a.viewCancelled && a.view) {
                a.viewCancelled = true;
                if (phase != TouchPhase::Began) a.view->touchesCancelled(set, &event);
            }
        }
    }
    if (!a.view || a.viewCancelled) return;
    switch (phase) {
        case TouchPhase::Began: a.view->touchesBegan(set, &event); break;
        case TouchPhase::Moved: a.view->touchesMoved(set, &event); break;
        case TouchPhase::Ended: a.view->touchesEnded(set, &event); break;
        case TouchPhase::Cancelled: a.view->touchesCancelled(set, &event); break;
        default: break;
    }
}

ViewPtr Window::sendTouch(TouchPhase phase, Point point) {
    // The shared reference keeps the window alive through delivery, and layout runs first so hit
    // testing sees current frames.
    auto self = shared_from_this();
    layoutTree();
    double now = currentMediaTime();
    if (phase == TouchPhase::Began) {
        // A new touch while one is active first cancels the old one at its last location, and that
        // call clears active_.
        if (active_) sendTouch(TouchPhase::Cancelled, active_->touch->location_);
        auto touch = std::make_shared<Touch>();
        touch->phase_ = TouchPhase::Began;
        touch->window_ = this;
        touch->location_ = touch->previousLocation_ = point;
        touch->timestamp_ = now;
        // A down counts as a repeat tap when it comes less than 0.35 s after the last Ended and
        // less than 20 points from it. After a tap ends at (100,100) at t = 1.0, a down at
        // (110,105) at t = 1.2 is about 11 points away and gets tapCount 2. A down at t = 1.5
        // starts over at 1.
        bool repeat = lastTapTime_ >= 0 && now - lastTapTime_ < 0.35 &&
                      std::hypot(point.x - lastTapPoint_.x, point.y - lastTapPoint_.y) < 20;
        tapCount_ = repeat ? tapCount_ + 1 : 1;
        touch->tapCount_ = tapCount_;
        ViewPtr hit = hitTest(point, nullptr);
        touch->view_ = hit;
        active_ = std::make_unique<ActiveTouch>();
        active_->touch = touch;
        active_->view = hit;
        // Recognisers of the hit view and its ancestors; a control keeps its own taps.
        bool onControl = hit && isInsideControl(hit.get());
        for (View* v = hit.get(); v; v = v->superview()) {
            for (auto& g : v->gestureRecognizers()) {
                if (!g->isEnabled()) continue;
                // On a control, tap recognisers of ancestors are skipped, but those attached to
                // the hit view itself still join.
                if (onControl && v != hit.get() && dynamic_cast<TapGestureRecognizer*>(g.get())) continue;
                if (g->shouldReceiveTouch && !g->shouldReceiveTouch(*g, *touch)) continue;
                if (auto d = g->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*g, *touch)) continue;
                active_->recognizers.push_back(g);
            }
        }
        // A touch outside the field being edited ends editing.
        if (endsEditingOnTouchOutside && firstResponder_ && hit) {
            View* fr = firstResponder_;
            bool inside = hit.get() == fr || hit->isDescendantOfView(fr);
            // Editing ends only when the hit view is outside the first responder, cannot become
            // first responder itself and is not in a control.
            if (!inside && !hit->canBecomeFirstResponder() && !onControl) endEditing(true);
        }
        TouchSet set;
        set.touches.push_back(touch);
        deliver(TouchPhase::Began, set);
        return hit;
    }
    if (!active_) return nullptr;
    auto touch = active_->touch;
    touch->previousLocation_ = touch->location_;
    touch->location_ = point;
    touch->timestamp_ = now;
    touch->phase_ = phase;
    TouchSet set;
    set.touches.push_back(touch);
    ViewPtr hit = active_->view;
    deliver(phase, set);
    // Only Ended records the tap time and point for tap counting, so a cancelled touch never
    // starts a repeat. Every recogniser of the touch is reset before active_ is cleared.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        if (phase == TouchPhase::Ended) {
            lastTapTime_ = now;
            lastTapPoint_ = point;
        }
        if (active_) {
            for (auto& g : active_->recognizers) g->reset();
        }
        active_.reset();
    }
    return hit;
}

ViewPtr Window::tap(Point point) {
    ViewPtr hit = sendTouch(TouchPhase::Began, point);
    sendTouch(TouchPhase::Ended, point);
    return hit;
}

bool Window::tapView(const View& view) {
    STRIDO_ASSERT_MAIN_THREAD();
    if (view.window() != this) return false;
    // The view and every ancestor must be shown with alpha above 0, or no touch is sent.
    for (const View* v = &view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0.0) return false;
    }
    Rect b = view.bounds();
    Point c = view.convertPointToView({b.midX(), b.midY()}, nullptr);
    tap(c);
    return true;
}

void Window::drag(Point from, Point to, int steps, double duration) {
    STRIDO_ASSERT_MAIN_THREAD();
    steps = std::max(1, steps);
    auto& loop = platform::RunLoop::main();
    sendTouch(TouchPhase::Began, from);
    for (int i = 1; i <= steps; ++i) {
        // On a virtual loop, each step advances the clock by duration/steps before the move. From
        // (0,0) to (100,0) with 4 steps over 0.2 s, the clock moves 0.05 s per step and the moves
        // land at x 25, 50, 75 and 100, so the last move reaches `to` exactly before Ended.
        if (loop.isVirtual() && duration > 0) loop.advance(duration / steps);
        double t = static_cast<double>(i) / steps;
        sendTouch(TouchPhase::Moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    sendTouch(TouchPhase::Ended, to);
}

}  // namespace ui
