#pragma once
// The view: a rectangle in its superview with a background, a layer's look
// (corners, border, shadow), subviews in order, touches, layout, custom drawing
// and animation. Views are shared-owned; a view owns its subviews, and the
// superview link is a plain back pointer cleared when the view leaves.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/Responder.h"
#include "platform/ui/Types.h"

namespace ui {

class Animation;
using AnimationPtr = std::shared_ptr<Animation>;

// The animatable values of a view, as the model holds them or as drawn now.
struct LayerState {
    Point position;                 // the anchor point in the superview (the view's center)
    Rect bounds;                    // origin is the scroll offset of the contents
    Point anchorPoint{0.5, 0.5};    // unit coordinates within the bounds
    double opacity = 1;
    AffineTransform transform;
    Color backgroundColor = Color::clear();

    // The frame as the superview sees it (bounding box under the transform).
    Rect frame() const;
    // Every value (and the frame worked out from them) is a finite number.
    bool isFinite() const;
};

// The layer-ish look of a view and its explicit (keyframe, basic, group) animations.
class Layer {
public:
    explicit Layer(View& owner) : view_(owner) {}

    View& view() const { return view_; }

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color c);
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(Color c);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r);
    bool masksToBounds() const;
    void setMasksToBounds(bool m);

    // Same values as the view's center / bounds / alpha / transform / backgroundColor.
    Point position() const;
    void setPosition(Point p);
    Rect bounds() const;
    void setBounds(const Rect& r);
    double opacity() const;
    void setOpacity(double o);
    AffineTransform affineTransform() const;
    void setAffineTransform(const AffineTransform& t);
    Color backgroundColor() const;
    void setBackgroundColor(Color c);
    Point anchorPoint() const;
    void setAnchorPoint(Point p);
    Rect frame() const;
    void setFrame(const Rect& r);

    // Explicit animations by key; adding under a used key replaces the old one
    // (which stops, not finished). An empty key gets a fresh one.
    void addAnimation(const AnimationPtr& animation, const std::string& key);
    AnimationPtr animationForKey(const std::string& key) const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;

    // The values as drawn at the current time (model values with running
    // block animations and explicit animations applied).
    LayerState presentation() const;

    void setNeedsDisplay();

private:
    friend class View;
    friend class AnimationEngine;
    friend class Renderer;
    View& view_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    Color shadowColor_ = Color::black();
    Size shadowOffset_{0, -3};
    double shadowOpacity_ = 0;
    double shadowRadius_ = 3;
    struct Running {
        std::string key;
        AnimationPtr animation;
        double beginTime = 0;  // run-loop time the animation starts
        std::uint64_t stopTask = 0;
        bool finished = false;  // past its end and kept (fill forwards)
    };
    std::vector<Running> animations_;
};

// Options of block animations.
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };
struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool allowUserInteraction = false;
    bool beginFromCurrentState = false;
    bool repeat = false;
    bool autoreverse = false;
    static AnimationOptions with(AnimationCurve c) { AnimationOptions o; o.curve = c; return o; }
};

