#pragma once
// Physics for views, in the shape of the phone's dynamics: an animator on a
// reference view runs behaviours (gravity, collision, item properties) over
// its items, stepping them on the frame clock at a fixed time step, so a
// scene plays the same on the virtual clock every time. Items are views in
// the reference view; for collisions each is a circle of half its smaller side.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class DynamicAnimator;

class DynamicBehavior : public std::enable_shared_from_this<DynamicBehavior> {
public:
    virtual ~DynamicBehavior() = default;
    explicit DynamicBehavior(const std::vector<ViewPtr>& items = {});
    void addItem(const ViewPtr& item);
    void removeItem(const View* item);
    const std::vector<ViewPtr>& items() const { return items_; }
    DynamicAnimator* dynamicAnimator() const { return animator_; }

private:
    friend class DynamicAnimator;
    std::vector<ViewPtr> items_;
    DynamicAnimator* animator_ = nullptr;
};
using DynamicBehaviorPtr = std::shared_ptr<DynamicBehavior>;

// A constant acceleration: magnitude 1 is 1000 points per second squared.
class GravityBehavior : public DynamicBehavior {
public:
    using DynamicBehavior::DynamicBehavior;
    static std::shared_ptr<GravityBehavior> initWithItems(const std::vector<ViewPtr>& items) {
        return std::make_shared<GravityBehavior>(items);
    }
    Point gravityDirection{0, 1};
    double magnitude = 1.0;
};

class CollisionBehavior;

class CollisionBehaviorDelegate {
public:
    virtual ~CollisionBehaviorDelegate() = default;
    virtual void collisionBehaviorbeganContactForItemwithItem(CollisionBehavior& behavior, View& item1, View& item2) {
        (void)behavior; (void)item1; (void)item2;
    }
    virtual void collisionBehaviorendedContactForItemwithItem(CollisionBehavior& behavior, View& item1, View& item2) {
        (void)behavior; (void)item1; (void)item2;
    }
    virtual void collisionBehaviorbeganContactForItemwithBoundaryIdentifier(CollisionBehavior& behavior, View& item,
                                                                           const std::string& identifier) {
        (void)behavior; (void)item; (void)identifier;
    }
    virtual void collisionBehaviorendedContactForItemwithBoundaryIdentifier(CollisionBehavior& behavior, View& item,
                                                                           const std::string& identifier) {
        (void)behavior; (void)item; (void)identifier;
    }
};

// Items bounce off each other and off boundaries: straight segments by
// identifier and, when asked, the edges of the reference view's bounds.
class CollisionBehavior : public DynamicBehavior {
public:
    using DynamicBehavior::DynamicBehavior;
    static std::shared_ptr<CollisionBehavior> initWithItems(const std::vector<ViewPtr>& items) {
        return std::make_shared<CollisionBehavior>(items);
    }
    bool translatesReferenceBoundsIntoBoundary = false;
    void addBoundaryWithIdentifierfromPointtoPoint(const std::string& identifier, Point from, Point to);
    void removeBoundaryWithIdentifier(const std::string& identifier);
    std::vector<std::string> boundaryIdentifiers() const;
    std::weak_ptr<CollisionBehaviorDelegate> collisionDelegate;

private:
    friend class DynamicAnimator;
    struct Segment {
        Point from, to;
    };
    std::map<std::string, Segment> boundaries_;
};

// Material of its items: how much of the speed a collision gives back
// (elasticity 0-1), and a damping of the speed (resistance, per second).
class DynamicItemBehavior : public DynamicBehavior {
public:
    using DynamicBehavior::DynamicBehavior;
    static std::shared_ptr<DynamicItemBehavior> initWithItems(const std::vector<ViewPtr>& items) {
        return std::make_shared<DynamicItemBehavior>(items);
    }
    double elasticity = 0;
    double resistance = 0;
    // The item's velocity in points per second (zero for an item not moving yet).
    Point linearVelocityForItem(const View* item) const;
};

class DynamicAnimator {
public:
    static constexpr int kSubsteps = 4;
    explicit DynamicAnimator(const ViewPtr& referenceView);
    ~DynamicAnimator();
    DynamicAnimator(const DynamicAnimator&) = delete;
    DynamicAnimator& operator=(const DynamicAnimator&) = delete;

    View* referenceView() const { return reference_.lock().get(); }
    void addBehavior(const DynamicBehaviorPtr& behavior);
    void removeBehavior(const DynamicBehavior* behavior);
    void removeAllBehaviors();
    const std::vector<DynamicBehaviorPtr>& behaviors() const { return behaviors_; }
    // Whether the animator steps its items (it pauses once everything rests).
    bool isRunning() const { return frameObserver_ != 0; }
    // One frame of the simulation (the frame clock calls it; tests may too).
    void step(double seconds);
    // The velocity of an item (points per second).
    Point velocityOfItem(const View* item) const;

    // Behaviours tell the animator when their items change.
    void itemsChanged();

private:
    struct Body {
        Point velocity;
        int restingFrames = 0;
    };
    void start();
    void stop();
    void substep(double dt);
    std::vector<View*> allItems() const;

    std::weak_ptr<View> reference_;
    std::vector<DynamicBehaviorPtr> behaviors_;
    std::map<const View*, Body> bodies_;
    std::set<std::pair<const View*, const View*>> itemContacts_;
    std::set<std::pair<const View*, std::string>> boundaryContacts_;
    std::uint64_t frameObserver_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int restingFrames_ = 0;
};

}  // namespace ui
