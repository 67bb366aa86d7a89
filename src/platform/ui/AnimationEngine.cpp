// Block animations (recorded from property changes inside View::animate), the
// explicit layer animations' lifecycle, and the presentation values.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

// The completion is owned by the block's scheduled end, so a dropped end (a
// reset run loop) frees it and whatever it captured.
struct Completion {
    // The block's completion callback. finishGroup moves it into a local and clears it before
    // calling, so that path runs it at most once.
    std::function<void(bool)> fn;
};

// The state shared by every property change recorded inside one animate call. The completion is
// held weakly, so only the scheduled end task keeps it alive. live counts record calls.
// interrupted is set by any removal. done makes finishing happen once. task is the end task's id,
// kept so a removal can cancel it.
struct BlockGroup {
    std::weak_ptr<Completion> completion;
    AnimationOptions options;
    bool spring = false;
    double damping = 1;
    double velocity = 0;
    int live = 0;
    bool interrupted = false;
    bool done = false;
    platform::TaskId task = 0;
    // One entry is pushed for each record call, so a view can appear more than once; dropGroup's
    // erase by group tolerates the repeats.
    std::vector<std::weak_ptr<View>> views;
};

// One frame is pushed for each nested animate call while its closure runs; record reads only the
// top frame.
struct BlockContext {
    double duration = 0;
    double delay = 0;
    std::shared_ptr<BlockGroup> group;
};

// A function-local static, so the stack is built on first use whatever the order of static
// initialisation.
std::vector<BlockContext>& contextStack() {
    static std::vector<BlockContext> stack;
    return stack;
}
// Read by changeState and runBlock. performWithoutAnimation turns it off for the length of its
// closure and then restores it.
bool g_animationsEnabled = true;
// Only increases, so the generated keys "animation-1", "animation-2" and so on do not repeat while
// the program runs.
std::uint64_t g_keyCounter = 0;

// Running animations by their end time; an entry whose owner is gone (a reset
// run loop drops its tasks) or whose time has passed no longer counts.
struct ActiveEntry {
    // Either an Animation or a BlockGroup, held weakly with its type erased, so that freeing the
    // owner retires the entry.
    std::weak_ptr<void> owner;
    double end;
};
std::vector<ActiveEntry>& activeList() {
    static std::vector<ActiveEntry> list;
    return list;
}
// Appends without checking for duplicates; animationsRunning prunes the list.
void markActive(const std::shared_ptr<void>& owner, double end) { activeList().push_back({owner, end}); }

// Maps a time fraction t in [0, 1] to progress. For a spring with damping 1, velocity 0 and t =
// 0.5: w ≈ 6.908, e^-3.454 ≈ 0.0316, times (1 + 3.454) ≈ 0.141, so progress ≈ 0.859.
double curveProgress(const BlockGroup& g, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (g.spring) {
        // A damped spring that settles by the end of the duration.
        double z = std::clamp(g.damping, 0.05, 1.0);
        double w = std::log(1000.0) / z;  // envelope down to 1/1000 at t = 1
        double v0 = g.velocity;
        // Snaps to the end. The critically damped form would still give about 0.992 at t = 1,
        // which would leave a visible jump.
        if (t >= 1) return 1;
        // Near-critical damping uses the non-oscillating form, because wd would approach zero and
        // blow up the division on the next lines.
        if (z >= 0.999) return 1 - std::exp(-w * t) * (1 + (w - v0) * t);
        double wd = w * std::sqrt(1 - z * z);
        // Since z·w = ln 1000 for any z, the envelope at t = 1 is 1/1000 whatever the damping. For
        // z < 1 the result can pass 1 before it settles.
        return 1 - std::exp(-z * w * t) * (std::cos(wd * t) + (z * w - v0) / wd * std::sin(wd * t));
    }
    switch (g.options.curve) {
        case AnimationCurve::Linear: return TimingFunction::linear().apply(t);
        case AnimationCurve::EaseIn: return TimingFunction::easeIn().apply(t);
        case AnimationCurve::EaseOut: return TimingFunction::easeOut().apply(t);
        case AnimationCurve::EaseInOut: return TimingFunction::easeInEaseOut().apply(t);
    }
    // Reached only for a curve value outside the listed cases, which then behaves linearly.
    return t;
}

void finishGroup(const std::shared_ptr<BlockGroup>& g, const std::shared_ptr<Completion>& c, bool finished) {
    if (g->done) return;
    g->done = true;
    if (c && c->fn) {
        auto fn = std::move(c->fn);
        c->fn = nullptr;
        fn(finished);
    }
}

}  // namespace