class View : public Responder, public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // ---- geometry ------------------------------------------------------
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return state_.bounds; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return state_.position; }
    void setCenter(Point center);
    AffineTransform transform() const { return state_.transform; }
    void setTransform(const AffineTransform& t);

    // ---- look ----------------------------------------------------------
    double alpha() const { return state_.opacity; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    Color backgroundColor() const { return state_.backgroundColor; }
    void setBackgroundColor(Color color);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    // Inherited from the superview when not set on the view itself.
    Color tintColor() const;
    void setTintColor(Color c);
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool e) { exclusiveTouch_ = e; }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(const std::string& id) { accessibilityIdentifier_ = id; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(const std::string& label) { accessibilityLabel_ = label; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }

    // ---- hierarchy -----------------------------------------------------
    View* superview() const { return superview_; }
    ViewPtr superviewPtr() const;
    const std::vector<ViewPtr>& subviews() const { return subviews_; }
    // The window this view is in, or null.
    Window* window() const;
    void addSubview(const ViewPtr& view);
    void insertSubviewAtIndex(const ViewPtr& view, std::size_t index);
    void insertSubviewBelowSubview(const ViewPtr& view, const View* sibling);
    void insertSubviewAboveSubview(const ViewPtr& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviewAtIndex(std::size_t a, std::size_t b);
    void removeFromSuperview();
    void removeAllSubviews();
    bool isDescendantOfView(const View* view) const;
    // This view or the first descendant (depth first, in subview order) with the tag.
    ViewPtr viewWithTag(int tag);
    // First match, front-most first (later subviews before earlier ones, children before parents).
    ViewPtr findView(const std::function<bool(const View&)>& match);
    std::vector<ViewPtr> findAllViews(const std::function<bool(const View&)>& match);

    // Hooks around moves in the tree.
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }

    // The view controller whose root view this is, if any.
    ViewController* viewController() const { return viewController_; }

    // ---- coordinates and hit testing -----------------------------------
    Point convertPointToView(Point p, const View* view) const;    // null view: the window
    Point convertPointFromView(Point p, const View* view) const;
    Rect convertRectToView(const Rect& r, const View* view) const;
    Rect convertRectFromView(const Rect& r, const View* view) const;
    // The deepest visible, interactive view holding the point (in this view's
    // coordinates), through transforms; null when none.
    virtual ViewPtr hitTest(Point p, const Event* event);
    virtual bool pointInside(Point p, const Event* event) const;

    // ---- layout and drawing --------------------------------------------
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const;
    virtual void sizeToFit();
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const Rect& r) { (void)r; setNeedsDisplay(); }
    bool needsDisplay() const { return needsDisplay_; }
    // Custom drawing in bounds coordinates; the default draws nothing.
    virtual void drawRect(GraphicsContext& ctx, const Rect& rect);

    // ---- first responder -----------------------------------------------
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // A text input raises the keyboard when it becomes first responder.
    virtual bool isTextInput() const { return false; }
    virtual void insertText(const std::string& text) { (void)text; }
    virtual void deleteBackward() {}
    virtual bool hasText() const { return false; }
    // Makes the first responder within this view resign; force ignores its refusal.
    bool endEditing(bool force);

    // ---- gestures --------------------------------------------------------
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
    void removeGestureRecognizer(const GestureRecognizer* g);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

    // ---- block animations (on the main run loop's clock) ----------------
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = nullptr);
    static void animate(double duration, double delay, AnimationOptions options,
                        const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = nullptr);
    // A spring: damping ratio 0-1 (1 = no overshoot), initial velocity in
    // distances per second relative to the total change.
    static void animateWithSpring(double duration, double delay, double damping, double velocity,
                                  AnimationOptions options, const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = nullptr);
    static void performWithoutAnimation(const std::function<void()>& changes);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // The platform's default animation length (begin/commit blocks with no duration).
    static constexpr double kDefaultAnimationDuration = 0.2;

    // Model values as drawn now (with running animations).
    LayerState presentationState() const { return layer_.presentation(); }
    const LayerState& modelState() const { return state_; }
    // Whether any block or explicit animation runs on this view.
    bool hasRunningAnimations() const;

    // ---- description -----------------------------------------------------
    // The class name without namespace ("Label", "VNHomeView").
    std::string className() const;
    // The text a user sees on the view (labels, buttons, fields); empty by default.
    virtual std::string displayedText() const { return std::string(); }
    // Whether the view reacts (controls: enabled); true by default.
    virtual bool displayedEnabled() const { return true; }
    // The tree from this view as JSON: class, frame in window coordinates, text,
    // enabled, hidden, accessibility id, subviews. Hidden subtrees are left out
    // unless includeHidden.
    nlohmann::json describe(bool includeHidden = false) const;

    // Touches: the default passes them up the responder chain.
    Responder* nextResponder() const override;

protected:
    // Applies a change of an animatable value, recording it when inside an animation block.
    enum class Property { Position, Bounds, Opacity, Transform, BackgroundColor };
    void changeState(Property p, const LayerState& next);
    // True (and a note on stderr in a debug build) when next holds a value that is
    // not a finite number: the view keeps its last finite geometry instead.
    bool refuseNonFinite(const LayerState& next, const char* what) const;

private:
    friend class Layer;
    friend class Window;
    friend class ViewController;
    friend class AnimationEngine;
    friend class Renderer;

    void setWindowRecursive(Window* w);
    void markAncestorsForLayout();
    void removeChild(View* child);
    void insertChild(const ViewPtr& view, std::size_t index);
    void resizeSubviews(Size oldSize);
    void describeInto(nlohmann::json& out, bool includeHidden) const;
    AffineTransform toSuperviewTransform() const;  // local -> superview

    LayerState state_;
    Layer layer_{*this};
    bool hidden_ = false;
    bool clipsToBounds_ = false;
    bool opaque_ = false;
    bool userInteractionEnabled_ = true;
    bool exclusiveTouch_ = false;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool subtreeNeedsLayout_ = false;  // a view below this one needs layout
    bool needsDisplay_ = true;
    bool hasTintColor_ = false;
    Color tintColor_ = Color::rgb(0, 122, 255);
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    unsigned autoresizingMask_ = AutoresizingNone;
    int tag_ = 0;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    View* superview_ = nullptr;
    Window* window_ = nullptr;
    ViewController* viewController_ = nullptr;
    std::vector<ViewPtr> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;

    // Block animations running on this view, per property.
    struct PropertyAnimation {
        Property property;
        LayerState from;
        double begin = 0;
        double duration = 0;
        std::shared_ptr<void> group;  // the block that made it
    };
    std::vector<PropertyAnimation> blockAnimations_;

    // Drawn contents cache (see Renderer).
    std::shared_ptr<void> backing_;
};

// Casts a view pointer to a subclass (null when it is not one).
template <class T>
std::shared_ptr<T> view_cast(const ViewPtr& v) {
    return std::dynamic_pointer_cast<T>(v);
}

}  // namespace ui
