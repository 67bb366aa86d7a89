/*
 * Tracks one touch per recognizer in window coordinates and moves a state machine from Possible
 * through Began and Changed to Ended, or to Cancelled or Failed. The target actions run whenever
 * setState enters an active or finishing state. The window feeds touches through the virtual touch
 * methods, and subclasses call the base first so lastLocation_ is current before they choose a
 * state. A tap goes straight to Ended on lift-off if the finger stayed near its start. A pan
 * begins past its hysteresis, measures velocity between moves with the media clock, and reports
 * translation from a base that setTranslation can move.
 */
#include "platform/ui/Gesture.h"

#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace ui {

namespace {
double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A window-space vector expressed in a view's coordinates (rotation and scale only).
Point vectorInView(Point v, const View* view) {
    // Converting both the origin and the tip and subtracting cancels the view's offset, leaving
    // rotation and scale; a null view means window coordinates.
    if (!view) return v;
    Point o = view->convertPointFromView({0, 0}, nullptr);
    Point p = view->convertPointFromView(v, nullptr);
    return p - o;
}
}  // namespace

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling during a gesture cancels it, so the actions see Cancelled; a recognizer in
    // Possible keeps its state.
    if (!enabled && (state_ == GestureState::Began || state_ == GestureState::Changed)) {
        setState(GestureState::Cancelled);
    }
}

Point GestureRecognizer::locationInView(const View* view) const {
    if (!view) return lastLocation_;
    return view->convertPointFromView(lastLocation_, nullptr);
}

void GestureRecognizer::setState(GestureState s) {
    state_ = s;
    if (s == GestureState::Possible || s == GestureState::Failed) return;
    // When the recognizer is shared-owned, self keeps it alive through the loop even if an action
    // drops the last owner; iterating a copy lets an action add or clear targets without
    // disturbing the loop.
    auto self = weak_from_this().lock();
    auto actions = actions_;
    for (auto& a : actions) {
        if (a) a(*this);
    }
}

bool GestureRecognizer::askShouldBegin() {
    // With no delegate, or a freed one, beginning is allowed.
    if (auto d = delegate_.lock()) return d->gestureRecognizerShouldBegin(*this);
    return true;
}

void GestureRecognizer::touchBegan(const Touch& touch) {
    // Only the touch's address is kept; numberOfTouches reports 1 until reset clears it.
    touch_ = &touch;
    lastLocation_ = touch.locationInView(nullptr);
}
void GestureRecognizer::touchMoved(const Touch& touch) { lastLocation_ = touch.locationInView(nullptr); }
void GestureRecognizer::touchEnded(const Touch& touch) { lastLocation_ = touch.locationInView(nullptr); }
void GestureRecognizer::touchCancelled(const Touch& touch) {
    lastLocation_ = touch.locationInView(nullptr);
    // An active gesture is cancelled and its actions run; one that never began fails without
    // running actions.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
    else state_ = GestureState::Failed;
}

void GestureRecognizer::reset() {
    state_ = GestureState::Possible;
    touch_ = nullptr;
}

// ---- tap ---------------------------------------------------------------------------

void TapGestureRecognizer::touchBegan(const Touch& touch) {
    GestureRecognizer::touchBegan(touch);
    start_ = lastLocation_;
}

void TapGestureRecognizer::touchMoved(const Touch& touch) {
    GestureRecognizer::touchMoved(touch);
    // Moving more than kAllowedMovement (10 points) from the start fails the tap; a move of
    // exactly 10 still counts.
    if (state() == GestureState::Possible && distance(start_, lastLocation_) > kAllowedMovement) {
        setState(GestureState::Failed);
    }
}

void TapGestureRecognizer::touchEnded(const Touch& touch) {
    GestureRecognizer::touchEnded(touch);
    if (state() != GestureState::Possible) return;
    // For a multi-tap, lift-offs below the required count leave the state Possible, so a later
    // touch with a higher tapCount can still end it.
    if (numberOfTapsRequired > 1 && touch.tapCount() < numberOfTapsRequired) return;
    if (!askShouldBegin()) {
        setState(GestureState::Failed);
        return;
    }
    setState(GestureState::Ended);
}

// ---- pan ---------------------------------------------------------------------------

void PanGestureRecognizer::touchBegan(const Touch& touch) {
    GestureRecognizer::touchBegan(touch);
    start_ = lastLocation_;
    translationBase_ = start_;
    velocity_ = {0, 0};
    lastTime_ = currentMediaTime();
}

void PanGestureRecognizer::touchMoved(const Touch& touch) {
    Point previous = lastLocation_;
    GestureRecognizer::touchMoved(touch);
    double now = currentMediaTime();
    double dt = now - lastTime_;
    // Velocity is the last move over its elapsed media time; 6 points in 0.02 s gives 300 points
    // per second. Two moves at the same time keep the old value.
    if (dt > 0) velocity_ = (lastLocation_ - previous) * (1.0 / dt);
    lastTime_ = now;
    if (state() == GestureState::Possible) {
        // Nothing fires until the finger is more than kHysteresis from its start. Translation is
        // still measured from touch-down, so the first Began already includes those points.
        if (distance(start_, lastLocation_) <= kHysteresis) return;
        if (!askShouldBegin()) {
            setState(GestureState::Failed);
            return;
        }
        setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchEnded(const Touch& touch) {
    GestureRecognizer::touchEnded(touch);
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else if (state() == GestureState::Possible) {
        // A lift-off before the pan passed its hysteresis fails it.
        setState(GestureState::Failed);
    }
}

void PanGestureRecognizer::reset() {
    // The last velocity stays readable after the gesture.
    GestureRecognizer::reset();
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorInView(lastLocation_ - translationBase_, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    // The translation given in the view, taken back into window space.
    Point o = view ? view->convertPointToView({0, 0}, nullptr) : Point{0, 0};
    Point p = view ? view->convertPointToView(translation, nullptr) : translation;
    // Moves the base so translationInView(view) now returns translation; passing {0,0} makes later
    // translations relative to the current finger position.
    translationBase_ = lastLocation_ - (p - o);
}

Point PanGestureRecognizer::velocityInView(const View* view) const { return vectorInView(velocity_, view); }

}  // namespace ui
