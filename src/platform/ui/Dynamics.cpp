/*
 * Steps views as circular bodies inside a reference view. The animator gathers items from its
 * behaviours and keeps one velocity per item in bodies_. On each frame-clock tick it runs
 * kSubsteps fixed substeps. Each substep reads elasticity and resistance from item behaviours,
 * adds gravity, damps and moves centres, then resolves collisions behaviour by behaviour: first
 * against segments and reference bounds, then item against item, reporting contact begin and end
 * to the delegate. Behaviours hold a raw back-pointer that addBehavior sets and removal or
 * destruction clears; stepping pauses after kRestFrames consecutive frames with every body slower
 * than kRestSpeed.
 */
#include "platform/ui/Dynamics.h"

#include <algorithm>
#include <cmath>

#include "platform/MainThread.h"
#include "platform/ui/Animation.h"

namespace ui {

namespace {

// Gravity of magnitude 1 adds 1000·dt points per second to an item's velocity in each substep of
// dt seconds.
constexpr double kPointsPerGravity = 1000;  // points per second squared at magnitude 1
// A contact ends only once the gap exceeds the radius plus this margin, so an item resting within
// half a point of a boundary does not flip between began and ended.
constexpr double kContactSlop = 0.5;        // points: still touching
// A frame counts as resting when no body exceeds this speed; kRestFrames such frames in a row stop
// the frame observer until itemsChanged restarts it.
constexpr double kRestSpeed = 2;            // points per second
constexpr int kRestFrames = 30;             // frames of rest before the animator pauses

double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double length(Point a) { return std::sqrt(dot(a, a)); }
// Collision radius is half the smaller bounds side, so a 40×20 view collides as a circle of radius
// 10.
double radiusOf(const View& v) {
    const Size s = v.bounds().size;
    return std::min(s.width, s.height) / 2;
}

// Which side of the line a point lies on (positive: left of from->to).
double side(Point p, Point from, Point to) { return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x); }

// Projects p onto a-b and clamps the parameter to [0,1], so points past an end snap to that end; a
// zero-length segment returns a. Example: a=(0,0), b=(10,0), p=(15,3) gives t=1.5, clamped to 1,
// so the point is (10,0).
Point closestOnSegment(Point p, Point a, Point b) {
    Point ab = b - a;
    double len2 = dot(ab, ab);
    if (len2 <= 0) return a;
    double t = std::clamp(dot(p - a, ab) / len2, 0.0, 1.0);
    return a + ab * t;
}

}  // namespace

// ---- behaviours -------------------------------------------------------------------------------

DynamicBehavior::DynamicBehavior(const std::vector<ViewPtr>& items) {
    // Null views are dropped here and in addItem, so the stepping code can dereference every item.
    for (const auto& i : items)
        if (i) items_.push_back(i);
}

void DynamicBehavior::addItem(const ViewPtr& item) {
    if (!item) return;
    // An item is listed once per behaviour; allItems still de-duplicates across behaviours.
    if (std::find(items_.begin(), items_.end(), item) != items_.end()) return;
    items_.push_back(item);
    // Lets the animator create a body for the new item and restart stepping if it had paused.
    if (animator_) animator_->itemsChanged();
}

void DynamicBehavior::removeItem(const View* item) {
    // Matches by address; the item's body is dropped on the next step once no behaviour lists it.
    std::erase_if(items_, [&](const ViewPtr& v) { return v.get() == item; });
    if (animator_) animator_->itemsChanged();
}

void CollisionBehavior::addBoundaryWithIdentifierfromPointtoPoint(const std::string& identifier, Point from, Point to) {
    // Reusing an identifier replaces its segment; the map keeps identifiers sorted, which is the
    // order collisions test them and boundaryIdentifiers returns them.
    boundaries_[identifier] = {from, to};
    if (dynamicAnimator()) dynamicAnimator()->itemsChanged();
}

void CollisionBehavior::removeBoundaryWithIdentifier(const std::string& identifier) { boundaries_.erase(identifier); }

