#pragma once
// The whole shell against the in-process stand-in, as the end-to-end roads
// drive it: the worker queues on real threads as in the app, the shell fixture
// with the service clients on a fresh, quiet stand-in, the app launched on a logged-out record (not its first start) and
// past the launch overlay, and the helpers a user's hands need on its window.
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "QuietStandin.h"
#include "ServiceClients.h"
#include "Strokes.h"
#include "Touches.h"
#include "account/VNGestureView.h"
#include "platform/ui/controls/TextField.h"

namespace apptest {

class StandinShellTest : public ShellTest {
protected:
    StandinShellTest() { workers = testenv::Workers::Threads; }
    void SetUp() override {
        ShellTest::SetUp();
        testsupport::pointServiceClients(standin.start(testsupport::quietStandinOptions()));
        notFirstStart();
        storeRecord(false);
        launch();
        advance(4);  // past the launch overlay
        window = delegate->window();
    }
    void TearDown() override {
        standin.stop();
        ShellTest::TearDown();
    }

    ui::ViewControllerPtr top() { return delegate->navigationVC()->viewControllers().back(); }
    // Pushes the screen registered under the class name; it is on top after half a second.
    template <class T>
    std::shared_ptr<T> open(const std::string& className) {
        delegate->navigationVC()->pushViewController(makeScreen(className, ""), false);
        advance(0.5);
        auto screen = std::dynamic_pointer_cast<T>(top());
        EXPECT_TRUE(screen) << className;
        return screen;
    }
    // The view over the navigation controller's screens (the gesture lock, the fingerprint panel), if it is a T.
    template <class T>
    std::shared_ptr<T> onTop() {
        auto& subs = delegate->navigationVC()->view()->subviews();
        return subs.empty() ? nullptr : std::dynamic_pointer_cast<T>(subs.back());
    }
    void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) { testenv::typeInto(*window, field, text); }
    // A finger on the view, then what the road lets happen after each tap.
    void tap(const ui::ViewPtr& view) {
        ASSERT_TRUE(view);
        testenv::tapOn(*window, *view);
        afterTap();
    }
    // The replies to what the tap sent, by default.
    virtual void afterTap() { settle(); }
    ui::ViewPtr showing(const std::string& text) { return testenv::viewShowing(*window, text); }
    void draw(PCCircleView& grid, const std::string& tags) {
        testenv::strokeThrough(*window, testenv::tagCentres(grid, tags));
    }
    // A first log-in's end: the gesture drawn twice on the set-mode lock on top, and the user logged in.
    void setTheFirstGesture(const std::string& tags) {
        auto lock = onTop<VNGestureView>();
        ASSERT_TRUE(lock);
        for (int i = 0; i < 2; ++i) draw(*lock->circleView(), tags);
        advance(0.5);
        ASSERT_TRUE(VNUserModel::shareInstance().isLogined());
    }

    standin::Server standin;
    ui::WindowPtr window;
};

}  // namespace apptest
