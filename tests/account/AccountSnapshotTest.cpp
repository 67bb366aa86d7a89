// Reference pictures of the account screens and the lock views.
#include "AccountTestSupport.h"
#include "Snapshot.h"
#include "account/VNGestureView.h"
#include "account/VNLoginViewController.h"
#include "account/VNRejisterViewController.h"
#include "account/VNTouchIDView.h"
#include "platform/ui/Render.h"

using namespace accounttest;

namespace {

// Adds a full-window render to the account fixture; every picture is compared against a stored
// reference file.
class AccountSnapshotTest : public AccountTest {
protected:
    // Layout runs before rendering, so views changed since the last pass are drawn in place; the
    // scale is 1.0.
    gfx::Image frame() {
        window->layoutTree();
        return ui::renderToImage(*window, 1.0);
    }
};

TEST_F(AccountSnapshotTest, Login) {
    // push creates the window on first use and lets 0.5 s pass after the push.
    auto screen = push(std::make_shared<VNLoginViewController>());
    type(screen->loginView()->mobileTextFieldView()->myTextField(), "13800000000");
    type(screen->loginView()->passwordTextFieldView()->myTextField(), "abc12345");
    window->endEditing(true);
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/account_login.png");
}

TEST_F(AccountSnapshotTest, Registration) {
    push(std::make_shared<VNRejisterViewController>());
    testenv::expectSnapshot(frame(), "tests/snapshots/account_registration.png");
}

// No screen is pushed here, so the window must be made before the gesture view can be sized to its
// bounds.
TEST_F(AccountSnapshotTest, GestureSetModeAfterTheFirstDrawing) {
    makeWindow();
    auto v = VNGestureView::initWithFramegestureTypetouchIDBtnHidden(window->bounds(), GestureTypeSet, false);
    window->addSubview(v);
    window->layoutTree();
    // This completed first drawing puts the view into its confirmation stage before the second
    // drawing starts.
    testenv::strokeThrough(*window, testenv::tagCentres(*v->circleView(), "1236"));
    // The second drawing, half done: the finger is between 5 and 9.
    auto points = testenv::tagCentres(*v->circleView(), "1259");
    // No Ended touch is sent before the picture, so the stroke is captured still in progress.
    window->sendTouch(ui::TouchPhase::Began, points[0]);
    window->sendTouch(ui::TouchPhase::Moved, points[1]);
    window->sendTouch(ui::TouchPhase::Moved, points[2]);
    window->sendTouch(ui::TouchPhase::Moved, {(points[2].x + points[3].x) / 2, (points[2].y + points[3].y) / 2});
    testenv::expectSnapshot(frame(), "tests/snapshots/account_gesture_set.png");
    // Cancelling after the picture closes the touch sequence opened above.
    window->sendTouch(ui::TouchPhase::Cancelled, points[3]);
}

TEST_F(AccountSnapshotTest, GestureVerifyModeWithAnErrorStroke) {
    // The stored pattern is 1236, so the stroke 14789 below is a wrong one.
    ASSERT_TRUE(PCCircleViewConst::saveGestureKey(std::string("1236"), kGestureFinalSaveKey));
    makeWindow();
    auto v = VNGestureView::initWithFramegestureTypetouchIDBtnHidden(window->bounds(), GestureTypeVerify, true);
    window->addSubview(v);
    window->layoutTree();
    testenv::strokeThrough(*window, testenv::tagCentres(*v->circleView(), "14789"));
    advance(0.7);  // the shake is over; the error stroke stays 1.0 s
    testenv::expectSnapshot(frame(), "tests/snapshots/account_gesture_verify_error.png");
}

TEST_F(AccountSnapshotTest, FingerprintPanel) {
    makeWindow();
    // The second argument is false, so the panel is created without its starting prompt.
    auto panel = VNTouchIDView::initWithFramestartingPrompt(window->bounds(), false);
    window->addSubview(panel);
    advance(0.1);
    testenv::expectSnapshot(frame(), "tests/snapshots/account_fingerprint.png");
}

}  // namespace