std::vector<std::string> CollisionBehavior::boundaryIdentifiers() const {
    std::vector<std::string> out;
    for (const auto& [id, _] : boundaries_) out.push_back(id);
    return out;
}

// Zero when the behaviour is on no animator or the item has no body yet.
Point DynamicItemBehavior::linearVelocityForItem(const View* item) const {
    return dynamicAnimator() ? dynamicAnimator()->velocityOfItem(item) : Point{};
}

// ---- animator -----------------------------------------------------------------------------------

DynamicAnimator::DynamicAnimator(const ViewPtr& referenceView) : reference_(referenceView) {}

// The frame callback holds only a weak link to alive_, which expires with this member. Clearing
// each back-pointer stops behaviours that outlive the animator from calling into it.
DynamicAnimator::~DynamicAnimator() {
    *alive_ = false;
    stop();
    for (auto& b : behaviors_) b->animator_ = nullptr;
}

void DynamicAnimator::addBehavior(const DynamicBehaviorPtr& behavior) {
    STRIDO_ASSERT_MAIN_THREAD();
    // Null behaviours and ones already on this animator are ignored.
    if (!behavior || behavior->animator_ == this) return;
    behavior->animator_ = this;
    behaviors_.push_back(behavior);
    // Creates bodies for the new items and restarts the frame observer.
    itemsChanged();
}

void DynamicAnimator::removeBehavior(const DynamicBehavior* behavior) {
    // The back-pointer is cleared before the shared pointer is dropped, so a behaviour kept
    // elsewhere no longer notifies this animator.
    for (auto& b : behaviors_)
        if (b.get() == behavior) b->animator_ = nullptr;
    std::erase_if(behaviors_, [&](const DynamicBehaviorPtr& b) { return b.get() == behavior; });
    // Bodies and contact sets are kept when stepping stops.
    if (behaviors_.empty()) stop();
}

void DynamicAnimator::removeAllBehaviors() {
    for (auto& b : behaviors_) b->animator_ = nullptr;
    behaviors_.clear();
    stop();
}

// try_emplace keeps existing bodies and their velocities and adds zero-velocity bodies for new
// items. Resetting restingFrames_ gives a full kRestFrames before the next pause.
void DynamicAnimator::itemsChanged() {
    restingFrames_ = 0;
    for (View* v : allItems()) bodies_.try_emplace(v);
    start();
}

// Union of all behaviours' items in first-seen order, de-duplicated by address with a linear
// search.
std::vector<View*> DynamicAnimator::allItems() const {
    std::vector<View*> out;
    for (const auto& b : behaviors_)
        for (const auto& i : b->items())
            if (std::find(out.begin(), out.end(), i.get()) == out.end()) out.push_back(i.get());
    return out;
}

Point DynamicAnimator::velocityOfItem(const View* item) const {
    auto it = bodies_.find(item);
    return it == bodies_.end() ? Point{} : it->second.velocity;
}

void DynamicAnimator::start() {
    // The observer id doubles as the running flag that isRunning reads.
    if (frameObserver_ || behaviors_.empty()) return;
    std::weak_ptr<bool> alive = alive_;
    // The callback captures this as a raw pointer; the weak alive token lets it return early if
    // the animator is gone before the observer is removed.
    frameObserver_ = FrameClock::shared().addFrameObserver([this, alive] {
        if (alive.expired()) return;
        step(FrameClock::kFrameInterval);
    });
}

void DynamicAnimator::stop() {
    if (!frameObserver_) return;
    FrameClock::shared().removeFrameObserver(frameObserver_);
    frameObserver_ = 0;
}

void DynamicAnimator::step(double seconds) {
    // Once the reference view is freed the animator stops itself and leaves the bodies as they
    // are.
    if (!reference_.lock()) {
        stop();
        return;
    }
    // Items that left the reference view take no part any more.
    std::erase_if(bodies_, [this](const auto& entry) {
        for (View* v : allItems())
            if (v == entry.first) return false;
        return true;
    });
    // Splits each frame into equal substeps, so a 0.016 s frame gives four 0.004 s substeps and
    // fast items move less between collision tests.
    const double dt = seconds / kSubsteps;
    for (int i = 0; i < kSubsteps; ++i) substep(dt);
    bool resting = true;
    for (auto& [v, body] : bodies_)
        if (length(body.velocity) > kRestSpeed) resting = false;
    // Any moving body resets the count to zero.
    restingFrames_ = resting ? restingFrames_ + 1 : 0;
    if (restingFrames_ >= kRestFrames) stop();
}