// Prunes entries whose owner is gone or whose end has passed, then reports whether any remain.
// Repeating blocks and animations of infinite duration have an infinite end, so they stay until
// their owner is freed.
bool animationsRunning() {
    auto& list = activeList();
    double now = currentMediaTime();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const ActiveEntry& e) { return e.owner.expired() || e.end < now; }),
               list.end());
    return !list.empty();
}

// Friend of View and Layer: reaches their animation lists.
class AnimationEngine {
public:
    // Called from changeState before state_ is overwritten, and only with a non-empty context
    // stack. Any older block animation of the same property on this view is replaced, so each view
    // has at most one block animation per property.
    static void record(View& v, View::Property p, const LayerState& before) {
        auto& ctx = contextStack().back();
        auto self = v.weak_from_this().lock();
        if (!self) return;  // a view still being built changes at once
        auto& list = v.blockAnimations_;
        // The new animation starts from what is drawn now.
        LayerState from = blockPresentation(v, before);
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& a) { return a.property == p; }), list.end());
        View::PropertyAnimation pa;
        pa.property = p;
        pa.from = from;
        // The delay is folded into begin. blockPresentation clamps t below 0 to 0, so during the
        // delay the view shows from.
        pa.begin = currentMediaTime() + ctx.delay;
        pa.duration = ctx.duration;
        pa.group = ctx.group;
        list.push_back(pa);
        ctx.group->live++;
        ctx.group->views.push_back(self);
        FrameClock::shared().requestFrame();
    }

    // The model with block animations applied (explicit ones left out).
    static LayerState blockPresentation(const View& v, const LayerState& model) {
        LayerState s = model;
        double now = currentMediaTime();
        for (auto& pa : v.blockAnimations_) {
            auto g = std::static_pointer_cast<BlockGroup>(pa.group);
            double t = pa.duration > 0 ? (now - pa.begin) / pa.duration : 1;
            if (t < 0) t = 0;
            if (t >= 1) {
                if (!g->options.repeat) continue;
                // For a repeating animation, t = 2.3 gives cycles 2 and t = 0.3. With autoreverse,
                // t = 1.25 gives odd cycles 1, so t becomes 0.75.
                double cycles = std::floor(t);
                t -= cycles;
                if (g->options.autoreverse && static_cast<long>(cycles) % 2 == 1) t = 1 - t;
            }
            double k = curveProgress(*g, t);
            auto lerp = [k](double a, double b) { return a + (b - a) * k; };
            switch (pa.property) {
                case View::Property::Position:
                    s.position = {lerp(pa.from.position.x, model.position.x), lerp(pa.from.position.y, model.position.y)};
                    break;
                case View::Property::Bounds:
                    s.bounds = Rect::make(lerp(pa.from.bounds.origin.x, model.bounds.origin.x),
                                          lerp(pa.from.bounds.origin.y, model.bounds.origin.y),
                                          lerp(pa.from.bounds.size.width, model.bounds.size.width),
                                          lerp(pa.from.bounds.size.height, model.bounds.size.height));
                    break;
                case View::Property::Opacity:
                    // Clamped because an underdamped spring gives k above 1, which would overshoot
                    // opacity past its range.
                    s.opacity = std::clamp(lerp(pa.from.opacity, model.opacity), 0.0, 1.0);
                    break;
                case View::Property::Transform: {
                    auto& a = pa.from.transform;
                    auto& b = model.transform;
                    s.transform = AffineTransform::make(lerp(a.a, b.a), lerp(a.b, b.b), lerp(a.c, b.c), lerp(a.d, b.d),
                                                        lerp(a.tx, b.tx), lerp(a.ty, b.ty));
                    break;
                }
                case View::Property::BackgroundColor: {
                    auto& a = pa.from.backgroundColor;
                    auto& b = model.backgroundColor;
                    s.backgroundColor = Color::rgba01(lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a));
                    break;
                }
            }
        }
        return s;
    }

    // Strips this group's animations from every view that is still alive, then forgets the views.
    // The end task calls it, and so does runBlock's path where nothing moves.
    static void dropGroup(const std::shared_ptr<BlockGroup>& g) {
        for (auto& w : g->views) {
            if (auto v = w.lock()) {
                auto& list = v->blockAnimations_;
                list.erase(std::remove_if(list.begin(), list.end(), [&](auto& a) { return a.group == g; }), list.end());
            }
        }
        g->views.clear();
    }

    static void removeBlockAnimations(View& v) {
        // The list is moved out so the loop walks a local copy. The clear that follows gives a
        // defined empty list, since a moved-from vector is only valid but unspecified.
        auto list = std::move(v.blockAnimations_);
        v.blockAnimations_.clear();
        for (auto& pa : list) {
            auto g = std::static_pointer_cast<BlockGroup>(pa.group);
            // Any removal marks the whole group, so if other views keep animations of the same
            // group, its end task still fires but reports false.
            g->interrupted = true;
            if (--g->live <= 0 && !g->done) {
                // May be null once the end task has been cancelled or dropped; finishGroup then
                // only marks the group done.
                auto c = g->completion.lock();
                platform::RunLoop::main().cancel(g->task);
                // Posted, not called, so the completion runs on a later turn of the loop rather
                // than inside removeAllAnimations.
                platform::RunLoop::main().post([g, c] { finishGroup(g, c, false); });
            }
        }
    }

    // The delegate hears first, then the didStop closure.
    static void notifyStop(const AnimationPtr& anim, bool finished) {
        if (auto d = anim->delegate.lock()) d->animationDidStop(*anim, finished);
        if (anim->didStop) anim->didStop(*anim, finished);
    }

    // Adding under a key already in use first stops the old animation with finished false. A
    // beginTime of 0 or less means now; a positive one is an absolute media time, so now + 0.5
    // posts the start notice 0.5 s later.
    static void addExplicit(Layer& layer, const AnimationPtr& anim, std::string key) {
        if (!anim) return;
        if (key.empty()) key = "animation-" + std::to_string(++g_keyCounter);
        removeExplicit(layer, key);
        double now = currentMediaTime();
        Layer::Running r;
        r.key = key;
        r.animation = anim;
        r.beginTime = anim->beginTime > 0 ? anim->beginTime : now;
        // Held weakly so that the posted stop task does not keep the view alive. The stop notice
        // is still sent when the view is gone.
        std::weak_ptr<View> weakView = layer.view_.weak_from_this();
        double total = anim->activeDuration();
        markActive(anim, r.beginTime + total);
        auto& loop = platform::RunLoop::main();
        loop.postDelayed(std::max(0.0, r.beginTime - now), [anim] {
            if (auto d = anim->delegate.lock()) d->animationDidStart(*anim);
        });
        // With an infinite active duration there is no stop task; the entry stays until it is
        // removed.
        if (std::isfinite(total)) {
            r.stopTask = loop.postDelayed(std::max(0.0, r.beginTime - now + total), [weakView, anim] {
                if (auto v = weakView.lock()) {
                    auto& list = v->layer().animations_;
                    for (auto it = list.begin(); it != list.end(); ++it) {
                        if (it->animation != anim) continue;
                        if (anim->removedOnCompletion) {
                            list.erase(it);
                        } else {
                            // A kept animation is marked finished, so a later removeExplicit drops
                            // it without a second stop notice.
                            it->finished = true;
                            it->stopTask = 0;
                        }
                        break;
                    }
                }
                notifyStop(anim, true);
            });
        }
        layer.animations_.push_back(std::move(r));
        FrameClock::shared().requestFrame();
    }

    // Keys are unique in the list, because addExplicit removes an existing key before it adds. An
    // unfinished animation has its stop task cancelled and gets a posted stop with false.
    static void removeExplicit(Layer& layer, const std::string& key) {
        auto& list = layer.animations_;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->key != key) continue;
            // Moved out before the erase, because the erase invalidates it.
            Layer::Running r = std::move(*it);
            list.erase(it);
            if (!r.finished) {
                platform::RunLoop::main().cancel(r.stopTask);
                AnimationPtr anim = r.animation;
                platform::RunLoop::main().post([anim] { notifyStop(anim, false); });
            }
            return;
        }
    }

    // Block animations are applied to the model first. Explicit animations then apply in the order
    // they were added, each one receiving the state the previous ones left. A finished, kept entry
    // gets an elapsed time of at least its active duration, so it holds its end.
    static LayerState presentation(const Layer& layer) {
        const View& v = layer.view_;
        LayerState s = blockPresentation(v, v.state_);
        double now = currentMediaTime();
        for (auto& r : layer.animations_) {
            double elapsed = r.finished ? std::max(now - r.beginTime, r.animation->activeDuration()) : now - r.beginTime;
            r.animation->apply(elapsed, s);
        }
        return s;
    }
};

