// The home screen's views on their own: the gauge (ticks, clamping, the
// spring on the virtual clock, its touch targets), the coin rain (counts,
// timings, order, bag and sound), the coins falling into the bag, the step
// panel's texts, and the toolkit pieces they stand on (bubble menu, dynamics).

#include <memory>
#include <string>
#include <vector>

#include "StepsTestSupport.h"
#include "core/widgets/AppImages.h"
#include "platform/kits/Bundle.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BubbleMenuButton.h"
#include "platform/ui/Dynamics.h"
#include "platform/ui/Render.h"
#include "platform/RunLoop.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/Window.h"
#include "steps/GoldCoinAnimationView.h"
#include "steps/StepsImages.h"
#include "steps/VNChartView.h"
#include "steps/VNFotterAccountView.h"
#include "steps/VNMoneyFallDown.h"
#include "steps/VNStepInfoView.h"

using namespace stepstest;
using namespace strido;

namespace {

// Each test gets a visible key window on top of the steps fixture, with the app's and the step
// screen's images registered.
class ViewsTest : public StepsTest {
protected:
    void SetUp() override {
        StepsTest::SetUp();
        registerAppImages();
        registerStepsImages();
        // The frame clock and the sound log start empty, so spring and coin timings count from
        // this test's first advance and played() sees only this test's sounds.
        ui::FrameClock::shared().reset();
        ui::SystemSounds::shared().reset();
        window = ui::Window::make();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        ui::FrameClock::shared().reset();
        StepsTest::TearDown();
    }
    // Builds a gauge set up like the home screen's: ticks 4.2 degrees apart on a sweep from 35 to
    // 325 degrees, yields from 4 to maxYield, and the pointer at the given fraction. It is added
    // to the window so that layout, run-loop work and taps reach it.
    std::shared_ptr<VNChartView> homeGauge(float percent, float maxYield = 12) {
        auto c = VNChartView::initWithFrame(ui::Rect::make(0, 0, 375, 375));
        c->setBaseValue(4.2f);
        c->setScaleEndAngle(325);
        c->setScaleStartAngle(35);
        c->setMinYield(4);
        c->setMaxYield(maxYield);
        c->setPercentValue(percent);
        window->addSubview(c);
        return c;
    }
    std::shared_ptr<ui::Window> window;
};

// A delegate for both the gauge and the coin rain. It keeps every reported action type in order
// and counts how many times the rain says it has stopped.
struct Delegate : VNChartViewDelegate, GoldCoinAnimationDelegate {
    std::vector<int> actions;
    int stopped = 0;
    void chartViewshouldToDoSomethingWithActionType(VNChartView&, int type) override { actions.push_back(type); }
    void goldCoinAnimationStoped() override { ++stopped; }
};

TEST_F(ViewsTest, TheRingHasATickPerStepOfItsSpacing) {
    auto c = VNChartView::initWithFrame(ui::Rect::make(0, 0, 375, 375));
    EXPECT_EQ(c->tickCount(), 59);  // 35 to 325 degrees every 5
    c->setBaseValue(4.2f);
    // The 290-degree sweep at 4.2 apart holds 69 whole gaps (290 / 4.2 ≈ 69.05), so 70 ticks with
    // the one at the start.
    EXPECT_EQ(c->tickCount(), 70);
    c->setBaseValue(0);  // no spacing: kept as it was
    EXPECT_EQ(c->tickCount(), 70);
}

// The ring's picture is made on the main loop once the gauge is laid out, so that a gauge
// under another screen has it ready before its first frame; the frame then shows the same.
TEST_F(ViewsTest, TheRingsPictureIsReadyBeforeTheFirstFrame) {
    auto c = homeGauge(0.5f);
    window->layoutTree();
    // Laying out alone does not draw the ring; the picture appears once the main loop has run its
    // queued work.
    EXPECT_TRUE(c->backImage().isNull());
    platform::RunLoop::main().runUntilIdle();
    ASSERT_FALSE(c->backImage().isNull());
    const gfx::Image ready = c->backImage();
    // Rendering a frame reuses the prepared picture instead of making a new one, so its bytes stay
    // the same.
    const gfx::Image frame = ui::renderToImage(*window, 2);
    EXPECT_EQ(c->backImage().pngData(), ready.pngData());
    // A second gauge with the same frame and value takes the first one's place without the loop
    // running, and the window must look exactly as before.
    auto fresh = homeGauge(0.5f);
    c->removeFromSuperview();
    EXPECT_EQ(ui::renderToImage(*window, 2).pngData(), frame.pngData());
}

// Each case is a fraction, the needle label it should show and the ticks it should light. At 4/12
// the pointer sits a third of the way, 35 + 290/3 ≈ 131.7 degrees. Ticks at 35 + 4.2k reach k = 23
// there, so 24 are lit. Values above 1 clamp to 12.00% with all 70 lit; negative values and NaN
// clamp to 0.00% with only the first tick lit.
TEST_F(ViewsTest, ThePointerSpringsToTheClampedRateAndRests) {
    const struct {
        float percent;
        const char* label;
        int lit;
    } cases[] = {
        {4.0f / 12, "4.00%", 24}, {1.0f, "12.00%", 70}, {0.0f, "0.00%", 1},
        {1.7f, "12.00%", 70},      {-0.5f, "0.00%", 1},   {std::nanf(""), "0.00%", 1},
    };
    for (const auto& c : cases) {
        auto gauge = homeGauge(0.5f);
        // Each case starts from a gauge already resting at one half, so the new value sets off a
        // fresh spring instead of the one from building the gauge.
        advance(2);
        gauge->setPercentValue(c.percent);
        EXPECT_TRUE(gauge->isSpringing()) << c.label;
        advance(2);  // the spring comes to rest well within this
        EXPECT_FALSE(gauge->isSpringing()) << c.label;
        EXPECT_EQ(gauge->needleLabel(), c.label);
        EXPECT_EQ(gauge->litTickCount(), c.lit) << c.label;
        // At rest, the drawn angle equals the target angle exactly, not just nearly.
        EXPECT_EQ(gauge->currentAngle(), gauge->angleValue());
        gauge->removeFromSuperview();
    }
}

TEST_F(ViewsTest, TheSpringMovesOnlyAsTheClockDoes) {
    auto gauge = homeGauge(0);
    advance(1);
    gauge->setPercentValue(1);
    const float start = gauge->currentAngle();
    runUntilIdle();  // no time passes: no movement, and no loop spinning in place
    EXPECT_EQ(gauge->currentAngle(), start);
    // Half a second in, the pointer has moved but has not yet reached the 325-degree end that a
    // value of 1 aims at.
    advance(0.5);
    const float half = gauge->currentAngle();
    EXPECT_GT(half, start);
    EXPECT_LT(half, 325);
    // The same half second on another gauge moves it just as far.
    auto other = homeGauge(0);
    advance(1);
    other->setPercentValue(1);
    advance(0.5);
    // Equal movement for an equal half second shows that the spring depends only on the time since
    // its value was set, not on when the gauge was built or on the other gauge.
    EXPECT_FLOAT_EQ(other->currentAngle(), half);
}

TEST_F(ViewsTest, TheGaugesTouchTargetsReportTheirActions) {
    auto gauge = homeGauge(0.5f);
    auto d = std::make_shared<Delegate>();
    gauge->setChartDelegate(d);
    window->tapView(*gauge->helpButton());
    window->tapView(*gauge->safetyButton());
    window->tapView(*gauge->chartBackView());
    gauge->updateBtnClick();  // hidden: nothing
    gauge->setShouldShowUpdateBtn(true);
    window->tapView(*gauge->updateBtn());
    // In order: 0 for help, 1 for safety, 2 for the chart's back and 3 for the update button. The
    // direct updateBtnClick while the button was hidden added nothing.
    EXPECT_EQ(d->actions, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ViewsTest, TheRainStartsItsCoinsOnTimeAndEndsWhenTheLastHasLanded) {
    const struct {
        unsigned type;
        int coins;
        double interval, bag;
    } cases[] = {{0, 160, 0.006, 0}, {2, 70, 0.01, 0.3}, {1, 70, 0.01, 0.3}};
    for (const auto& c : cases) {
        auto view = GoldCoinAnimationView::initWithFrametype(ui::Rect::make(0, 0, 375, 667), c.type);
        auto d = std::make_shared<Delegate>();
        view->setDelegate(d);
        window->addSubview(view);
        EXPECT_EQ(view->kCoinCountKey, c.coins);
        // A rain with a bag covers the screen in black; a rain without one is transparent.
        EXPECT_EQ(view->backgroundColor(), c.type == 0 ? ui::Color::clear() : ui::Color::black());
        auto coinsOnScreen = [&] {
            return view->findAllViews([](const ui::View& v) { return v.tag() > 0; }).size();
        };
        view->goldCoinAnimationStart();
        advance(c.bag);
        runUntilIdle();
        EXPECT_EQ(coinsOnScreen(), 1u) << c.type;
        // Coins started so far: those still falling, whose tags are in coinTagArray, plus those
        // already landed, counted by coinCount.
        auto started = [&] { return static_cast<int>(view->coinTagArray.size()) + view->coinCount; };
        // For type 0 the last coin starts at 159 × 0.006 = 0.954 s; for the bag types at 0.3 + 69
        // × 0.01 = 0.99 s.
        const double lastStart = c.bag + (c.coins - 1) * c.interval;
        advance(0.6 - 0.0005);  // the first coin is about to land
        EXPECT_EQ(view->coinCount, 0) << c.type;
        EXPECT_EQ(view->coinTagArray.front(), 1) << c.type;
        advance(0.001);
        EXPECT_EQ(view->coinCount, 1) << c.type;
        EXPECT_EQ(view->coinTagArray.front(), 2) << c.type;  // coins leave in the order they started
        // This puts the clock 0.0005 s before the last start. For type 0 that is 0.6005 + 0.353 =
        // 0.9535 against 0.954, so one coin has yet to start.
        advance(lastStart - c.bag - 0.6 - 0.001);
        EXPECT_EQ(started(), c.coins - 1) << c.type;
        advance(0.001);
        EXPECT_EQ(started(), c.coins) << c.type;
        EXPECT_EQ(view->coinTagArray.back(), c.coins) << c.type;
        // 0.6015 s after the last start, past its 0.6 s fall, every coin has landed and left the
        // screen.
        advance(0.6 + 0.001);
        EXPECT_EQ(coinsOnScreen(), 0u) << c.type;
        EXPECT_EQ(view->coinCount, c.coins);
        EXPECT_EQ(d->stopped, c.type == 0 ? 1 : 0) << c.type;  // with a bag, the bag leaves first
        advance(0.3);
        EXPECT_EQ(d->stopped, 1) << c.type;
        if (c.type != 0) {
            // The bag has faded out fully by the time the delegate is told.
            EXPECT_EQ(view->goldBagImageView()->alpha(), 0);
        }
        view->removeFromSuperview();
    }
}

TEST_F(ViewsTest, TheRainClinksOnceWhenItsSoundIsThereAndRunsSilentlyWithout) {
    for (bool present : {true, false}) {
        // The sound log is reset on each pass, so played() counts only this pass.
        ui::SystemSounds::shared().reset();
        // The pass with the sound runs first, because a removed sound stays removed for the rest
        // of the test.
        if (!present) platform::Bundle::mainBundle().removeResource("GoldCoinDrop", "wav");
        auto view = GoldCoinAnimationView::initWithFrametype(ui::Rect::make(0, 0, 375, 667), 0);
        auto d = std::make_shared<Delegate>();
        view->setDelegate(d);
        window->addSubview(view);
        view->goldCoinAnimationStart();
        // Two seconds cover type 0's 0.954 s of starts plus the last coin's 0.6 s fall.
        advance(2);
        EXPECT_EQ(ui::SystemSounds::shared().played().size(), present ? 1u : 0u);
        EXPECT_EQ(d->stopped, 1);
        view->removeFromSuperview();
    }
}

TEST_F(ViewsTest, CoinsFallUnderGravityOntoTheBagAndTheViewGoesAfterThreeSeconds) {
    auto fall = VNMoneyFallDown::initWithFrame(ui::Rect::make(0, 0, 375, 667));
    window->addSubview(fall);
    // The coins should come to rest 30 points above the bag's bottom edge.
    const double line = fall->bagImageView->frame().maxY() - 30;
    auto first = fall->imageArray.front();
    const double top = first->center().y;
    advance(0.5);
    EXPECT_GT(first->center().y, top + 50);  // it falls
    EXPECT_LT(fall->imageArray[1]->center().y, top + 1);  // the others wait their turn
    advance(1.0);
    // Resting on the line above the bag's bottom (or taken into the bag).
    if (first->superview()) {
        EXPECT_LE(first->frame().maxY(), line + 1);
    }
    // 3.1 s have passed in all, beyond the three seconds after which the view removes itself.
    advance(1.6);
    EXPECT_FALSE(fall->superview());
}

TEST_F(ViewsTest, ThePanelWritesFiguresLargeAndUnitsSmall) {
    auto panel = VNStepInfoView::initWithFrame(ui::Rect::make(20, 89, 335, 65));
    panel->changeStepAndKcalInfokcal(0, 0);
    panel->changeYesterdayIncomeInfo("0");
    EXPECT_EQ(panel->_stepNumLabel->text(), "0 步");
    EXPECT_EQ(panel->_kcalLabel->text(), "0 Kcal");
    EXPECT_EQ(panel->_incomeLabel->text(), "0 位");
    panel->changeStepAndKcalInfokcal(12345, 306);
    const auto& steps = *panel->_stepNumLabel->attributedText();
    EXPECT_EQ(steps.string(), "12345 步");
    // The figure is set at 22 points and the unit at 10; the first and last characters sample each
    // part.
    EXPECT_EQ(steps.fontAt(0).pointSize(), 22);
    EXPECT_EQ(steps.fontAt(steps.length() - 1).pointSize(), 10);
}

TEST_F(ViewsTest, TheTrialMoneyTagIsNeverDoubled) {
    VNUserModel::shareInstance().setIsLogined(true);
    auto footer = VNFotterAccountView::initWithFrame(ui::Rect::make(0, 610, 375, 57));
    footer->changeCurrentIncomeAndRateAndBalanceAmt("1234.50");
    // Asking twice for the trial-money tag must leave only one view with the trialMoney
    // identifier.
    footer->createExpAmtViewWithExpAmt(100);
    footer->createExpAmtViewWithExpAmt(100);
    EXPECT_EQ(footer->findAllViews([](const ui::View& v) { return v.accessibilityIdentifier() == "trialMoney"; }).size(), 1u);
    footer->removeExpAmtView();
    EXPECT_TRUE(footer->findAllViews([](const ui::View& v) { return v.accessibilityIdentifier() == "trialMoney"; }).empty());
}

TEST_F(ViewsTest, ABubbleMenuOpensInItsDirectionAndClosesToItsButton) {
    auto menu = ui::BubbleMenuButton::initWithFrameexpansionDirection(ui::Rect::make(300, 600, 47, 47),
                                                                      ui::BubbleExpansionDirection::Up);
    // Tapping the home button view opens and closes the menu.
    auto home = std::make_shared<ui::View>(ui::Rect::make(0, 0, 47, 47));
    menu->setHomeButtonView(home);
    int chosen = 0;
    std::vector<ui::ButtonPtr> buttons;
    // Each button records its 1-based position when tapped.
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 47, 47));
        b->addAction(ui::ControlEvent::TouchUpInside, [&chosen, i] { chosen = i + 1; });
        buttons.push_back(b);
    }
    menu->addButtons(buttons);
    window->addSubview(menu);
    window->tapView(*home);
    advance(0.3);
    EXPECT_FALSE(menu->isCollapsed());
    // Opening upward, the menu grows 3 × 67 = 201 points above its button: its top moves to 399
    // and its height to 248, while the home button stays at y 600.
    EXPECT_EQ(menu->frame(), ui::Rect::make(300, 600 - 3 * 67, 47, 47 + 3 * 67));
    // Nearest the home button first, each a spacing above the last.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buttons[i]->convertRectToView(buttons[i]->bounds(), nullptr), ui::Rect::make(300, 600 - 67 * (i + 1), 47, 47));
    // Tapping a menu button runs its action, then collapses the menu back to the home button's
    // frame and hides the buttons.
    window->tapView(*buttons[2]);
    advance(0.3);
    EXPECT_EQ(chosen, 3);
    EXPECT_TRUE(menu->isCollapsed());
    EXPECT_EQ(menu->frame(), ui::Rect::make(300, 600, 47, 47));
    EXPECT_TRUE(buttons[0]->isHidden());
}

