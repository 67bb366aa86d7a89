// Touches by hit testing: control events, tap and pan recognisers, first
// responder with the keyboard notices, and the application's lifecycle.

#include <string>
#include <vector>

#include "FakeTextInput.h"
#include "UiTestEnv.h"
#include "platform/NotificationCenter.h"

namespace {

using namespace ui;
using uitest::UiTest;

// The button spans 50..150 by 50..90, so (100,70) is its centre. A plain tap must give TouchDown
// then TouchUpInside, and a disabled button must give nothing and stay unhighlighted.
TEST_F(UiTest, ButtonSendsControlEventsFromTouches) {
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect::make(50, 50, 100, 40));
    button->setTitle("确定");
    window->addSubview(button);
    // Actions append here in the order they fire, so each check compares a whole sequence, not a
    // count.
    std::vector<std::string> events;
    button->addAction(ControlEvent::TouchDown, [&] { events.push_back("down"); });
    button->addAction(ControlEvent::TouchUpInside, [&] { events.push_back("upInside"); });
    button->addAction(ControlEvent::TouchUpOutside, [&] { events.push_back("upOutside"); });

    window->tap({100, 70});
    EXPECT_EQ((std::vector<std::string>{"down", "upInside"}), events);
    events.clear();
    // Lifting far away is outside; near the edge still counts as inside.
    window->drag({100, 70}, {100, 300}, 4, 0);
    // The drag ends at y 300, 210 points below the button's bottom edge at 90 and far past any
    // edge allowance, so lifting there counts as outside.
    EXPECT_EQ((std::vector<std::string>{"down", "upOutside"}), events);
    events.clear();
    // Once the button is disabled, the same tap must give no event at all, not even TouchDown, and
    // leave no highlight.
    button->setEnabled(false);
    window->tap({100, 70});
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(button->isHighlighted());
}

// One row of the tap table: where the three-step drag starts and ends, whether the recogniser is
// enabled, what the delegate answers to shouldBegin, and how many Ended callbacks to expect.
struct TapCase {
    const char* name;
    Point from, to;
    bool enabled;
    bool shouldBegin;
    int expectedTaps;
};

class TapTest : public UiTest, public ::testing::WithParamInterface<TapCase> {};

// Delegate that always gives the same answer to gestureRecognizerShouldBegin, so a case can make
// the recogniser refuse to start.
class Gate : public GestureRecognizerDelegate {
public:
    explicit Gate(bool allow) : allow_(allow) {}
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return allow_; }
    bool allow_;
};

TEST_P(TapTest, RecognisesTapsWithinSmallMovement) {
    const TapCase& c = GetParam();
    auto area = std::make_shared<View>(Rect::make(0, 100, 375, 300));
    window->addSubview(area);
    int taps = 0;
    // Only Ended callbacks count as taps, so other state reports from the recogniser do not change
    // the count.
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureState::Ended) ++taps;
    });
    auto gate = std::make_shared<Gate>(c.shouldBegin);
    tap->setDelegate(gate);
    tap->setEnabled(c.enabled);
    area->addGestureRecognizer(tap);
    // Three steps over 0.1 seconds. The "small wobble" case moves 6 by 4 points and must still
    // tap, while the 60-point move must not.
    window->drag(c.from, c.to, 3, 0.1);
    EXPECT_EQ(c.expectedTaps, taps) << c.name;
    // Whatever the outcome, the recogniser must be back in Possible, ready for the next touch
    // sequence.
    EXPECT_EQ(GestureState::Possible, tap->state());
}

// The area covers y 100..400 of the window, so the last case's point (100,50) lies above it and
// its recogniser never sees the touch.
INSTANTIATE_TEST_SUITE_P(Cases, TapTest,
                         ::testing::Values(TapCase{"still finger", {100, 200}, {100, 200}, true, true, 1},
                                           TapCase{"small wobble", {100, 200}, {106, 204}, true, true, 1},
                                           TapCase{"a drag is no tap", {100, 200}, {160, 200}, true, true, 0},
                                           TapCase{"disabled", {100, 200}, {100, 200}, false, true, 0},
                                           TapCase{"delegate refuses", {100, 200}, {100, 200}, true, false, 0},
                                           TapCase{"outside its view", {100, 50}, {100, 50}, true, true, 0}));

