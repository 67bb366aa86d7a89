#pragma once
// Explicit animations on a view's layer (basic, keyframe, group) with timing
// functions, fill modes and a did-stop delegate, run on the main loop's clock;
// and the frame tick that drives drawing while anything moves.

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Types.h"

namespace ui {

class Animation;
struct LayerState;

// Cubic timing curve through (0,0), c1, c2, (1,1).
class TimingFunction {
public:
    static TimingFunction linear() { return TimingFunction(0, 0, 1, 1); }
    static TimingFunction easeIn() { return TimingFunction(0.42, 0, 1, 1); }
    static TimingFunction easeOut() { return TimingFunction(0, 0, 0.58, 1); }
    static TimingFunction easeInEaseOut() { return TimingFunction(0.42, 0, 0.58, 1); }
    static TimingFunction defaultTiming() { return TimingFunction(0.25, 0.1, 0.25, 1); }
    TimingFunction() : TimingFunction(0, 0, 1, 1) {}
    TimingFunction(double x1, double y1, double x2, double y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}
    // Progress (0-1) of the value at a fraction (0-1) of the time.
    double apply(double t) const;

private:
    double x1_, y1_, x2_, y2_;
};

// A path for position keyframes: lines and curves from a start point.
class AnimationPath {
public:
    void moveTo(Point p);
    void addLineTo(Point p);
    void addQuadCurveTo(Point control, Point end);
    void addCurveTo(Point c1, Point c2, Point end);
    bool isEmpty() const { return segments_.empty(); }
    // The point at a fraction (0-1) of the path, segments sharing time evenly.
    Point pointAt(double t) const;

private:
    struct Segment {
        int kind;  // 0 line, 1 quad, 2 cubic
        Point p0, c1, c2, p1;
    };
    Point current_;
    std::vector<Segment> segments_;
};

// A value of an animated key path.
using AnimationValue = std::variant<double, Point, Size, Rect, AffineTransform, Color>;

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(Animation& animation) { (void)animation; }
    virtual void animationDidStop(Animation& animation, bool finished) { (void)animation; (void)finished; }
};

enum class FillMode { Removed, Forwards, Backwards, Both };

// Base of the explicit animations. Supported key paths: "position",
// "position.x", "position.y", "bounds", "bounds.size", "opacity",
// "backgroundColor", "transform", "transform.scale", "transform.scale.x",
// "transform.scale.y", "transform.rotation", "transform.rotation.z",
// "transform.translation", "transform.translation.x", "transform.translation.y".
class Animation : public std::enable_shared_from_this<Animation> {
public:
    virtual ~Animation() = default;

    // 0: the default (0.25 s alone, the group's duration inside a group).
    double duration = 0;
    // Seconds on the run loop's clock (currentMediaTime()); 0 starts now.
    double beginTime = 0;
    // Seconds shifted into the animation's own time.
    double timeOffset = 0;
    float repeatCount = 0;  // 0 or 1: once
    bool autoreverses = false;
    double speed = 1;
    FillMode fillMode = FillMode::Removed;
    bool removedOnCompletion = true;
    TimingFunction timingFunction = TimingFunction::linear();
    // Held weakly; a raw owner of the view may also use delegateCallback.
    std::weak_ptr<AnimationDelegate> delegate;
    std::function<void(Animation&, bool finished)> didStop;
    std::string name;  // free for callers

    // Total active time including repeats and reversal.
    double activeDuration() const;
    // The animation's local progress 0-1 at a time since its begin (after
    // repeats, reversal and timing), or -1 when not active and not filling.
    double progressAt(double elapsed) const;

    // The values this animation gives at a local progress (group: its children).
    virtual void apply(double elapsed, LayerState& state) const = 0;
};
using AnimationPtr = std::shared_ptr<Animation>;

class PropertyAnimationBase : public Animation {
public:
    std::string keyPath;
    bool additive = false;
};

// From / to / by between two values of one key path.
class BasicAnimation : public PropertyAnimationBase {
public:
    static std::shared_ptr<BasicAnimation> withKeyPath(const std::string& keyPath);
    std::optional<AnimationValue> fromValue, toValue, byValue;
    void apply(double elapsed, LayerState& state) const override;
};

// Values at key times (or spread evenly), or a position along a path.
class KeyframeAnimation : public PropertyAnimationBase {
public:
    static std::shared_ptr<KeyframeAnimation> withKeyPath(const std::string& keyPath);
    std::vector<AnimationValue> values;
    std::vector<double> keyTimes;                 // 0-1, one per value; empty: evenly spread
    std::vector<TimingFunction> timingFunctions;  // one per interval; empty: linear
    std::optional<AnimationPath> path;            // for "position"; wins over values
    void apply(double elapsed, LayerState& state) const override;
};

// Children run on the group's timeline; the group's delegate is told, not theirs.
class AnimationGroup : public Animation {
public:
    static std::shared_ptr<AnimationGroup> make() { return std::make_shared<AnimationGroup>(); }
    std::vector<AnimationPtr> animations;
    void apply(double elapsed, LayerState& state) const override;
};

// The run loop's clock in seconds (the time base of beginTime).
double currentMediaTime();

// The frame tick: 60 frames a second on the main loop while animations run or
// views wait to be redrawn; idle otherwise.
class FrameClock {
public:
    static FrameClock& shared();
    static constexpr double kFrameInterval = 1.0 / 60.0;
    // Asks for a frame on the next tick.
    void requestFrame();
    // Called on every frame (until removed); the id removes it.
    std::uint64_t addFrameObserver(std::function<void()> onFrame);
    void removeFrameObserver(std::uint64_t id);
    std::uint64_t frameCount() const { return frames_; }
    bool isTicking() const { return scheduled_; }
    // Drops observers and pending frames (tests).
    void reset();

private:
    void tick();
    bool scheduled_ = false;
    std::uint64_t frames_ = 0;
    std::uint64_t nextId_ = 1;
    std::uint64_t generation_ = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> observers_;
};

}  // namespace ui
