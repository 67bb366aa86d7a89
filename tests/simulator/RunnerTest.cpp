/*
 * Tests the script runner against a small hand-built screen: a counter label, a button that adds
 * one to it, a hidden button with the same frame, a label fed by reachability notifications, a
 * button that finishes slow work on a worker thread, and a field a tap focuses. SetUp builds one
 * Runner that reaches the window only through its hooks, and play() parses a script and runs it on
 * that runner. Each test then checks the result's ok flag, failed line, message and shots, along
 * with the views' state. Some tests replace the runner with other options or hooks before playing.
 * TearDown drops the observer and waits for the worker queue before the views go.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "FakeTextInput.h"
#include "Runner.h"
#include "Script.h"
#include "TestEnv.h"
#include "platform/InFlight.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/WorkerQueue.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Application.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/Window.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, so the find
// checks below fail instead of crashing.
std::string simtestRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A minimal text input that a tap focuses.
class Field : public testsupport::FakeTextInput {
public:
    using FakeTextInput::FakeTextInput;
    // Focusing on touch end is what lets a "tap #phone" line leave this field ready for the "type"
    // and "delete" lines that follow.
    void touchesEnded(const ui::TouchSet&, const ui::Event*) override { becomeFirstResponder(); }
};

class RunnerTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // 200x160 points is the size the out-of-screen messages name, and, at scale 1, the pixel
        // size of each shot.
        window = std::make_shared<ui::Window>(gfx::Rect::make(0, 0, 200, 160));
        auto root = std::make_shared<ui::View>(gfx::Rect::make(0, 0, 200, 160));
        root->setBackgroundColor(gfx::Color::white());
        window->addSubview(root);

        counter = std::make_shared<ui::Label>(gfx::Rect::make(10, 10, 180, 20));
        counter->setText("0");
        root->addSubview(counter);

        auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect::make(10, 40, 180, 30));
        button->setTitle("加一");
        button->setAccessibilityIdentifier("plus");
        // The action parses the label's current text and adds one, so from "0" two taps give "2";
        // tests reset the text to "0" to count from scratch.
        button->addAction(ui::ControlEvent::TouchUpInside, [this]() {
            counter->setText(std::to_string(std::stoi(counter->text()) + 1));
        });
        root->addSubview(button);

        // Same frame as the visible button but hidden, so a tap by its title must fail and shots
        // must leave it out: lookup and dumps consider only visible views.
        auto hidden = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect::make(10, 40, 180, 30));
        hidden->setTitle("隐藏");
        hidden->setHidden(true);
        root->addSubview(hidden);

        // Shows what the phone's network monitor reports.
        network = std::make_shared<ui::Label>(gfx::Rect::make(10, 120, 90, 20));
        network->setText("在线");
        root->addSubview(network);
        // Registered under this fixture as observer, which TearDown uses to remove it before the
        // label is released.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, platform::kReachabilityChangedNotification, [this](const platform::Notification&) {
                network->setText(platform::Reachability::isReachable() ? "在线" : "无网络");
            });

        // Loads on a worker thread that takes its time, and shows the result.
        auto load = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect::make(100, 120, 90, 20));
        load->setTitle("加载");
        load->addAction(ui::ControlEvent::TouchUpInside, [this]() {
            // The block sleeps on the worker queue and only then posts the label change back to
            // the main run loop, so the text changes only after off-thread work ends; tests that
            // call setInline(false) make this a real thread.
            platform::WorkerQueue::global().async([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(80));  // a slow reply
                platform::RunLoop::main().post([this] { counter->setText("已加载"); });
            });
        });
        root->addSubview(load);

        field = std::make_shared<Field>(gfx::Rect::make(10, 80, 180, 30));
        field->setAccessibilityIdentifier("phone");
        root->addSubview(field);

        outDir = dataDir + "/shots";
        sim::RunOptions options;
        options.outDir = outDir;
        // Scale 1 makes the picture's pixels match the window's points, 200x160.
        options.scale = 1;
        sim::PhoneHooks hooks;
        // The hook hands out a raw pointer, so the window must outlive the runner; TearDown resets
        // them in that order.
        hooks.window = [this] { return window.get(); };
        runner = std::make_unique<sim::Runner>(options, hooks);
    }

    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        // Waits for queued worker blocks, which capture this, to finish before the fixture's views
        // are dismantled.
        platform::WorkerQueue::global().waitIdle();
        // Views leave the window before it goes, so none is left pointing at it.
        auto subs = window->subviews();
        for (auto& v : subs) v->removeFromSuperview();
        // The runner goes first because its window hook points at the window reset on the next
        // line.
        runner.reset();
        window.reset();
        PlatformTest::TearDown();
    }

    // A parse failure is reported with the parser's own message; line numbers in results refer to
    // the lines of this text.
    sim::RunResult play(const std::string& text) {
        auto parsed = sim::parseScript(text);
        EXPECT_TRUE(parsed.script) << (parsed.error ? parsed.error->message : "");
        return runner->run(*parsed.script);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Label> counter;
    std::shared_ptr<ui::Label> network;
    std::shared_ptr<Field> field;
    std::string outDir;
    std::unique_ptr<sim::Runner> runner;
};

// Trace: two taps, by title and by id, take the counter to 2; the field gets "1389", delete 1
// leaves "138", then "00" makes "13800"; one shot line gives one shot.
TEST_F(RunnerTest, TapsByTextAndIdTypesAndShoots) {
    auto r = play(
        "tap 加一\n"
        "tap #plus\n"
        "expect 2\n"
        "tap #phone\n"
        "type 1389\n"
        "delete 1\n"
        "type 00\n"
        "wait 2\n"
        "shot after\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(counter->text(), "2");
    EXPECT_EQ(field->text, "13800");
    EXPECT_EQ(r.shots.size(), 1u);
}

// The outside state is set directly first, so the checking lines pass; each failing case's message
// must then state what the phone actually holds.
TEST_F(RunnerTest, ThePasteboardOutsideAddressesAndPickersAreChecked) {
    ui::Pasteboard::general().setString("Strido");
    ui::Application::shared().openURL("https://weibo.com/stridoapp");
    EXPECT_TRUE(play("pasteboard Strido\nopened https://weibo.com/stridoapp\n").ok);
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"pasteboard 微信\n", "the pasteboard holds \"Strido\""},
        {"opened https://example.com\n", "the last outside address opened is https://weibo.com/stridoapp"},
        {"contact c1\n", "no contacts picker is open"},
        {"picture head.jpg\n", "no image picker is open"},
        {"link help\n", "no web page is on screen"},
    };
    for (const auto& c : cases) {
        auto r = play(c.line);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_NE(r.message.find(c.why), std::string::npos) << r.message;
    }
    // The general pasteboard is shared beyond this fixture, so it is emptied for later tests.
    ui::Pasteboard::general().clear();
}

TEST_F(RunnerTest, ShotWritesPictureAndVisibleTree) {
    auto r = play("shot screen\n");
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.shots.size(), 1u);
    // The shot writes both a picture and a JSON tree under the shot's name in outDir.
    gfx::Image png = gfx::Image::fromFile(outDir + "/screen.png");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.pixelWidth(), 200);
    EXPECT_EQ(png.pixelHeight(), 160);

    std::ifstream in(outDir + "/screen.json");
    nlohmann::json tree = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(tree.is_discarded());
    std::string dump = tree.dump();
    EXPECT_NE(dump.find("加一"), std::string::npos);
    EXPECT_NE(dump.find("\"plus\""), std::string::npos);
    EXPECT_EQ(dump.find("隐藏"), std::string::npos);  // hidden views are left out
}

// Each case starts from a counter of "0" and must fail on the given 1-based line; the 1e308 point
// is echoed in the message as the number prints, 1e+308.
TEST_F(RunnerTest, FailingStepStopsWithItsLine) {
    struct Case {
        const char* script;
        int line;
        const char* words;
    } cases[] = {
        {"tap 加一\ntap 登录\ntap 加一\n", 2, "no visible view shows the text \"登录\""},
        {"tap 隐藏\n", 1, "no visible view shows"},
        {"tap #nothing\n", 1, "accessibility id \"nothing\""},
        {"type abc\n", 1, "no field has the focus"},
        {"steps 100\n", 1, "health store is not available"},
        {"fingerprint ok\n", 1, "fingerprint reader is not available"},
        {"expect 99\n", 1, "no visible view shows the text \"99\""},
        {"tap 加一\ntap @1e308,10\n", 2, "the point @1e+308,10 lies far outside the 200x160 screen"},
        {"drag @10,10 @10,-400\n", 1, "the point @10,-400 lies far outside the 200x160 screen"},
    };
    for (const auto& c : cases) {
        counter->setText("0");
        auto r = play(c.script);
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_EQ(r.failedLine, c.line) << c.script;
        EXPECT_NE(r.message.find(c.words), std::string::npos) << r.message;
    }
    // The first failing case stopped before its third line.
    counter->setText("0");
    // The third line would make the counter 2; staying at 1 shows the run stopped at the failing
    // second line.
    play("tap 加一\ntap 登录\ntap 加一\n");
    EXPECT_EQ(counter->text(), "1");
}

// The network line drives the phone's reachability; the app hears of each change.
TEST_F(RunnerTest, NetworkGoesOffAndOn) {
    // Turning the network back on at the end also leaves reachability true for tests that follow.
    auto r = play("network off\nexpect 无网络\nshot offline\nnetwork on\nexpect 在线\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(platform::Reachability::isReachable());
    EXPECT_NE(simtestRead(outDir + "/offline.json").find("无网络"), std::string::npos);
}

// A step settles when the work it started has ended, however long that takes in real time.
TEST_F(RunnerTest, AStepWaitsForSlowWorkItStarted) {
    // With inline mode off, the tap's step must wait out the 80 ms sleep and the posted label
    // change before "expect" can see the loaded text.
    platform::WorkerQueue::global().setInline(false);
    auto r = play("tap 加载\nexpect 已加载\n");
    EXPECT_TRUE(r.ok) << r.message;
}

// During a long wait, work a timer starts is answered at the moment it was started, not when the
// wait ends: each stretch of the wait settles before the clock moves on.
TEST_F(RunnerTest, ALongWaitLetsAnswersLandWhenTheirWorkStarted) {
    platform::WorkerQueue::global().setInline(false);
    auto& loop = platform::RunLoop::main();
    const double start = loop.now();
    // The worker is started by a timer 1800 into the wait; its answer writes the clock's offset
    // from start into the counter when it lands.
    loop.postDelayed(1800, [this, &loop, start] {
        platform::WorkerQueue::global().async([this, &loop, start] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a slow answer
            loop.post([this, &loop, start] { counter->setText(std::to_string(int(loop.now() - start))); });
        });
    });
    auto r = play("wait 3600\n");
    ASSERT_TRUE(r.ok) << r.message;
    // 1800 means the clock held at the timer's moment until the 30 ms real-time answer landed; the
    // clock still ends exactly 3600 after start.
    EXPECT_EQ(counter->text(), "1800");
    EXPECT_EQ(loop.now() - start, 3600);
}

// Work that never ends fails the step that started it, naming the line, instead of hanging.
TEST_F(RunnerTest, AStepThatNeverSettlesFailsWithItsLine) {
    // The token stays open until the end, so the tap on the stuck button never settles; ending it
    // afterwards returns the in-flight count to zero for later tests.
    platform::InFlight::Token stuck;
    auto hang = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect::make(10, 140, 90, 20));
    hang->setTitle("卡住");
    hang->addAction(ui::ControlEvent::TouchUpInside, [&] { stuck = platform::InFlight::begin(); });
    window->subviews().front()->addSubview(hang);
    sim::RunOptions options;
    options.outDir = outDir;
    // A 0.05 s settle timeout makes the stuck step fail quickly; the message repeats this value.
    options.settleTimeoutSeconds = 0.05;
    sim::PhoneHooks hooks;
    hooks.window = [this] { return window.get(); };
    runner = std::make_unique<sim::Runner>(options, hooks);

    auto r = play("tap 加一\ntap 卡住\ntap 加一\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedLine, 2);
    EXPECT_NE(r.message.find("did not settle within 0.05 s: 1 piece(s) of work still in flight"), std::string::npos)
        << r.message;
    EXPECT_EQ(counter->text(), "1");
    stuck.end();
}

// A 3x3 grid of tagged cells that records the touches it gets.
class Grid : public ui::View {
public:
    using ui::View::View;
    // Each touch is kept with its phase, its point in the grid's own coordinates and the run
    // loop's clock.
    struct Seen {
        ui::TouchPhase phase;
        gfx::Point at;
        double time;
    };
    std::vector<Seen> seen;
    void record(ui::TouchPhase phase, const ui::TouchSet& t) {
        seen.push_back({phase, t.anyObject()->locationInView(this), platform::RunLoop::main().now()});
    }
    void touchesBegan(const ui::TouchSet& t, const ui::Event*) override { record(ui::TouchPhase::Began, t); }
    void touchesMoved(const ui::TouchSet& t, const ui::Event*) override { record(ui::TouchPhase::Moved, t); }
    void touchesEnded(const ui::TouchSet& t, const ui::Event*) override { record(ui::TouchPhase::Ended, t); }
};

// Cells sit at 10 + column*50 with width 30, so their centres in grid coordinates are 25, 75 and
// 125: cell 1 at (25,25), cell 5 at (75,75), cell 9 at (125,125). Cells ignore touches so the grid
// gets them all. The gesture must begin on cell 1's centre, pass exactly through cell 5's, end on
// cell 9's, with every move 1/60 apart on the clock.
TEST_F(RunnerTest, AGestureIsOneFingerThroughTheGridsCirclesAtSixtyHertz) {
    auto grid = std::make_shared<Grid>(gfx::Rect::make(25, 5, 150, 150));
    grid->setAccessibilityIdentifier(sim::kGestureGridId);
    for (int i = 0; i < 9; ++i) {
        auto cell = std::make_shared<ui::View>(gfx::Rect::make(10 + (i % 3) * 50, 10 + (i / 3) * 50, 30, 30));
        cell->setTag(i + 1);
        cell->setUserInteractionEnabled(false);
        grid->addSubview(cell);
    }
    window->addSubview(grid);
    auto r = play("gesture 1 5 9\n");
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_GE(grid->seen.size(), 4u);
    EXPECT_EQ(grid->seen.front().phase, ui::TouchPhase::Began);
    EXPECT_EQ(grid->seen.front().at, (gfx::Point{25, 25}));
    EXPECT_EQ(grid->seen.back().phase, ui::TouchPhase::Ended);
    EXPECT_EQ(grid->seen.back().at, (gfx::Point{125, 125}));
    bool passedFive = false;
    for (std::size_t i = 1; i + 1 < grid->seen.size(); ++i) {
        EXPECT_EQ(grid->seen[i].phase, ui::TouchPhase::Moved);
        EXPECT_NEAR(grid->seen[i].time - grid->seen[i - 1].time, 1.0 / 60, 1e-6);
        passedFive = passedFive || grid->seen[i].at == gfx::Point{75, 75};
    }
    EXPECT_TRUE(passedFive);
    // Without a grid on screen the line fails.
    grid->removeFromSuperview();
    auto missing = play("gesture 1 2 3 4\n");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("no gesture grid"), std::string::npos);
}

TEST_F(RunnerTest, TheSmsCodeTheServiceSentIsTyped) {
    sim::RunOptions options;
    options.outDir = outDir;
    sim::PhoneHooks hooks;
    hooks.window = [this] { return window.get(); };
    // The hook maps a phone number to the code sent to it; nullopt means none was sent, which
    // fails the line.
    hooks.smsCode = [](const std::string& phone) -> std::optional<std::string> {
        if (phone == "13912345678") return std::string("4321");
        return std::nullopt;
    };
    runner = std::make_unique<sim::Runner>(options, hooks);
    auto r = play("tap #phone\ntype-sms-code 13912345678\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(field->text, "4321");
    auto none = play("type-sms-code 13900000000\n");
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.message.find("no SMS code was sent to 13900000000"), std::string::npos);
}

}  // namespace