// The page fills the window and the button covers 20..220 by 300..360. The drag starts on the
// button at (50,330) and moves 100 points right, so the page's pan must take the touch from the
// button.
TEST_F(UiTest, PanReportsStatesTranslationAndCancelsTheControlTouch) {
    auto page = std::make_shared<View>(window->bounds());
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect::make(20, 300, 200, 60));
    page->addSubview(button);
    window->addSubview(page);
    std::vector<GestureState> states;
    std::vector<double> translations;
    // Each callback records the state and the horizontal translation measured in page, one entry
    // per state change.
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        states.push_back(g.state());
        translations.push_back(p.translationInView(page.get()).x);
    });
    page->addGestureRecognizer(pan);
    std::vector<std::string> events;
    // The action reads isTracking at the moment it fires. The first entry shows the touch began on
    // the button, and the last shows tracking stopped when the pan cancelled it.
    button->addAction(ControlEvent::AllTouchEvents, [&](Control& c) {
        events.push_back(c.isTracking() ? "tracking" : "stopped");
    });

    window->drag({50, 330}, {150, 330}, 10, 0.5);
    // Three entries is the least for front, states[1] and back to name three different callbacks.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(GestureState::Began, states.front());
    EXPECT_EQ(GestureState::Changed, states[1]);
    EXPECT_EQ(GestureState::Ended, states.back());
    EXPECT_DOUBLE_EQ(100, translations.back());  // the whole finger movement
    // A rightward drag over 0.5 seconds must leave a positive x velocity.
    EXPECT_GT(pan->velocityInView(page.get()).x, 0);
    // The button saw its touch begin and then be cancelled, never a touch-up.
    EXPECT_EQ("tracking", events.front());
    EXPECT_EQ("stopped", events.back());
    EXPECT_FALSE(button->isHighlighted());

    // Resetting the translation makes later moves count from there.
    translations.clear();
    // This second target runs after the recording one on each callback. The recorder sees the
    // translation since the previous reset, and then this target zeroes it.
    pan->addTarget([](GestureRecognizer& g) {
        static_cast<PanGestureRecognizer&>(g).setTranslation({0, 0}, g.view());
    });
    window->drag({50, 330}, {130, 330}, 4, 0.2);
    // Worked: 80 points in four steps is 20 per Began or Changed callback, each counted from the
    // previous reset. The Ended entry is 0 because the finger does not move after the last reset.
    EXPECT_EQ((std::vector<double>{20, 20, 20, 20, 0}), translations);
}

// A tap at (100,330) lands on the button and must not go to the page's tap recogniser. A tap at
// (100,100) is outside the button and reaches the page. Each target must see exactly one.
TEST_F(UiTest, ControlKeepsItsTapFromAParentRecogniser) {
    auto page = std::make_shared<View>(window->bounds());
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect::make(20, 300, 200, 60));
    page->addSubview(button);
    window->addSubview(page);
    int pageTaps = 0, buttonTaps = 0;
    page->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++pageTaps; }));
    button->addAction(ControlEvent::TouchUpInside, [&] { ++buttonTaps; });
    window->tap({100, 330});
    window->tap({100, 100});
    EXPECT_EQ(1, buttonTaps);
    EXPECT_EQ(1, pageTaps);
}

using Field = testsupport::FakeTextInput;

