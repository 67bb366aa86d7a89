/*
 * Launches the whole shell on the simulated phone, lets virtual time run, renders the window to an
 * image and compares it with a stored PNG. Each test sets the state the screen needs before
 * `launch()`, then drives it further through the delegate's controllers. The fixture adds a
 * scripted rate reply to the `ShellTest` setup.
 */
#include "AppTestSupport.h"
#include "Snapshot.h"
#include "app/LeftSlideViewController.h"
#include "core/widgets/VNCustomAlertView.h"
#include "platform/ui/Render.h"

using namespace strido;

using namespace apptest;

class AppSnapshotTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The rate range the home screen's gauge spans.
        server->script("/stridoApp/strido/security/income/getRate",
                       testsupport::Reply::envelope(0, "", {{"minRate", 4}, {"maxRate", 12}, {"stepInterval", 50},
                                                            {"pwdOutTimeInterval", 3600}}));
    }
    // Renders the delegate's window at scale 1.0, so every stored snapshot must have been taken at
    // that scale.
    gfx::Image frame() { return ui::renderToImage(*delegate->window(), 1.0); }
};

TEST_F(AppSnapshotTest, Introduction) {
    launch();
    advance(3.6);  // the launch overlay has gone
    testenv::expectSnapshot(frame(), "tests/snapshots/app_introduction.png");
}

TEST_F(AppSnapshotTest, SideMenuOpen) {
    // Without `notFirstStart` the launch shows the introduction, as in the test above.
    // `storeRecord(false)` puts a logged-out record on disk for the launch to load.
    notFirstStart();
    storeRecord(false);
    launch();
    advance(3.6);
    delegate->leftSlide()->openLeftView();
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/app_side_menu.png");
}

TEST_F(AppSnapshotTest, AlertOverHome) {
    notFirstStart();
    storeRecord(false);
    launch();
    advance(3.6);
    // An alert with a cancel and a confirm button and an empty delegate, shown over the home
    // screen after the overlay is gone.
    strido::VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
        std::string("温馨提示"), std::string("您有一条新消息"), {}, std::string("取消"), std::string("确定"))
        ->showAlertViewOn(delegate->window());
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/app_alert.png");
}
