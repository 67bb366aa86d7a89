// Animations on the virtual clock: the model changes at once, the drawn value
// moves over time, completions and did-stop callbacks run at their time.

#include <cmath>

#include "UiTestEnv.h"

namespace {

using namespace ui;
using uitest::UiTest;

// The view's centre x moves from 50 (origin 0 plus half of width 100) to 250 (origin 200 plus 50).
// On a linear curve over 1 s, the drawn x is 50 + 200·t/1 and the opacity is 1 − t. The completion
// must fire exactly at t = 1.0 and not a tick before.
TEST_F(UiTest, BlockAnimationMovesTheDrawnValueAndCompletesOnTime) {
    auto v = std::make_shared<View>(Rect::make(0, 0, 100, 100));
    window->addSubview(v);
    int completions = 0;
    bool finishedFlag = false;
    View::animate(1.0, 0, AnimationOptions::with(AnimationCurve::Linear),
                  [&] {
                      v->setFrame(Rect::make(200, 0, 100, 100));
                      v->setAlpha(0);
                  },
                  [&](bool finished) {
                      ++completions;
                      finishedFlag = finished;
                  });
    EXPECT_EQ(Rect::make(200, 0, 100, 100), v->frame());  // the model at once
    // Right after the animate call the drawn layer still holds the old centre: 0 + 100/2 = 50.
    EXPECT_DOUBLE_EQ(50, v->presentationState().position.x);
    advance(0.5);
    // Half way on a linear curve: 50 + 200 × 0.5 = 150, and opacity 1 − 0.5 = 0.5.
    EXPECT_NEAR(150, v->presentationState().position.x, 1e-6);
    EXPECT_NEAR(0.5, v->presentationState().opacity, 1e-6);
    EXPECT_EQ(0, completions);
    // The clock now stands at 0.9999 s, just short of the 1 s duration, so the completion has not
    // yet run.
    advance(0.4999);
    EXPECT_EQ(0, completions);
    // This step reaches exactly 1.0 s. The completion runs once with finished true, and the drawn
    // centre equals the model's 250.
    advance(0.0001);
    EXPECT_EQ(1, completions);
    EXPECT_TRUE(finishedFlag);
    EXPECT_DOUBLE_EQ(250, v->presentationState().position.x);
    EXPECT_FALSE(v->hasRunningAnimations());
}

// Delay 0.2 s, then 0.3 s of the default curve. The first 0.1 s falls inside the delay, so nothing
// is drawn changed yet. At 0.35 s the animation is 0.15 s in, part way between scale 1 and 2. At
// 0.5 s = 0.2 + 0.3 it ends on exactly scale 2, with no curve rounding left.
TEST_F(UiTest, DelayedAnimationHoldsItsStartAndEaseCurvesEndExactly) {
    auto v = std::make_shared<View>(Rect::make(0, 0, 10, 10));
    window->addSubview(v);
    bool done = false;
    View::animate(0.3, 0.2, AnimationOptions{}, [&] { v->setTransform(AffineTransform::scale(2, 2)); },
                  [&](bool) { done = true; });
    advance(0.1);
    EXPECT_TRUE(v->presentationState().transform.isIdentity());
    advance(0.25);
    double mid = v->presentationState().transform.a;
    EXPECT_GT(mid, 1.0);
    EXPECT_LT(mid, 2.0);
    EXPECT_FALSE(done);
    advance(0.15);
    EXPECT_TRUE(done);
    EXPECT_EQ(AffineTransform::scale(2, 2), v->presentationState().transform);
}

// Removing the layer's animations 0.3 s into a 1 s fade ends it unfinished. After the queue is
// pumped, its completion has run once with false, and the drawn opacity snaps to the model's 0.2.
// Advancing past the old end time must not call the completion a second time.
TEST_F(UiTest, RemovingAnimationsCompletesUnfinished) {
    auto v = std::make_shared<View>(Rect::make(0, 0, 10, 10));
    window->addSubview(v);
    std::vector<bool> results;
    View::animate(1.0, [&] { v->setAlpha(0.2); }, [&](bool f) { results.push_back(f); });
    advance(0.3);
    v->layer().removeAllAnimations();
    runUntilIdle();
    ASSERT_EQ(1u, results.size());
    EXPECT_FALSE(results[0]);
    EXPECT_DOUBLE_EQ(0.2, v->presentationState().opacity);
    advance(1.0);
    EXPECT_EQ(1u, results.size());
}

// A spring with damping 0.5 moves the centre from 5 to 105 over 0.5 s. It is sampled 30 times to
// record the largest drawn x, which must overshoot 105. The extra millisecond moves the clock past
// the end, in case thirty steps of 0.5/30 add up to slightly less than 0.5.
TEST_F(UiTest, SpringSettlesAtTheTargetByItsEnd) {
    auto v = std::make_shared<View>(Rect::make(0, 0, 10, 10));
    window->addSubview(v);
    bool done = false;
    View::animateWithSpring(0.5, 0, 0.5, 0, AnimationOptions{}, [&] { v->setCenter({105, 5}); },
                            [&](bool) { done = true; });
    double maxX = 0;
    for (int i = 0; i < 30; ++i) {
        advance(0.5 / 30);
        maxX = std::max(maxX, v->presentationState().position.x);
    }
    advance(0.001);
    EXPECT_TRUE(done);
    EXPECT_GT(maxX, 105.0);  // a damping below 1 overshoots
    EXPECT_DOUBLE_EQ(105, v->presentationState().position.x);
}

// Delegate that counts starts and keeps each stop's animation name and finished flag in call
// order.
class StopRecorder : public AnimationDelegate {
public:
    void animationDidStart(Animation&) override { ++starts; }
    void animationDidStop(Animation& a, bool finished) override {
        stops.push_back({a.name, finished});
    }
    int starts = 0;
    std::vector<std::pair<std::string, bool>> stops;
};

TEST_F(UiTest, KeyframeGroupFillsForwardAndTellsItsDelegate) {
    auto box = std::make_shared<View>(Rect::make(100, 100, 50, 50));
    window->addSubview(box);
    auto recorder = std::make_shared<StopRecorder>();

    // A pop-in: scales 0.1, 1.2, 1.0 over 0.3 s, kept at its end.
    auto pop = KeyframeAnimation::withKeyPath("transform.scale");
    // Three values give two equal segments of 0.15 s each: 0.1 at 0 s, 1.2 at 0.15 s, 1.0 at 0.3
    // s. A forward fill together with removedOnCompletion false keeps the last value drawn
    // afterwards.
    pop->values = {0.1, 1.2, 1.0};
    pop->duration = 0.3;
    pop->fillMode = FillMode::Forwards;
    pop->removedOnCompletion = false;
    pop->delegate = recorder;
    pop->name = "pop";
    box->layer().addAnimation(pop, "pop");
    // The start callback and the first value are only seen after the queue is pumped.
    runUntilIdle();
    EXPECT_EQ(1, recorder->starts);
    EXPECT_NEAR(0.1, box->presentationState().transform.a, 1e-9);
    advance(0.15);
    EXPECT_NEAR(1.2, box->presentationState().transform.a, 1e-9);
    advance(0.15);
    ASSERT_EQ(1u, recorder->stops.size());
    EXPECT_TRUE(recorder->stops[0].second);
    EXPECT_NE(nullptr, box->layer().animationForKey("pop"));  // kept
    advance(1);
    EXPECT_NEAR(1.0, box->presentationState().transform.a, 1e-9);

    // A coin's flight: a position along a curve and a scale, in one group.
    auto path = KeyframeAnimation::withKeyPath("position");
    // Quadratic curve from (0,150), control point (100,0), to (200,300). At t = 0.5, x = 0.25·0 +
    // 0.5·100 + 0.25·200 = 100.
    AnimationPath curve;
    curve.moveTo({0, 150});
    curve.addQuadCurveTo({100, 0}, {200, 300});
    path->path = curve;
    auto shrink = KeyframeAnimation::withKeyPath("transform.scale");
    // Given no duration of its own, this animation spans the group's 0.6 s, so at 0.3 s the scale
    // is 1.5 + (0.75 − 1.5)·0.5 = 1.125.
    shrink->values = {1.5, 0.75};
    auto group = AnimationGroup::make();
    group->animations = {path, shrink};
    group->duration = 0.6;
    group->delegate = recorder;
    group->name = "coin";
    // The coin's model centre (190+10, 290+10) = (200,300) is the path's end. After the group is
    // removed, the drawn position therefore stays at that point.
    auto coin = std::make_shared<View>(Rect::make(190, 290, 20, 20));
    window->addSubview(coin);
    coin->layer().addAnimation(group, "position and transform");
    runUntilIdle();
    EXPECT_EQ((Point{0, 150}), coin->presentationState().position);
    advance(0.3);
    LayerState mid = coin->presentationState();
    EXPECT_NEAR(100, mid.position.x, 1e-9);
    EXPECT_NEAR(1.125, mid.transform.a, 1e-9);
    advance(0.3);
    ASSERT_EQ(2u, recorder->stops.size());
    EXPECT_EQ("coin", recorder->stops[1].first);
    EXPECT_EQ(nullptr, coin->layer().animationForKey("position and transform"));  // removed
    EXPECT_EQ((Point{200, 300}), coin->presentationState().position);
}

TEST_F(UiTest, ShakeRepeatsAndReplacingAKeyStopsTheOldOne) {
    auto label = std::make_shared<Label>(Rect::make(0, 0, 100, 20));
    window->addSubview(label);
    auto recorder = std::make_shared<StopRecorder>();
    auto shake = KeyframeAnimation::withKeyPath("transform.translation.x");
    // Eight values give seven segments of 0.3/7 s each. After one full run plus two segments, the
    // second run sits on index 2, which is 5.
    shake->values = {-5.0, 0.0, 5.0, 0.0, -5.0, 0.0, 5.0, 0.0};
    shake->duration = 0.3;
    shake->repeatCount = 2;
    shake->delegate = recorder;
    shake->name = "first";
    label->layer().addAnimation(shake, "shake");
    advance(0.3 + 0.3 / 7 * 2);  // second run, third value
    EXPECT_NEAR(5, label->presentationState().transform.tx, 1e-6);
    auto again = KeyframeAnimation::withKeyPath("transform.translation.x");
    again->values = {0.0, 1.0};
    again->delegate = recorder;
    again->name = "second";
    // Adding under the key "shake" again replaces the running animation. The old one's delegate
    // gets a stop for "first" with finished false.
    label->layer().addAnimation(again, "shake");
    runUntilIdle();
    ASSERT_EQ(1u, recorder->stops.size());
    EXPECT_EQ("first", recorder->stops[0].first);
    EXPECT_FALSE(recorder->stops[0].second);
}

// Over 1 s of animation at 60 frames a second, 59 to 61 frame ticks are allowed. In the idle
// second that follows, at most one more tick may occur, bounding the total at 62.
TEST_F(UiTest, FrameClockTicksSixtyTimesASecondWhileAnimating) {
    auto v = std::make_shared<View>(Rect::make(0, 0, 10, 10));
    window->addSubview(v);
    auto start = FrameClock::shared().frameCount();
    View::animate(1.0, [&] { v->setAlpha(0); });
    advance(1.0);
    auto frames = FrameClock::shared().frameCount() - start;
    EXPECT_GE(frames, 59u);
    EXPECT_LE(frames, 61u);
    advance(1.0);
    EXPECT_LE(FrameClock::shared().frameCount() - start, 62u);  // idle again
}

}  // namespace
