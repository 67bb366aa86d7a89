// Geometry, hierarchy, hit testing through transforms and the tree dump.

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <thread>

#include "UiTestEnv.h"

namespace {

using namespace ui;
using uitest::UiTest;

// Builds a plain view with a frame and a tag, so hit results and subview order can be read back as
// numbers.
ViewPtr tagged(int tag, Rect frame) {
    auto v = std::make_shared<View>(frame);
    v->setTag(tag);
    return v;
}

// One hit-test probe: a name printed on failure, a window point, and the tag expected back.
struct HitCase {
    const char* name;
    Point point;  // window coordinates
    int expectedTag;  // -1: nothing
};

class HitTestTest : public UiTest, public ::testing::WithParamInterface<HitCase> {};

// A panel at (50,50) 200x200 holds a child (20,20) 60x60 scaled 2x about its
// centre (covering -10..110 inside the panel, 40..160 in the window), and a
// child rotated 90 degrees, 100x20 at (50,150) in the panel, so it stands upright
// 20 wide and 100 tall around (150,210) in the window.
TEST_P(HitTestTest, FindsTheDeepestViewThroughTransforms) {
    auto panel = tagged(1, Rect::make(50, 50, 200, 200));
    auto scaled = tagged(2, Rect::make(20, 20, 60, 60));
    scaled->setTransform(AffineTransform::scale(2, 2));
    auto rotated = tagged(3, Rect::make(50, 150, 100, 20));
    rotated->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    // In the window, hidden covers 200..250 by 50..100 and deaf covers 50..90 by 200..240. The
    // probes at (220,70) and (60,220) fall inside them and must reach the panel instead.
    auto hidden = tagged(4, Rect::make(150, 0, 50, 50));
    hidden->setHidden(true);
    auto deaf = tagged(5, Rect::make(0, 150, 40, 40));
    deaf->setUserInteractionEnabled(false);
    for (auto& v : {scaled, rotated, hidden, deaf}) panel->addSubview(v);
    window->addSubview(panel);

    const HitCase& c = GetParam();
    // Every case expects some view back. The last case expects tag 0 for a point outside the
    // panel.
    ViewPtr hit = window->hitTest(c.point, nullptr);
    ASSERT_TRUE(hit);
    EXPECT_EQ(c.expectedTag, hit->tag()) << c.name;
}

// Worked: (55,55) is (5,5) in the panel, outside the child's unscaled 20..80 but inside the scaled
// -10..110. The rotated child spans window x 140..160 and y 160..260, so (150,170) hits it and
// (180,210) misses.
INSTANTIATE_TEST_SUITE_P(Cases, HitTestTest,
                         ::testing::Values(HitCase{"scaled child, outside its untransformed frame", {55, 55}, 2},
                                           HitCase{"beside the scaled child", {165, 70}, 1},
                                           HitCase{"scaled child, far corner", {158, 158}, 2},
                                           HitCase{"rotated child, above its untransformed frame", {150, 170}, 3},
                                           HitCase{"rotated child, beside its rotated frame", {180, 210}, 1},
                                           HitCase{"hidden child lets touches through", {220, 70}, 1},
                                           HitCase{"non-interactive child lets touches through", {60, 220}, 1},
                                           HitCase{"outside the panel", {10, 10}, 0}));

// Worked: scaling the 60x60 child by 2 about its centre (50,50) in the panel sends local (0,0) to
// panel (-10,-10), which is window (40,40). Window (160,160) is panel (110,110), the far corner,
// which is local (60,60).
TEST_F(UiTest, ConvertsPointsBetweenTransformedViews) {
    auto panel = tagged(1, Rect::make(50, 50, 200, 200));
    auto child = tagged(2, Rect::make(20, 20, 60, 60));
    child->setTransform(AffineTransform::scale(2, 2));
    panel->addSubview(child);
    window->addSubview(panel);
    Point inWindow = child->convertPointToView({0, 0}, nullptr);
    EXPECT_DOUBLE_EQ(40, inWindow.x);
    EXPECT_DOUBLE_EQ(40, inWindow.y);
    Point back = child->convertPointFromView({160, 160}, nullptr);
    EXPECT_DOUBLE_EQ(60, back.x);
    EXPECT_DOUBLE_EQ(60, back.y);
    Rect frameInPanel = child->convertRectToView(child->bounds(), panel.get());
    EXPECT_EQ(Rect::make(-10, -10, 120, 120), frameInPanel);
    // With a transform set, frame must give the transformed bounding box, matching the converted
    // bounds.
    EXPECT_EQ(child->frame(), frameInPanel);
}

TEST_F(UiTest, KeepsSubviewOrderAndFindsByTag) {
    auto root = tagged(0, Rect::make(0, 0, 100, 100));
    auto a = tagged(1, Rect::make(0, 0, 10, 10)), b = tagged(2, Rect::make(0, 0, 10, 10)),
         c = tagged(3, Rect::make(0, 0, 10, 10));
    root->addSubview(a);
    root->addSubview(c);
    // b is placed just beneath c, so the order becomes a, b, c.
    root->insertSubviewBelowSubview(b, c.get());
    auto order = [&] {
        std::string s;
        // Subviews are listed back to front. Bringing a view to the front moves it to the end of
        // the string, and sending one to the back moves it to the start.
        for (auto& v : root->subviews()) s += std::to_string(v->tag());
        return s;
    };
    EXPECT_EQ("123", order());
    root->bringSubviewToFront(a.get());
    EXPECT_EQ("231", order());
    root->sendSubviewToBack(c.get());
    EXPECT_EQ("321", order());
    auto deep = tagged(9, Rect::make(0, 0, 1, 1));
    b->addSubview(deep);
    // viewWithTag must search below direct children, since deep is a child of b.
    EXPECT_EQ(deep, root->viewWithTag(9));
    deep->removeFromSuperview();
    EXPECT_EQ(nullptr, root->viewWithTag(9));
    EXPECT_EQ(nullptr, deep->superview());
    // A view moved to another parent leaves the first.
    a->addSubview(b);
    // Moving b under a removes it from root, leaving only c and a there.
    EXPECT_EQ("31", order());
    EXPECT_EQ(a.get(), b->superview());
}

class CountingView : public View {
public:
    using View::View;
    // The child added on the first pass must not schedule another pass. The test expects exactly
    // one pass after two idle runs.
    void layoutSubviews() override {
        ++passes;
        // Changing its own children while laying out asks for nothing more.
        if (subviews().empty()) addSubview(std::make_shared<View>(Rect::make(0, 0, 1, 1)));
    }
    int passes = 0;
};

// Adding a view does not lay it out at once. Only a turn of the loop does, and only once per
// change.
TEST_F(UiTest, LayoutRunsOnTheNextTurnOfTheLoop) {
    auto v = std::make_shared<CountingView>(Rect::make(0, 0, 50, 50));
    window->addSubview(v);
    EXPECT_EQ(0, v->passes);
    runUntilIdle();
    EXPECT_EQ(1, v->passes);
    runUntilIdle();
    EXPECT_EQ(1, v->passes);
    v->setFrame(Rect::make(0, 0, 60, 60));  // a new size lays out again
    runUntilIdle();
    EXPECT_EQ(2, v->passes);
}

// Worked: the parent grows from 320x480 to 375x667, by 55 and 187. The bar's flexible width takes
// the 55, and the corner's flexible left and top margins take both, moving it from (300,460) to
// (355,647) at the same size.
TEST_F(UiTest, AutoresizingFollowsTheSuperview) {
    auto parent = std::make_shared<View>(Rect::make(0, 0, 320, 480));
    auto bar = std::make_shared<View>(Rect::make(0, 0, 320, 44));
    bar->setAutoresizingMask(AutoresizingFlexibleWidth);
    auto corner = std::make_shared<View>(Rect::make(300, 460, 20, 20));
    corner->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleTopMargin);
    parent->addSubview(bar);
    parent->addSubview(corner);
    parent->setFrame(Rect::make(0, 0, 375, 667));
    EXPECT_EQ(Rect::make(0, 0, 375, 44), bar->frame());
    EXPECT_EQ(Rect::make(355, 647, 20, 20), corner->frame());
}