// ---- View -------------------------------------------------------------------------------

bool LayerState::isFinite() const {
    // The background colour is not checked. The anchor point is checked because it feeds the
    // derived frame.
    const double values[] = {position.x, position.y, bounds.origin.x, bounds.origin.y, bounds.size.width,
                             bounds.size.height, anchorPoint.x, anchorPoint.y, opacity, transform.a, transform.b,
                             transform.c, transform.d, transform.tx, transform.ty};
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    // The frame is worked out from these; it must not overflow either.
    Rect f = frame();
    return std::isfinite(f.origin.x) && std::isfinite(f.origin.y) && std::isfinite(f.size.width) &&
           std::isfinite(f.size.height);
}

// Returns true to mean the change is refused. Only debug builds report it on stderr.
bool View::refuseNonFinite(const LayerState& next, const char* what) const {
    if (next.isFinite()) return false;
#ifndef NDEBUG
    std::fprintf(stderr, "%s: a %s that is not finite was refused; the view keeps its last finite geometry\n",
                 className().c_str(), what);
#else
    (void)what;
#endif
    return true;
}

void View::changeState(Property p, const LayerState& next) {
    // Indexed by the property's integer value, so this order must match View::Property's.
    static const char* const kNames[] = {"position", "bounds", "opacity", "transform", "background colour"};
    if (refuseNonFinite(next, kNames[static_cast<int>(p)])) return;
    LayerState before = state_;
    auto& stack = contextStack();
    // A block with duration 0 or less, or a change made with animations off, takes effect at once
    // without being recorded.
    bool animating = !stack.empty() && g_animationsEnabled && stack.back().duration > 0;
    // Recorded before state_ changes, because record needs the old model to work out where the
    // animation starts.
    if (animating) AnimationEngine::record(*this, p, before);
    state_ = next;
    // Only a change of size resizes the subviews and asks for layout and display; moving only the
    // origin does neither.
    if (p == Property::Bounds && !(before.bounds.size == next.bounds.size)) {
        resizeSubviews(before.bounds.size);
        setNeedsLayout();
        setNeedsDisplay();
    }
}