// Both keyboard notices are registered with this test as owner, so the single removeObserver at
// the end drops both.
TEST_F(UiTest, FirstResponderRaisesAndDropsTheKeyboard) {
    std::vector<std::string> notices;
    std::vector<Rect> frames;
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {kKeyboardWillShowNotification, kKeyboardWillHideNotification}) {
        center.addObserver(static_cast<const void*>(this), name, [&](const platform::Notification& n) {
            notices.push_back(n.name);
            // Frames are kept in the same order as the notices, so show and hide geometry can be
            // checked by index.
            frames.push_back(keyboardFrameFromUserInfo(n.userInfo));
        });
    }
    auto one = std::make_shared<Field>(Rect::make(20, 100, 200, 30));
    auto two = std::make_shared<Field>(Rect::make(20, 150, 200, 30));
    auto plain = std::make_shared<View>(Rect::make(0, 300, 375, 100));
    for (auto& v : {ViewPtr(one), ViewPtr(two), plain}) window->addSubview(v);

    EXPECT_TRUE(one->becomeFirstResponder());
    EXPECT_TRUE(one->isFirstResponder());
    // Three typed characters and one backward delete must remove only the single-byte "a" and
    // leave both multibyte characters whole.
    window->typeText("步数a");
    window->pressDeleteBackward();
    EXPECT_EQ("步数", one->text);
    EXPECT_TRUE(two->becomeFirstResponder());  // switching fields keeps the keyboard up
    EXPECT_FALSE(one->isFirstResponder());
    window->tap({100, 350});  // a touch outside ends editing
    EXPECT_EQ(nullptr, window->firstResponder());
    EXPECT_FALSE(window->isKeyboardVisible());
    // Two show notices are expected, one for each field that became first responder, and one hide
    // when editing ended.
    EXPECT_EQ((std::vector<std::string>{kKeyboardWillShowNotification, kKeyboardWillShowNotification,
                                        kKeyboardWillHideNotification}),
              notices);
    // Worked: on the 667-point screen a 216-point keyboard starts at y 451 and spans the full 375
    // width. The hide frame starts at 667, just below the screen.
    EXPECT_EQ(Rect::make(0, 667 - 216, 375, 216), frames[0]);
    EXPECT_EQ(667, frames[2].origin.y);
    // A plain view must refuse to become first responder.
    EXPECT_FALSE(plain->becomeFirstResponder());
    center.removeObserver(static_cast<const void*>(this));
}

// Logs each lifecycle callback as a short word, and launch with the options' "k" value, so the
// whole order can be compared as one vector.
class Lifecycle : public ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(Application&, const nlohmann::json& o) override {
        // value() returns the given default when "k" is missing, so a launch without that key logs
        // "launch:".
        log.push_back("launch:" + o.value("k", std::string()));
        return true;
    }
    void willResignActive(Application&) override { log.push_back("resign"); }
    void didEnterBackground(Application&) override { log.push_back("background"); }
    void willEnterForeground(Application&) override { log.push_back("foreground"); }
    void didBecomeActive(Application&) override { log.push_back("active"); }
    std::vector<std::string> log;
};

TEST_F(UiTest, ApplicationLifecycleAndBackgroundTaskExpiry) {
    auto& app = Application::shared();
    auto delegate = std::make_shared<Lifecycle>();
    app.setDelegate(delegate);
    // Launch must be followed by didBecomeActive, and going to the background must call
    // willResignActive first.
    app.launch({{"k", "v"}});
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ((std::vector<std::string>{"launch:v", "active", "resign", "background", "foreground", "active"}),
              delegate->log);

    app.backgroundTimeAllowed = 60;
    int expired = 0;
    // The variable exists before the call, so the handler's reference capture can end the same
    // task it belongs to.
    BackgroundTaskIdentifier task = 0;
    task = app.beginBackgroundTaskWithExpirationHandler([&] {
        ++expired;
        app.endBackgroundTask(task);
    });
    EXPECT_NE(kBackgroundTaskInvalid, task);
    advance(100);  // in the foreground nothing counts down
    EXPECT_EQ(0, expired);
    app.enterBackground();
    // The 60-second allowance only starts counting at enterBackground. After 59.9 seconds the
    // handler has not run, and the next 0.1 reaches the limit exactly.
    advance(59.9);
    EXPECT_EQ(0, expired);
    advance(0.1);
    EXPECT_EQ(1, expired);
    // The handler ended its own task, so no background task is left active.
    EXPECT_EQ(0u, app.activeBackgroundTaskCount());

    EXPECT_TRUE(app.openURL("tel://4008001234"));
    // A string with no scheme is refused and does not appear among the opened URLs.
    EXPECT_FALSE(app.openURL("no scheme"));
    EXPECT_EQ(std::vector<std::string>{"tel://4008001234"}, app.openedURLs());
    app.setApplicationIconBadgeNumber(3);
    EXPECT_EQ(3, app.applicationIconBadgeNumber());
}

}  // namespace
