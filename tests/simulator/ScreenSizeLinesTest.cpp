// The script lines that reach a screen's parts whatever the screen's size: ending editing on
// a bare spot of the screen, a drag that starts on a view, and a tap that refuses a view
// another one covers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeTextInput.h"
#include "Runner.h"
#include "Script.h"
#include "TestEnv.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

// A text input that a tap focuses.
class Field : public testsupport::FakeTextInput {
public:
    using FakeTextInput::FakeTextInput;
    void touchesEnded(const ui::TouchSet&, const ui::Event*) override { becomeFirstResponder(); }
};

// A form as the money screens have it: a field at the top, and a button that fills the
// middle of the screen (where a tap at a fixed point would land on one screen size).
class FormTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        window = std::make_shared<ui::Window>(gfx::Rect::make(0, 0, 320, 480));
        auto screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        auto root = screen->view();
        root->setFrame(window->bounds());

        field = std::make_shared<Field>(gfx::Rect::make(0, 0, 320, 40));
        field->setAccessibilityIdentifier("field");
        root->addSubview(field);
        done = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect::make(0, 60, 320, 340));
        done->setTitle("完成");
        done->setAccessibilityIdentifier("done");
        done->addAction(ui::ControlEvent::TouchUpInside, [this] { ++doneTaps; });
        root->addSubview(done);
        // A strip that takes drags.
        strip = std::make_shared<ui::View>(gfx::Rect::make(0, 440, 320, 40));
        strip->setAccessibilityIdentifier("strip");
        strip->addGestureRecognizer(std::make_shared<ui::PanGestureRecognizer>([this](ui::GestureRecognizer& g) {
            auto& pan = static_cast<ui::PanGestureRecognizer&>(g);
            if (pan.state() == ui::GestureState::Ended) dragged = pan.translationInView(nullptr).x;
        }));
        root->addSubview(strip);
    }
    void TearDown() override {
        window.reset();
        PlatformTest::TearDown();
    }

    sim::RunResult play(const std::string& text) {
        auto parsed = sim::parseScript(text);
        EXPECT_TRUE(parsed.script) << (parsed.error ? parsed.error->message : "");
        if (!parsed.script) return {};
        sim::PhoneHooks hooks;
        hooks.window = [this] { return window.get(); };
        sim::Runner runner(sim::RunOptions{}, hooks);
        return runner.run(*parsed.script);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Field> field;
    std::shared_ptr<ui::Button> done;
    std::shared_ptr<ui::View> strip;
    int doneTaps = 0;
    double dragged = 0;
};

TEST_F(FormTest, EndEditingTapsABareSpotAndNoControl) {
    auto r = play("tap #field\ntype 42\nend-editing\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(field->text, "42");
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(window->isKeyboardVisible());
    EXPECT_EQ(doneTaps, 0);
}

TEST_F(FormTest, EndEditingFailsWhereNoBareSpotIsLeft) {
    done->setFrame(window->bounds());
    auto r = play("end-editing\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("no bare spot"), std::string::npos) << r.message;
}

TEST_F(FormTest, ADragStartsOnTheViewNamedByItsId) {
    auto parsed = sim::parseScript("drag #strip @20,460 0.2\n");
    ASSERT_TRUE(parsed.script);
    EXPECT_TRUE(parsed.script->steps[0].byId);
    EXPECT_EQ(parsed.script->steps[0].text, "strip");
    auto r = play("drag #strip @20,460 0.2\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_NEAR(dragged, 20 - 160, 1);
    EXPECT_FALSE(play("drag #nowhere @20,460\n").ok);
}

TEST_F(FormTest, ATapOnACoveredViewFailsAndNamesWhatCoversIt) {
    auto cover = std::make_shared<ui::View>(window->bounds());
    window->addSubview(cover);
    auto r = play("tap 完成\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("is covered"), std::string::npos) << r.message;
    EXPECT_EQ(doneTaps, 0);
}

}  // namespace