bool View::hasRunningAnimations() const {
    double now = currentMediaTime();
    for (auto& pa : blockAnimations_) {
        if (now < pa.begin + pa.duration) return true;
    }
    for (auto& r : layer_.animations_) {
        if (!r.finished) return true;
    }
    return false;
}

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
    animate(duration, 0, AnimationOptions{}, animations, std::move(completion));
}

namespace {
// The closure runs with this block's context on top, so each changeState inside it records into
// group. The context is popped before any scheduling happens.
void runBlock(double duration, double delay, const std::shared_ptr<BlockGroup>& group,
              std::function<void(bool)> completionFn, const std::function<void()>& animations) {
    auto completion = std::make_shared<Completion>();
    completion->fn = std::move(completionFn);
    group->completion = completion;
    auto& stack = contextStack();
    stack.push_back({duration, delay, group});
    if (animations) animations();
    stack.pop_back();
    auto& loop = platform::RunLoop::main();
    // live is 0 when the closure changed nothing, or when every change was refused as not finite.
    if (duration <= 0 || !g_animationsEnabled || group->live == 0) {
        // Nothing moves: the completion comes on the next turn of the loop (after the delay).
        group->done = true;
        if (completion->fn) {
            // animate(0, 0.3, …) completes 0.3 s later; animate(0.5, 0.3, …) that changes nothing
            // completes on the next turn.
            loop.postDelayed(std::max(0.0, duration > 0 ? 0.0 : delay), [completion] { completion->fn(true); });
        }
        // This clears animations recorded before the closure turned animations off.
        AnimationEngine::dropGroup(group);
        return;
    }
    markActive(group, group->options.repeat ? std::numeric_limits<double>::infinity()
                                            : currentMediaTime() + delay + duration);
    if (group->options.repeat) return;  // runs until removed
    // The end task captures completion and so keeps it alive; its id is stored so removal can
    // cancel it.
    group->task = loop.postDelayed(delay + duration, [group, completion] {
        AnimationEngine::dropGroup(group);
        // Passes true only if no removal touched the group.
        finishGroup(group, completion, !group->interrupted);
    });
}
}  // namespace