void DynamicAnimator::substep(double dt) {
    auto ref = reference_.lock();
    if (!ref) return;
    // An item in several item behaviours takes the values of the last one in behaviors_. An item
    // in none reads 0 through operator[]: no bounce and no damping.
    std::map<const View*, double> elasticity, resistance;
    for (const auto& b : behaviors_) {
        if (auto item = std::dynamic_pointer_cast<DynamicItemBehavior>(b)) {
            for (const auto& v : item->items()) {
                elasticity[v.get()] = item->elasticity;
                resistance[v.get()] = item->resistance;
            }
        }
    }
    // Forces, then motion.
    std::map<const View*, Point> previous;
    for (const auto& b : behaviors_) {
        auto gravity = std::dynamic_pointer_cast<GravityBehavior>(b);
        if (!gravity) continue;
        // Accelerations add up, so two gravity behaviours on one item both act on it.
        const Point a = gravity->gravityDirection * (gravity->magnitude * kPointsPerGravity);
        for (const auto& v : gravity->items()) bodies_[v.get()].velocity = bodies_[v.get()].velocity + a * dt;
    }
    for (auto& [v, body] : bodies_) {
        // Linear damping clamped at zero. Resistance 2 with dt 0.004 scales velocity by 0.992;
        // when r·dt exceeds 1 the body stops instead of reversing.
        if (double r = resistance[v]; r > 0) body.velocity = body.velocity * std::max(0.0, 1 - r * dt);
        View* view = const_cast<View*>(v);
        // The pre-move centre lets the boundary test catch an item that crossed a segment within
        // this substep.
        previous[v] = view->center();
        view->setCenter(view->center() + body.velocity * dt);
    }
    // Collisions, behaviour by behaviour.
    for (const auto& b : behaviors_) {
        auto collision = std::dynamic_pointer_cast<CollisionBehavior>(b);
        if (!collision) continue;
        auto delegate = collision->collisionDelegate.lock();
        const std::vector<ViewPtr> items = collision->items();  // the delegate may change the list
        for (const auto& item : items) {
            View& v = *item;
            auto& body = bodies_[&v];
            const double r = radiusOf(v);
            const double e = elasticity[&v];
            Point c = v.center();
            for (const auto& [id, seg] : collision->boundaries_) {
                // An item with no recorded previous centre compares its centre with itself, so s0
                // equals s1 and only overlap is tested.
                const Point before = previous.count(&v) ? previous[&v] : c;
                const double s0 = side(before, seg.from, seg.to), s1 = side(c, seg.from, seg.to);
                Point q = closestOnSegment(c, seg.from, seg.to);
                Point d = c - q;
                double dist = length(d);
                Point n;
                bool hit = false;
                // Crossing case: the centre changed sides of the segment's line and lies within
                // radius plus distance moved of the segment. If s0 is zero (the item started on
                // the line), the overlap test below handles it.
                if (s0 != 0 && (s0 > 0) != (s1 > 0) && dist < r + length(c - before)) {
                    // Went through the line this step: back onto the side it came from.
                    Point dir = seg.to - seg.from;
                    // Unit normal: the segment direction turned a quarter turn; a zero-length
                    // segment uses (0,-1).
                    n = length(dir) > 0 ? Point{-dir.y, dir.x} * (1 / length(dir)) : Point{0, -1};
                    // Flips the normal toward the side the item came from, so the item ends up at
                    // distance r on its original side.
                    if ((s0 > 0) != (side(seg.from + n, seg.from, seg.to) > 0)) n = n * -1;
                    c = q + n * r;
                    hit = true;
                } else if (dist < r) {
                    // Overlap case: pushes the item out along the line from the closest point to
                    // the centre; a centre exactly on the segment uses (0,-1).
                    n = dist > 0 ? d * (1 / dist) : Point{0, -1};
                    c = q + n * r;
                    hit = true;
                }
                const auto key = std::make_pair(static_cast<const View*>(&v), id);
                if (hit) {
                    double vn = dot(body.velocity, n);
                    // Only an approaching normal component is reflected, as vn becomes -e·vn.
                    // Example: velocity (0,-100), n=(0,1), e=0.5 gives (0,50).
                    if (vn < 0) body.velocity = body.velocity - n * ((1 + e) * vn);
                    // insert().second is true only for a new contact, so began fires once per
                    // contact, not on every substep.
                    if (boundaryContacts_.insert(key).second && delegate)
                        delegate->collisionBehaviorbeganContactForItemwithBoundaryIdentifier(*collision, v, id);
                } else if (dist > r + kContactSlop && boundaryContacts_.erase(key) && delegate) {
                    delegate->collisionBehaviorendedContactForItemwithBoundaryIdentifier(*collision, v, id);
                }
            }
            // The reference bounds act as four walls. The centre is clamped r inside each edge,
            // and the velocity component into that wall is reversed and scaled by e.
            if (collision->translatesReferenceBoundsIntoBoundary) {
                const Rect bounds = ref->bounds();
                if (c.x - r < bounds.minX()) { c.x = bounds.minX() + r; if (body.velocity.x < 0) body.velocity.x *= -e; }
                if (c.x + r > bounds.maxX()) { c.x = bounds.maxX() - r; if (body.velocity.x > 0) body.velocity.x *= -e; }
                if (c.y - r < bounds.minY()) { c.y = bounds.minY() + r; if (body.velocity.y < 0) body.velocity.y *= -e; }
                if (c.y + r > bounds.maxY()) { c.y = bounds.maxY() - r; if (body.velocity.y > 0) body.velocity.y *= -e; }
            }
            // Segment and wall corrections are written once, after all of them have been applied
            // to c.
            v.setCenter(c);
        }
        // Item against item.
        for (std::size_t i = 0; i < items.size(); ++i) {
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                View& a = *items[i];
                View& bv = *items[j];
                Point d = bv.center() - a.center();
                double dist = length(d);
                const double reach = radiusOf(a) + radiusOf(bv);
                const auto key = std::make_pair(static_cast<const View*>(&a), static_cast<const View*>(&bv));
                if (dist < reach) {
                    Point n = dist > 0 ? d * (1 / dist) : Point{0, 1};
                    // Each item moves back half the overlap along n, so they end just touching:
                    // dist 16 and reach 20 move each by 2.
                    const double push = (reach - dist) / 2;
                    a.setCenter(a.center() - n * push);
                    bv.setCenter(bv.center() + n * push);
                    auto& ba = bodies_[&a];
                    auto& bb = bodies_[&bv];
                    const double e = std::min(elasticity[&a], elasticity[&bv]);
                    const double vrel = dot(bb.velocity - ba.velocity, n);
                    if (vrel < 0) {
                        // Equal-mass impulse, half of (1+e) times the closing speed to each body.
                        // Example: vrel -10 and e 0 give j2 5, and the closing speed becomes 0.
                        const double j2 = -(1 + e) * vrel / 2;
                        ba.velocity = ba.velocity - n * j2;
                        bb.velocity = bb.velocity + n * j2;
                    }
                    if (itemContacts_.insert(key).second && delegate)
                        delegate->collisionBehaviorbeganContactForItemwithItem(*collision, a, bv);
                } else if (dist > reach + kContactSlop && itemContacts_.erase(key)) {
                    // The delegate may remove the items: keep them alive through the call.
                    auto keepA = items[i];
                    auto keepB = items[j];
                    if (delegate) delegate->collisionBehaviorendedContactForItemwithItem(*collision, *keepA, *keepB);
                }
            }
        }
    }
}

}  // namespace ui
