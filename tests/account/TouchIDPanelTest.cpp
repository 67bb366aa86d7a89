// The fingerprint panel: availability, the prompt and its answers, taps that
// prompt again, and the other-account logout.
#include "AccountTestSupport.h"
#include "account/VNTouchIDView.h"

using namespace accounttest;
using platform::AuthError;
using platform::LocalAuthentication;

namespace {

// Counts each delegate callback separately, so a test can check that one callback came and that
// the others did not. onMain records the thread on which the success callback ran.
struct Owner : VNTouchIDViewDelegate {
    int accepted = 0, unavailable = 0, other = 0;
    bool onMain = false;
    void didReturnSucceedForTouchID(VNTouchIDView&) override {
        ++accepted;
        // Read at the moment of the callback. A success delivered on the prompt's answer thread,
        // without a hop to the main loop, would leave this false.
        onMain = platform::RunLoop::main().isMainThread();
    }
    void didReturnFaildForTouchID(VNTouchIDView&) override { ++unavailable; }
    void didClickedLoginOtherNumer(VNTouchIDView&) override { ++other; }
};

class TouchIDPanelTest : public AccountTest {
protected:
    // Lays out the whole tree before returning, so labels have their sizes and taps land on them.
    // The first test shows that the panel starts its prompt during this call, so it needs no later
    // trigger.
    std::shared_ptr<VNTouchIDView> show() {
        makeWindow();
        auto panel = VNTouchIDView::initWithFrame(window->bounds());
        panel->setDelegate(owner);
        window->addSubview(panel);
        window->layoutTree();
        return panel;
    }
    // The number of prompt requests in LocalAuthentication's call log. Tests compare it before and
    // after a tap.
    int prompts() { return static_cast<int>(LocalAuthentication::log().calls().size()); }
    // Held by the fixture, so the delegate lives as long as every panel the test builds.
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(TouchIDPanelTest, BuildingPromptsAtOnceWithoutAFallbackButton) {
    auto panel = show();
    EXPECT_TRUE(LocalAuthentication::isPromptShowing());
    ASSERT_EQ(prompts(), 1);
    const auto call = LocalAuthentication::log().calls().back();
    EXPECT_EQ(call.args["reason"], "请验证已有指纹");
    // An empty fallbackTitle is how this test checks the "without a fallback button" rule.
    EXPECT_EQ(call.args["fallbackTitle"], "");
    EXPECT_EQ(call.args["policy"], 1);
    EXPECT_TRUE(shows("点击进行指纹解锁"));
    EXPECT_TRUE(shows("登录其他账户"));
    // A tap while the prompt is up asks for nothing more.
    tap(panel->hintLabel());
    EXPECT_EQ(prompts(), 1);
}

TEST_F(TouchIDPanelTest, ARejectedOrCancelledFingerprintLeavesThePanelAndATapPromptsAgain) {
    auto panel = show();
    // Each of the four non-success answers is tried in turn. before is read again on each pass, so
    // after every kind of failure, user fallback included, one tap must add exactly one prompt.
    for (auto answer : {AuthError::AuthenticationFailed, AuthError::UserCancel, AuthError::SystemCancel,
                        AuthError::UserFallback}) {
        const int before = prompts();
        LocalAuthentication::scriptPromptAnswer(answer);
        settle();
        EXPECT_EQ(owner->accepted, 0);
        EXPECT_EQ(panel->superview(), window.get());
        tap(panel->fingerprintImageView());
        EXPECT_EQ(prompts(), before + 1);
    }
    // nullopt scripts an answer with no error. It answers the prompt opened by the last tap in the
    // loop, and is the only one counted as accepted.
    LocalAuthentication::scriptPromptAnswer(std::nullopt);
    settle();
    EXPECT_EQ(owner->accepted, 1);
    EXPECT_TRUE(owner->onMain);
}

TEST_F(TouchIDPanelTest, NoEnrolledFingerShowsTheReasonAndItsButtonTellsTheOwner) {
    // Set before show(), so the panel never prompts and shows the alert instead.
    LocalAuthentication::setAvailability(AuthError::NotEnrolled);
    show();
    EXPECT_EQ(prompts(), 0);
    auto alert = ui::AlertController::visibleAlertIn(*window);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "错误提示");
    EXPECT_EQ(alert->message(), "您的设备没有录入指纹");
    EXPECT_EQ(alert->buttons().at(0)->currentTitle(), "知道了");
    // The owner hears nothing when the alert appears. It is told only when the alert's button is
    // tapped.
    EXPECT_EQ(owner->unavailable, 0);
    alert->tapButtonAtIndex(0);
    EXPECT_EQ(owner->unavailable, 1);
}

TEST_F(TouchIDPanelTest, OtherAccountWithTheServiceFailing) {
    // The logout reply is a bare 503. The test checks the HUD, the toast, the owner and the local
    // record against it.
    server->script("/hadrixApp/user/api/logout", testsupport::Reply::statusOnly(503));
    VNUserModel::shareInstance().setIsLogined(true);
    auto panel = show();
    tap(panel->otherAccountLabel());
    // The HUD is found by class name under the panel, right after the tap and before settle()
    // delivers the reply.
    EXPECT_TRUE(panel->findView([](const ui::View& v) { return v.className() == "ProgressHUD"; }));
    settle();
    advance(0.5);
    EXPECT_FALSE(panel->findView([](const ui::View& v) { return v.className() == "ProgressHUD"; }));
    EXPECT_EQ(lastToast(), "与服务器通讯失败，请稍候重试");
    EXPECT_EQ(owner->other, 0);
    EXPECT_EQ(panel->superview(), window.get());
    // The record is cleared locally all the same.
    EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
    // With the service answering, the owner is told.
    server->clear();
    // clear() drops both the 503 script and the earlier request log, so the count at the end sees
    // only the second tap.
    server->script("/hadrixApp/user/api/logout", testsupport::Reply::envelope(0, "已退出登录"));
    // Clears the failure toast so it cannot cover the label for the next tap.
    letToastsGo();
    tap(panel->otherAccountLabel());
    settle();
    EXPECT_EQ(owner->other, 1);
    EXPECT_EQ(server->requestsTo("/hadrixApp/user/api/logout").size(), 1u);
}

}  // namespace