// Frames in the dump are in window coordinates: the label at (5,5) in a panel at (10,20) reads
// (15,25).
TEST_F(UiTest, DescribesTheVisibleTreeInWindowCoordinates) {
    auto panel = tagged(0, Rect::make(10, 20, 100, 100));
    auto label = std::make_shared<Label>(Rect::make(5, 5, 80, 20));
    label->setText("今日步数");
    label->setAccessibilityIdentifier("steps");
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect::make(5, 40, 80, 30));
    button->setTitle("登录");
    button->setEnabled(false);
    auto hidden = std::make_shared<Label>(Rect::make(0, 0, 10, 10));
    hidden->setHidden(true);
    panel->addSubview(label);
    panel->addSubview(button);
    panel->addSubview(hidden);
    window->addSubview(panel);

    nlohmann::json tree = panel->describe();
    // describe() without an argument leaves out hidden subviews, so two of the three appear.
    // describe(true) lists the hidden label too.
    ASSERT_EQ(2u, tree["subviews"].size());
    const auto& l = tree["subviews"][0];
    EXPECT_EQ("Label", l["class"]);
    EXPECT_EQ("今日步数", l["text"]);
    EXPECT_EQ("steps", l["id"]);
    EXPECT_EQ(15, l["frame"]["x"]);
    EXPECT_EQ(25, l["frame"]["y"]);
    const auto& b = tree["subviews"][1];
    EXPECT_EQ("Button", b["class"]);
    EXPECT_EQ("登录", b["text"]);
    EXPECT_FALSE(b["enabled"].get<bool>());
    EXPECT_EQ(3u, panel->describe(true)["subviews"].size());
}