// Counts item-to-item contacts that ended, and records in order the boundary each item touched.
struct ContactCounter : ui::CollisionBehaviorDelegate {
    int ended = 0;
    std::vector<std::string> boundaries;
    void collisionBehaviorendedContactForItemwithItem(ui::CollisionBehavior&, ui::View&, ui::View&) override { ++ended; }
    void collisionBehaviorbeganContactForItemwithBoundaryIdentifier(ui::CollisionBehavior&, ui::View&,
                                                                   const std::string& id) override {
        boundaries.push_back(id);
    }
};

TEST_F(ViewsTest, DynamicsDropItemsOntoALineAndTellWhenTwoPartAfterTouching) {
    auto room = std::make_shared<ui::View>(ui::Rect::make(0, 0, 300, 600));
    window->addSubview(room);
    auto a = std::make_shared<ui::View>(ui::Rect::make(140, 0, 20, 20));
    // b sits below a and one point to the side, so a lands on it slightly off centre; b has no
    // gravity of its own.
    auto b = std::make_shared<ui::View>(ui::Rect::make(141, 300, 20, 20));
    room->addSubview(a);
    room->addSubview(b);
    ui::DynamicAnimator animator(room);
    auto gravity = ui::GravityBehavior::initWithItems({a});
    auto collision = ui::CollisionBehavior::initWithItems({a, b});
    auto item = ui::DynamicItemBehavior::initWithItems({a, b});
    item->elasticity = 0.5;
    // The floor line runs across the room at y 500.
    collision->addBoundaryWithIdentifierfromPointtoPoint("floor", {0, 500}, {300, 500});
    auto counter = std::make_shared<ContactCounter>();
    collision->collisionDelegate = counter;
    animator.addBehavior(gravity);
    animator.addBehavior(collision);
    animator.addBehavior(item);
    advance(3);
    // a hit b, which then fell through nothing (b has no gravity) but was knocked down onto the floor.
    EXPECT_GE(counter->ended, 1);
    // Half a point of tolerance above the floor line at 500.
    EXPECT_LE(a->frame().maxY(), 500.5);
    EXPECT_FALSE(counter->boundaries.empty());
    EXPECT_EQ(counter->boundaries.front(), "floor");
}

}  // namespace
