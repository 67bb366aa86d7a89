#pragma once
// Gesture recognisers: tap and pan, with their states, actions, enabled flag and
// a delegate that may refuse to begin or to receive a touch.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Responder.h"
#include "platform/ui/Types.h"

namespace ui {

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };
// A discrete gesture (tap) is recognised straight into Ended.
constexpr GestureState GestureStateRecognized = GestureState::Ended;

class GestureRecognizer;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& g) { (void)g; return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& g, const Touch& touch) {
        (void)g; (void)touch;
        return true;
    }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addTarget(std::move(action)); }
    virtual ~GestureRecognizer() = default;

    void addTarget(Action action) { actions_.push_back(std::move(action)); }
    void removeAllTargets() { actions_.clear(); }

    GestureState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // When recognised, the touch's view gets touchesCancelled instead of the rest.
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    // A plain function alternative to the delegate's touch filter.
    std::function<bool(GestureRecognizer&, const Touch&)> shouldReceiveTouch;

    View* view() const { return view_; }
    Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return touch_ ? 1 : 0; }

    // Fed by the window.
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);
    // Back to Possible after a finished gesture.
    virtual void reset();

protected:
    // Moves to a state and, for Began/Changed/Ended/Cancelled, runs the actions.
    void setState(GestureState s);
    bool askShouldBegin();
    const Touch* touch_ = nullptr;
    Point lastLocation_;  // window coordinates

private:
    friend class View;
    friend class Window;
    View* view_ = nullptr;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    GestureState state_ = GestureState::Possible;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<Action> actions_;
};
using GestureRecognizerPtr = std::shared_ptr<GestureRecognizer>;

// A tap: touch down and up within a small distance.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    static constexpr double kAllowedMovement = 10;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

private:
    Point start_;
};

// A pan: begins once the finger has moved a few points; Changed on every move,
// Ended on lift-off. Translation and velocity are in a given view's coordinates.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    static constexpr double kHysteresis = 10;
    std::size_t minimumNumberOfTouches = 1;
    std::size_t maximumNumberOfTouches = 100;

    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    Point velocityInView(const View* view) const;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void reset() override;

private:
    Point start_;            // window coordinates
    Point translationBase_;  // window coordinates
    Point velocity_;         // window coordinates per second
    double lastTime_ = 0;
};

}  // namespace ui