// Views belong to the main loop's thread: in a debug build a mutation from
// another thread stops the program, saying where.
TEST_F(UiTest, ViewMutationOffTheMainThreadStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the main-thread check is compiled out with NDEBUG";
#else
    // The threadsafe style re-runs the test binary for each death check, instead of forking a
    // process that has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto view = std::make_shared<View>(Rect::make(0, 0, 10, 10));
    view->setFrame(Rect::make(1, 1, 10, 10));  // the main thread: fine
    // Each mutation runs on a new thread and must abort with the main-loop message. The first
    // pattern also needs the method name.
    EXPECT_DEATH(std::thread([&] { view->setFrame(Rect::make(2, 2, 10, 10)); }).join(),
                 "setFrame .* runs on the main loop only");
    EXPECT_DEATH(std::thread([&] { window->addSubview(view); }).join(), "runs on the main loop only");
#endif
}

}  // namespace

namespace {

// Geometry that is not a finite number never sticks: the view keeps its last
// finite frame, and the tree dump writes numbers.
TEST_F(UiTest, NonFiniteGeometryKeepsTheLastFiniteValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(View&)> change;
    };
    // Each case pushes one non-finite or overflowing value through a different setter. This
    // includes a frame whose centre, x plus half the width, goes past the largest double, and a
    // NaN frame set inside an animation block.
    const Case cases[] = {
        {"NaN frame origin", [&](View& v) { v.setFrame(Rect::make(nan, 10, 50, 50)); }},
        {"infinite frame size", [&](View& v) { v.setFrame(Rect::make(0, 0, inf, 50)); }},
        {"frame whose centre overflows", [&](View& v) { v.setFrame(Rect::make(1.5e308, 0, 1e308, 50)); }},
        {"NaN centre", [&](View& v) { v.setCenter(Point{nan, nan}); }},
        {"infinite bounds origin", [&](View& v) { v.setBounds(Rect::make(0, -inf, 100, 80)); }},
        {"NaN transform", [&](View& v) { v.setTransform(AffineTransform::translation(nan, 0)); }},
        {"overflowing scale", [&](View& v) { v.setTransform(AffineTransform::scale(1e308, 1e308)); }},
        {"NaN anchor point", [&](View& v) { v.layer().setAnchorPoint(Point{nan, 0.5}); }},
        {"NaN frame inside an animation", [&](View& v) {
             View::animate(0.3, [&] { v.setFrame(Rect::make(nan, nan, nan, nan)); });
         }},
    };
    // The window is shown first, so the views are on screen while the clock advances.
    window->makeKeyAndVisible();
    for (const Case& c : cases) {
        auto view = std::make_shared<View>(Rect::make(20, 30, 100, 80));
        window->addSubview(view);
        c.change(*view);
        // One second of virtual time lets the 0.3-second animation run to its end before the frame
        // is checked.
        advance(1.0);
        EXPECT_EQ(Rect::make(20, 30, 100, 80), view->frame()) << c.name;
        EXPECT_EQ(Rect::make(0, 0, 100, 80), view->bounds()) << c.name;
        EXPECT_TRUE(view->transform().isIdentity()) << c.name;
        nlohmann::json frame = view->describe()["frame"];
        // All four dumped frame fields must be numbers.
        for (const char* key : {"x", "y", "width", "height"}) EXPECT_TRUE(frame[key].is_number()) << c.name;
        // Removing the view lets the next case start from a new view in an otherwise unchanged
        // window.
        view->removeFromSuperview();
    }
}

}  // namespace
