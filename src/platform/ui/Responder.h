#pragma once
// Touches, events and the responder chain.

#include <memory>
#include <vector>

#include "platform/ui/Types.h"

namespace ui {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, followed from touch-down to lift-off.
class Touch {
public:
    TouchPhase phase() const { return phase_; }
    // The view the touch started in (kept for the whole touch).
    View* view() const { return view_.lock().get(); }
    Window* window() const { return window_; }
    int tapCount() const { return tapCount_; }
    double timestamp() const { return timestamp_; }
    // The location in a view's coordinates; null means the window's.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;

private:
    friend class Window;
    TouchPhase phase_ = TouchPhase::Began;
    std::weak_ptr<View> view_;
    Window* window_ = nullptr;
    Point location_;          // in window coordinates
    Point previousLocation_;  // in window coordinates
    int tapCount_ = 1;
    double timestamp_ = 0;
};
using TouchPtr = std::shared_ptr<Touch>;

// The touches of one event (we deliver one finger at a time).
struct TouchSet {
    std::vector<TouchPtr> touches;
    TouchPtr anyObject() const { return touches.empty() ? nullptr : touches.front(); }
    std::size_t count() const { return touches.size(); }
    bool empty() const { return touches.empty(); }
};

class Event {
public:
    double timestamp = 0;
    TouchSet allTouches;
};

// Views and view controllers are responders: touches not handled by a view go up
// the chain (view -> its view controller -> superview ...).
class Responder {
public:
    virtual ~Responder() = default;
    virtual Responder* nextResponder() const { return nullptr; }

    // The defaults pass the touches on to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);
};

}  // namespace ui