void View::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    auto group = std::make_shared<BlockGroup>();
    group->options = options;
    runBlock(duration, delay, group, std::move(completion), animations);
}

// With spring set, curveProgress ignores options.curve.
void View::animateWithSpring(double duration, double delay, double damping, double velocity, AnimationOptions options,
                             const std::function<void()>& animations, std::function<void(bool)> completion) {
    auto group = std::make_shared<BlockGroup>();
    group->options = options;
    group->spring = true;
    group->damping = damping;
    group->velocity = velocity;
    runBlock(duration, delay, group, std::move(completion), animations);
}

// Restores the previous value, so a nested call or an already disabled state is left as it was.
void View::performWithoutAnimation(const std::function<void()>& changes) {
    bool was = g_animationsEnabled;
    g_animationsEnabled = false;
    if (changes) changes();
    g_animationsEnabled = was;
}

void View::setAnimationsEnabled(bool enabled) { g_animationsEnabled = enabled; }
bool View::areAnimationsEnabled() { return g_animationsEnabled; }

// ---- Layer --------------------------------------------------------------------------------

void Layer::setCornerRadius(double r) { cornerRadius_ = r; view_.setNeedsDisplay(); }
void Layer::setBorderWidth(double w) { borderWidth_ = w; view_.setNeedsDisplay(); }
void Layer::setBorderColor(Color c) { borderColor_ = c; view_.setNeedsDisplay(); }
void Layer::setShadowColor(Color c) { shadowColor_ = c; view_.setNeedsDisplay(); }
void Layer::setShadowOffset(Size s) { shadowOffset_ = s; view_.setNeedsDisplay(); }
// Kept within 0 to 1.
void Layer::setShadowOpacity(double o) { shadowOpacity_ = std::clamp(o, 0.0, 1.0); view_.setNeedsDisplay(); }
void Layer::setShadowRadius(double r) { shadowRadius_ = r; view_.setNeedsDisplay(); }
bool Layer::masksToBounds() const { return view_.clipsToBounds(); }
void Layer::setMasksToBounds(bool m) { view_.setClipsToBounds(m); }
Point Layer::position() const { return view_.center(); }
void Layer::setPosition(Point p) { view_.setCenter(p); }
Rect Layer::bounds() const { return view_.bounds(); }
void Layer::setBounds(const Rect& r) { view_.setBounds(r); }
double Layer::opacity() const { return view_.alpha(); }
void Layer::setOpacity(double o) { view_.setAlpha(o); }
AffineTransform Layer::affineTransform() const { return view_.transform(); }
void Layer::setAffineTransform(const AffineTransform& t) { view_.setTransform(t); }
Color Layer::backgroundColor() const { return view_.backgroundColor(); }
void Layer::setBackgroundColor(Color c) { view_.setBackgroundColor(c); }
Point Layer::anchorPoint() const { return view_.state_.anchorPoint; }
// Written straight to state_, bypassing changeState, so it is never animated and never triggers
// layout.
void Layer::setAnchorPoint(Point p) {
    // The position stays; the frame moves around it, as on the phone.
    LayerState next = view_.state_;
    next.anchorPoint = p;
    if (view_.refuseNonFinite(next, "anchor point")) return;
    view_.state_.anchorPoint = p;
    view_.setNeedsDisplay();
}
Rect Layer::frame() const { return view_.frame(); }
void Layer::setFrame(const Rect& r) { view_.setFrame(r); }
void Layer::setNeedsDisplay() { view_.setNeedsDisplay(); }

void Layer::addAnimation(const AnimationPtr& animation, const std::string& key) {
    AnimationEngine::addExplicit(*this, animation, key);
}

// Returns the first match, or null when no entry has the key.
AnimationPtr Layer::animationForKey(const std::string& key) const {
    for (auto& r : animations_) {
        if (r.key == key) return r.animation;
    }
    return nullptr;
}

void Layer::removeAnimationForKey(const std::string& key) { AnimationEngine::removeExplicit(*this, key); }

void Layer::removeAllAnimations() {
    // A copy of the keys, because removeExplicit erases from animations_ while the loop runs.
    auto keys = animationKeys();
    for (auto& k : keys) AnimationEngine::removeExplicit(*this, k);
    AnimationEngine::removeBlockAnimations(view_);
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (auto& r : animations_) keys.push_back(r.key);
    return keys;
}

LayerState Layer::presentation() const { return AnimationEngine::presentation(*this); }

}  // namespace ui
