/*
 * Evaluates explicit layer animations and drives the frame tick. Timing works in layers.
 * effectiveDuration picks a duration, and localTime maps elapsed seconds through speed, offset,
 * repeats, reversal and fill mode to a time within one cycle. The timing function turns that
 * fraction into progress, and Applier interpolates values and writes them into a LayerState
 * through key paths. Transform sub-keys decompose the transform into scale, rotation and
 * translation, change one part and recompose it. FrameClock posts delayed frames on the main run
 * loop and guards each post with a generation number, so frames that were superseded or reset
 * never tick.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/RunLoop.h"
#include "platform/ui/View.h"

namespace ui {

double currentMediaTime() { return platform::RunLoop::main().now(); }

// ---- timing ----------------------------------------------------------------------

double TimingFunction::apply(double t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // When each control point has equal x and y it lies on the diagonal and the curve is the
    // identity, so t is returned without solving; linear() and the default constructor take this
    // path.
    if (x1_ == y1_ && x2_ == y2_) return t;  // linear
    // Solve x(s) = t for s on the cubic, then return y(s).
    auto bez = [](double a, double b, double s) {
        double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    double lo = 0, hi = 1, s = t;
    // Bisects on s, since x(s) rises with s for control x values in [0,1]. For easeInEaseOut at t
    // 0.5, the first midpoint gives x(0.5) = 0.1575 + 0.2175 + 0.125 = 0.5, so the loop breaks at
    // once and y(0.5) = 0.375 + 0.125 = 0.5.
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        double x = bez(x1_, x2_, s);
        if (std::abs(x - t) < 1e-7) break;
        if (x < t) lo = s; else hi = s;
    }
    return bez(y1_, y2_, s);
}

// ---- path --------------------------------------------------------------------------

void AnimationPath::moveTo(Point p) { current_ = p; }
void AnimationPath::addLineTo(Point p) {
    // Each segment starts at current_, so moveTo only sets where the next segment begins.
    segments_.push_back({0, current_, {}, {}, p});
    current_ = p;
}
void AnimationPath::addQuadCurveTo(Point control, Point end) {
    segments_.push_back({1, current_, control, {}, end});
    current_ = end;
}
void AnimationPath::addCurveTo(Point c1, Point c2, Point end) {
    segments_.push_back({2, current_, c1, c2, end});
    current_ = end;
}

Point AnimationPath::pointAt(double t) const {
    // With no segments, the last moveTo point is returned.
    if (segments_.empty()) return current_;
    t = std::clamp(t, 0.0, 1.0);
    double scaled = t * static_cast<double>(segments_.size());
    // Segments share time evenly whatever their length. With three segments, t 0.5 gives scaled
    // 1.5, which is segment 1 at s 0.5. At t 1, min keeps i at 2 with s 1, which is the last end
    // point.
    std::size_t i = std::min(static_cast<std::size_t>(scaled), segments_.size() - 1);
    double s = scaled - static_cast<double>(i);
    const Segment& g = segments_[i];
    double u = 1 - s;
    switch (g.kind) {
        case 1:
            return g.p0 * (u * u) + g.c1 * (2 * u * s) + g.p1 * (s * s);
        case 2:
            return g.p0 * (u * u * u) + g.c1 * (3 * u * u * s) + g.c2 * (3 * u * s * s) + g.p1 * (s * s * s);
        default:
            return g.p0 * u + g.p1 * s;
    }
}

// ---- values --------------------------------------------------------------------------

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }

AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double t) {
    // Values of different kinds do not blend: a holds until t reaches 1, then b.
    if (a.index() != b.index()) return t < 1 ? a : b;
    if (auto* x = std::get_if<double>(&a)) return lerp(*x, std::get<double>(b), t);
    if (auto* x = std::get_if<Point>(&a)) {
        auto& y = std::get<Point>(b);
        return Point{lerp(x->x, y.x, t), lerp(x->y, y.y, t)};
    }
    if (auto* x = std::get_if<Size>(&a)) {
        auto& y = std::get<Size>(b);
        return Size{lerp(x->width, y.width, t), lerp(x->height, y.height, t)};
    }
    if (auto* x = std::get_if<Rect>(&a)) {
        auto& y = std::get<Rect>(b);
        return Rect::make(lerp(x->origin.x, y.origin.x, t), lerp(x->origin.y, y.origin.y, t),
                          lerp(x->size.width, y.size.width, t), lerp(x->size.height, y.size.height, t));
    }
    if (auto* x = std::get_if<AffineTransform>(&a)) {
        auto& y = std::get<AffineTransform>(b);
        return AffineTransform::make(lerp(x->a, y.a, t), lerp(x->b, y.b, t), lerp(x->c, y.c, t), lerp(x->d, y.d, t),
                                     lerp(x->tx, y.tx, t), lerp(x->ty, y.ty, t));
    }
    // Every other alternative has returned above, so only Color is left.
    auto& x = std::get<Color>(a);
    auto& y = std::get<Color>(b);
    return Color::rgba01(lerp(x.r, y.r, t), lerp(x.g, y.g, t), lerp(x.b, y.b, t), lerp(x.a, y.a, t));
}

AnimationValue add(const AnimationValue& a, const AnimationValue& b) {
    // Mismatched kinds and Color keep a unchanged, and transforms combine by concat rather than by
    // summing entries.
    if (a.index() != b.index()) return a;
    if (auto* x = std::get_if<double>(&a)) return *x + std::get<double>(b);
    if (auto* x = std::get_if<Point>(&a)) return *x + std::get<Point>(b);
    if (auto* x = std::get_if<Size>(&a)) {
        auto& y = std::get<Size>(b);
        return Size{x->width + y.width, x->height + y.height};
    }
    if (auto* x = std::get_if<Rect>(&a)) {
        auto& y = std::get<Rect>(b);
        return Rect::make(x->origin.x + y.origin.x, x->origin.y + y.origin.y, x->size.width + y.size.width,
                          x->size.height + y.size.height);
    }
    if (auto* x = std::get_if<AffineTransform>(&a)) return x->concat(std::get<AffineTransform>(b));
    return a;
}

// A transform read as scale, rotation and translation (no shear).
struct Parts {
    double sx = 1, sy = 1, rotation = 0, tx = 0, ty = 0;
};
Parts decompose(const AffineTransform& t) {
    Parts p;
    p.tx = t.tx;
    p.ty = t.ty;
    // sx is the length of the first column and rotation is its angle. sy = det/sx keeps a
    // reflection as a negative sy, and shear is lost. For example, a 0, b 2, c -3, d 0 gives sx 2,
    // rotation π/2, det 6 and sy 3.
    p.sx = std::sqrt(t.a * t.a + t.b * t.b);
    p.rotation = std::atan2(t.b, t.a);
    double det = t.a * t.d - t.b * t.c;
    // When sx is 0 the determinant is 0 too, so the second column's length is used instead.
    p.sy = p.sx != 0 ? det / p.sx : std::sqrt(t.c * t.c + t.d * t.d);
    return p;
}
AffineTransform compose(const Parts& p) {
    return AffineTransform::scale(p.sx, p.sy)
        .concat(AffineTransform::rotation(p.rotation))
        .concat(AffineTransform::translation(p.tx, p.ty));
}

double asDouble(const AnimationValue& v) {
    // A value of any other kind reads as 0.
    if (auto* d = std::get_if<double>(&v)) return *d;
    return 0;
}

}  // namespace

// Reads the model's value of a key path.
static AnimationValue readKeyPath(const LayerState& s, const std::string& key) {
    if (key == "position") return s.position;
    if (key == "position.x") return s.position.x;
    if (key == "position.y") return s.position.y;
    if (key == "bounds") return s.bounds;
    if (key == "bounds.size") return s.bounds.size;
    if (key == "opacity") return s.opacity;
    if (key == "backgroundColor") return s.backgroundColor;
    if (key == "transform") return s.transform;
    // Only keys that are not whole values reach the decomposition; an unknown key reads as 0.0,
    // and "transform.translation" comes back as a Size.
    Parts p = decompose(s.transform);
    if (key == "transform.scale" || key == "transform.scale.x") return p.sx;
    if (key == "transform.scale.y") return p.sy;
    if (key == "transform.rotation" || key == "transform.rotation.z") return p.rotation;
    if (key == "transform.translation") return Size{p.tx, p.ty};
    if (key == "transform.translation.x") return p.tx;
    if (key == "transform.translation.y") return p.ty;
    return 0.0;
}

static void writeKeyPath(LayerState& s, const std::string& key, const AnimationValue& v) {
    if (key == "position") {
        if (auto* p = std::get_if<Point>(&v)) s.position = *p;
    } else if (key == "position.x") {
        // Scalar keys go through asDouble, so a value of the wrong kind writes 0, while the
        // whole-value keys ignore a mismatched kind.
        s.position.x = asDouble(v);
    } else if (key == "position.y") {
        s.position.y = asDouble(v);
    } else if (key == "bounds") {
        if (auto* r = std::get_if<Rect>(&v)) s.bounds = *r;
    } else if (key == "bounds.size") {
        if (auto* z = std::get_if<Size>(&v)) s.bounds.size = *z;
    } else if (key == "opacity") {
        // Opacity is kept within [0, 1] whatever the interpolation produced.
        s.opacity = std::clamp(asDouble(v), 0.0, 1.0);
    } else if (key == "backgroundColor") {
        if (auto* c = std::get_if<Color>(&v)) s.backgroundColor = *c;
    } else if (key == "transform") {
        if (auto* t = std::get_if<AffineTransform>(&v)) s.transform = *t;
    } else if (key.rfind("transform.", 0) == 0) {
        // Any "transform." key, even an unknown one, rebuilds the transform from its parts, and
        // that drops any shear.
        Parts p = decompose(s.transform);
        if (key == "transform.scale") {
            p.sx = p.sy = asDouble(v);
        } else if (key == "transform.scale.x") {
            p.sx = asDouble(v);
        } else if (key == "transform.scale.y") {
            p.sy = asDouble(v);
        } else if (key == "transform.rotation" || key == "transform.rotation.z") {
            p.rotation = asDouble(v);
        } else if (key == "transform.translation") {
            // Translation takes either a Size or a Point.
            if (auto* z = std::get_if<Size>(&v)) { p.tx = z->width; p.ty = z->height; }
            if (auto* q = std::get_if<Point>(&v)) { p.tx = q->x; p.ty = q->y; }
        } else if (key == "transform.translation.x") {
            p.tx = asDouble(v);
        } else if (key == "transform.translation.y") {
            p.ty = asDouble(v);
        }
        s.transform = compose(p);
    }
}

// ---- animation timing -------------------------------------------------------------------

namespace {
constexpr double kDefaultExplicitDuration = 0.25;
double effectiveDuration(const Animation& a, double parentDuration) {
    // An explicit duration wins. Next comes the parent group's duration; top-level callers pass 0,
    // which gives 0.25 s.
    if (a.duration > 0) return a.duration;
    return parentDuration > 0 ? parentDuration : kDefaultExplicitDuration;
}
// Local time within one cycle [0, d], or -1 when the animation has no effect.
double localTime(const Animation& a, double elapsed, double d) {
    // A speed of 0 counts as 1, and timeOffset is added after scaling.
    double e = elapsed * (a.speed == 0 ? 1 : a.speed) + a.timeOffset;
    bool fillsBack = a.fillMode == FillMode::Backwards || a.fillMode == FillMode::Both;
    bool fillsFwd = a.fillMode == FillMode::Forwards || a.fillMode == FillMode::Both;
    // An autoreversing cycle is a forward pass plus a backward one, so d 1 with autoreverse and
    // repeatCount 2 is active for 4 s.
    double cycle = a.autoreverses ? 2 * d : d;
    double reps = a.repeatCount > 0 ? a.repeatCount : 1;
    double active = cycle * reps;
    if (e < 0) return fillsBack ? 0 : -1;
    if (e >= active) {
        if (!fillsFwd) return -1;
        // With autoreverse, a whole number of repeats holds at the start; a fractional count holds
        // at d.
        if (a.autoreverses) return std::fmod(reps, 1.0) == 0 ? 0 : d;
        double frac = std::fmod(reps, 1.0);
        // With repeatCount 2.5 and d 1, the animation holds at 0.5; with a whole count it holds at
        // the end, d.
        return frac == 0 ? d : frac * d;
    }
    double c = std::fmod(e, cycle);
    // With autoreverse and d 1, e 1.3 gives c 1.3, which folds back to 0.7 on the way down. At an
    // exact cycle boundary, fmod wraps the time to 0.
    return c > d ? 2 * d - c : c;
}
}  // namespace

double Animation::activeDuration() const {
    double d = effectiveDuration(*this, 0);
    double cycle = autoreverses ? 2 * d : d;
    // An infinite repeatCount means an infinite active time. Otherwise, duration 1 with
    // autoreverse, repeatCount 3 and speed 2 gives 2 × 3 / 2 = 3 s.
    if (std::isinf(repeatCount)) return std::numeric_limits<double>::infinity();
    double reps = repeatCount > 0 ? repeatCount : 1;
    return cycle * reps / (speed == 0 ? 1 : speed);
}

double Animation::progressAt(double elapsed) const {
    double d = effectiveDuration(*this, 0);
    double t = localTime(*this, elapsed, d);
    if (t < 0) return -1;
    return timingFunction.apply(d > 0 ? t / d : 1);
}

std::shared_ptr<BasicAnimation> BasicAnimation::withKeyPath(const std::string& keyPath) {
    auto a = std::make_shared<BasicAnimation>();
    a->keyPath = keyPath;
    return a;
}

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::withKeyPath(const std::string& keyPath) {
    auto a = std::make_shared<KeyframeAnimation>();
    a->keyPath = keyPath;
    return a;
}

namespace {
// Applies a property animation at elapsed time within a parent of the given duration.
struct Applier {
    static void basic(const BasicAnimation& a, double elapsed, double parentDuration, LayerState& s) {
        double d = effectiveDuration(a, parentDuration);
        double t = localTime(a, elapsed, d);
        if (t < 0) return;
        double p = a.timingFunction.apply(d > 0 ? t / d : 1);
        AnimationValue model = readKeyPath(s, a.keyPath);
        AnimationValue from = model, to = model;
        // Pairs take priority in the order from+to, from+by, by+to. A single value pairs with the
        // model's current value.
        if (a.fromValue && a.toValue) {
            from = *a.fromValue; to = *a.toValue;
        } else if (a.fromValue && a.byValue) {
            from = *a.fromValue; to = add(*a.fromValue, *a.byValue);
        } else if (a.byValue && a.toValue) {
            to = *a.toValue;
            // Only doubles derive from = to − by: to 10 with by 4 animates 6 to 10. Other kinds
            // hold at to.
            if (auto* x = std::get_if<double>(&to)) from = *x - asDouble(*a.byValue); else from = to;
        } else if (a.fromValue) {
            from = *a.fromValue;
        } else if (a.toValue) {
            to = *a.toValue;
        } else if (a.byValue) {
            to = add(model, *a.byValue);
        }
        AnimationValue v = interpolate(from, to, p);
        // The additive result is added to the model value read before this write.
        if (a.additive) v = add(model, v);
        writeKeyPath(s, a.keyPath, v);
    }
    static void keyframe(const KeyframeAnimation& a, double elapsed, double parentDuration, LayerState& s) {
        double d = effectiveDuration(a, parentDuration);
        double t = localTime(a, elapsed, d);
        if (t < 0) return;
        double p = a.timingFunction.apply(d > 0 ? t / d : 1);
        // Any key path starting with "position" writes the whole position from the path, even
        // "position.x".
        if (a.path && !a.path->isEmpty() && a.keyPath.rfind("position", 0) == 0) {
            writeKeyPath(s, "position", a.path->pointAt(p));
            return;
        }
        std::size_t n = a.values.size();
        if (n == 0) return;
        if (n == 1) {
            // A single value is held for the whole active time.
            writeKeyPath(s, a.keyPath, a.values[0]);
            return;
        }
        auto keyTime = [&](std::size_t i) {
            // Key times are used only when there is one per value; otherwise three values sit at
            // 0, 0.5 and 1.
            if (a.keyTimes.size() == n) return a.keyTimes[i];
            return static_cast<double>(i) / static_cast<double>(n - 1);
        };
        std::size_t seg = 0;
        while (seg + 2 < n && p >= keyTime(seg + 1)) ++seg;
        double k0 = keyTime(seg), k1 = keyTime(seg + 1);
        // A zero-length interval jumps straight to its end value.
        double local = k1 > k0 ? std::clamp((p - k0) / (k1 - k0), 0.0, 1.0) : 1.0;
        // Intervals without a timing function stay linear.
        if (seg < a.timingFunctions.size()) local = a.timingFunctions[seg].apply(local);
        AnimationValue v = interpolate(a.values[seg], a.values[seg + 1], local);
        if (a.additive) v = add(readKeyPath(s, a.keyPath), v);
        writeKeyPath(s, a.keyPath, v);
    }
    static void any(const Animation& a, double elapsed, double parentDuration, LayerState& s) {
        if (auto* b = dynamic_cast<const BasicAnimation*>(&a)) return basic(*b, elapsed, parentDuration, s);
        if (auto* k = dynamic_cast<const KeyframeAnimation*>(&a)) return keyframe(*k, elapsed, parentDuration, s);
        // A group maps its own time first, then gives each child its group-local time less the
        // child's beginTime, with the group's duration as the child's default. Children apply in
        // order, so a later child overwrites an earlier one on the same key, and other Animation
        // types do nothing.
        if (auto* g = dynamic_cast<const AnimationGroup*>(&a)) {
            double d = effectiveDuration(*g, parentDuration);
            double t = localTime(*g, elapsed, d);
            if (t < 0) return;
            for (auto& child : g->animations) {
                if (child) any(*child, t - child->beginTime, d, s);
            }
        }
    }
};
}  // namespace

// Top-level animations pass parent duration 0, so an unset duration becomes 0.25 s.
void BasicAnimation::apply(double elapsed, LayerState& state) const { Applier::basic(*this, elapsed, 0, state); }
void KeyframeAnimation::apply(double elapsed, LayerState& state) const { Applier::keyframe(*this, elapsed, 0, state); }
void AnimationGroup::apply(double elapsed, LayerState& state) const { Applier::any(*this, elapsed, 0, state); }

// ---- frame clock -------------------------------------------------------------------------------

FrameClock& FrameClock::shared() {
    static FrameClock clock;
    return clock;
}

namespace {
double g_frameScheduledAt = 0;
}  // namespace

void FrameClock::requestFrame() {
    double now = currentMediaTime();
    if (scheduled_) {
        // A frame that was dropped with the run loop's tasks (a reset clock) is asked again.
        bool stale = now < g_frameScheduledAt || now > g_frameScheduledAt + kFrameInterval + 0.25;
        if (!stale) return;
        // Bumping the generation orphans the old post, so only the new one ticks.
        ++generation_;
    }
    scheduled_ = true;
    g_frameScheduledAt = now;
    std::uint64_t gen = generation_;
    // The post is tagged with this, the same key reset passes to cancelAll.
    platform::RunLoop::main().postDelayed(kFrameInterval, [this, gen] {
        if (gen != generation_) return;
        tick();
    }, this);
}

bool animationsRunning();

void FrameClock::tick() {
    // Clearing the flag first lets an observer's requestFrame post a fresh frame instead of
    // returning early.
    scheduled_ = false;
    ++frames_;
    // Observers run from a copy, so one that removes itself or adds another does not disturb the
    // loop; a removed observer still gets this frame.
    auto observers = observers_;
    for (auto& o : observers) {
        if (o.second) o.second();
    }
    // The clock keeps ticking while observers exist or animations run, and goes idle otherwise.
    if (!observers_.empty() || animationsRunning()) requestFrame();
}

std::uint64_t FrameClock::addFrameObserver(std::function<void()> onFrame) {
    // Ids start at 1 and are not reused, even after reset.
    std::uint64_t id = nextId_++;
    observers_.emplace_back(id, std::move(onFrame));
    // Adding an observer starts an idle clock.
    requestFrame();
    return id;
}

void FrameClock::removeFrameObserver(std::uint64_t id) {
    // An unknown id does nothing. Removing the last observer leaves the pending frame, and that
    // tick stops the clock unless animations run.
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [&](auto& o) { return o.first == id; }),
                     observers_.end());
}

void FrameClock::reset() {
    // The generation bump and cancelAll together keep any already posted frame from ticking.
    ++generation_;
    platform::RunLoop::main().cancelAll(this);
    scheduled_ = false;
    observers_.clear();
    frames_ = 0;
}

}  // namespace ui
