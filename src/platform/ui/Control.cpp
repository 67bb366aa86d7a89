/*
 * Turns touches into control events and runs the matching actions. touchesBegan starts tracking
 * and highlights, touchesMoved reports drags and flips the highlight when the finger crosses the
 * slop boundary, and touchesEnded or touchesCancelled end tracking and send the final event. The
 * enabled, selected and highlighted flags make up state(), and each real change calls
 * stateDidChange, which subclasses such as Button use to refresh themselves.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

namespace {
// Example: for 44x44 bounds, a touch anywhere from -70 to 114 on each axis still counts as inside.
constexpr double kTouchSlop = 70;  // how far outside a finger still counts as inside
}

// Disabling clears highlighted_ and tracking_ directly rather than through setHighlighted, so a
// single stateDidChange covers both changes; a touch still in progress then sends no further
// events.
void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) {
        highlighted_ = false;
        tracking_ = false;
    }
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

// With no flag set the result is 0, which the header names Normal.
ControlState Control::state() const {
    unsigned s = 0;
    if (highlighted_) s |= static_cast<unsigned>(ControlState::Highlighted);
    if (!enabled_) s |= static_cast<unsigned>(ControlState::Disabled);
    if (selected_) s |= static_cast<unsigned>(ControlState::Selected);
    return static_cast<ControlState>(s);
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment a) {
    hAlign_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment a) {
    vAlign_ = a;
    setNeedsLayout();
}

// Plain actions are wrapped to ignore the sender. An empty function is refused with 0; ids start
// at 1, so 0 never names a stored action.
std::size_t Control::addAction(ControlEvent events, Action action) {
    if (!action) return 0;
    return addAction(events, SenderAction([a = std::move(action)](Control&) { a(); }));
}

std::size_t Control::addAction(ControlEvent events, SenderAction action) {
    if (!action) return 0;
    std::size_t id = nextActionId_++;
    actions_.push_back({id, events, std::move(action)});
    return id;
}

// Every entry with the id is removed; an unknown id changes nothing.
void Control::removeAction(std::size_t id) {
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [&](auto& e) { return e.id == id; }),
                   actions_.end());
}

void Control::removeAllActions() { actions_.clear(); }

// Events are bit flags, so this is true when any registered entry shares any bit with the query.
bool Control::hasActions(ControlEvent events) const {
    return std::any_of(actions_.begin(), actions_.end(), [&](auto& e) { return e.events & events; });
}

void Control::sendActions(ControlEvent events) {
    // An action may remove the control or change the list: keep both alive.
    auto self = weak_from_this().lock();
    auto list = actions_;
    for (auto& e : list) {
        if (e.events & events) e.action(*this);
    }
}

bool Control::touchWithinSlop(const Touch& touch) const {
    Point p = touch.locationInView(this);
    return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p);
}

ViewPtr Control::hitTest(Point p, const Event* event) { return View::hitTest(p, event); }

void Control::touchesBegan(const TouchSet& touches, const Event* event) {
    (void)event;
    if (!isEnabled() || touches.empty()) return;
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    // A repeated tap sends TouchDownRepeat before the usual TouchDown.
    if (touches.anyObject()->tapCount() > 1) sendActions(ControlEvent::TouchDownRepeat);
    sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event* event) {
    (void)event;
    if (!tracking_ || touches.empty()) return;
    bool inside = touchWithinSlop(*touches.anyObject());
    // Enter and exit fire only when the side changes, while the inside or outside drag event fires
    // on every move.
    if (inside != touchInside_) {
        touchInside_ = inside;
        setHighlighted(inside);
        sendActions(inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
    }
    sendActions(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, const Event* event) {
    (void)event;
    if (!tracking_ || touches.empty()) return;
    bool inside = touchWithinSlop(*touches.anyObject());
    // Tracking and highlight are cleared before the enabled check, so a control disabled mid-touch
    // still ends unhighlighted but sends no touch-up event.
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    if (!isEnabled()) return;
    sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches, const Event* event) {
    (void)touches;
    (void)event;
    if (!tracking_) return;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

}  // namespace ui
