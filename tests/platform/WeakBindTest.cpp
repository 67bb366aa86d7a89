/*
 * Tests weakBind, which turns an owner and a member function into a callable. The owner can be a
 * shared_ptr, a weak_ptr, or a raw `this` whose class reaches enable_shared_from_this through a
 * base, and any extra leading arguments are bound in. The callable runs the method while the owner
 * lives and does nothing once the owner is gone. Screen records every call in `calls`, so the
 * tests compare that list. The two `shape` overloads show which function signature the callable
 * converts to.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/WeakBind.h"

using platform::weakBind;

namespace {

struct Base : std::enable_shared_from_this<Base> {
    virtual ~Base() = default;
};

struct Screen : Base {
    std::vector<std::string> calls;
    void tapped() { calls.push_back("tapped"); }
    void answered(int tag, const std::string& text) { calls.push_back(std::to_string(tag) + ":" + text); }
    int counted(int n) { calls.push_back("n" + std::to_string(n)); return n; }
    // Like a control's two action shapes: the callable fits only one.
    static int shape(const std::function<void()>&) { return 0; }
    // Overload picked only when the callable takes a Screen&; a callable for a no-argument method
    // must not convert to it.
    static int shape(const std::function<void(Screen&)>&) { return 1; }
    std::function<void()> selfBound() { return weakBind(this, &Screen::tapped); }
};

}  // namespace

TEST(WeakBindTest, CallsWhileTheOwnerLivesAndNothingAfter) {
    auto screen = std::make_shared<Screen>();
    std::function<void()> tap = weakBind(screen, &Screen::tapped);
    // The bound 7 goes first and the call's own string second, so answer("ok") records "7:ok".
    std::function<void(const std::string&)> answer = weakBind(screen, &Screen::answered, 7);
    std::function<void(int)> count = weakBind(std::weak_ptr<Screen>(screen), &Screen::counted);
    std::function<void()> fromThis = screen->selfBound();  // `this` of a class whose shared base is an ancestor
    tap();
    answer("ok");
    count(3);
    fromThis();
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"tapped", "7:ok", "n3", "tapped"}));

    std::weak_ptr<Screen> watch = screen;
    // Only the callables still refer to the Screen here, so `watch` expiring shows that they hold
    // it weakly.
    screen.reset();  // the callables do not keep it alive
    EXPECT_TRUE(watch.expired());
    tap();
    answer("late");
    count(4);
    fromThis();  // and nothing happens
}

TEST(WeakBindTest, FitsOnlyTheShapeTheMethodTakes) {
    auto screen = std::make_shared<Screen>();
    EXPECT_EQ(Screen::shape(weakBind(screen, &Screen::tapped)), 0);
}

// An object on the stack has no shared owner, so a callable built from its `this` has nothing to
// lock and never calls.
TEST(WeakBindTest, ThisOfAnObjectNotYetSharedNeverCalls) {
    Screen onStack;
    auto f = onStack.selfBound();
    f();
    EXPECT_TRUE(onStack.calls.empty());
}
