// Reference pictures of the pay-security screens.
#include "SecurityTestSupport.h"
#include "Snapshot.h"
#include "platform/ui/Render.h"
#include "wallet/VNModificationPayForPWDViewController.h"
#include "wallet/VNPWDManageViewController.h"
#include "wallet/VNReSetViewController.h"
#include "wallet/VNSafetyViewController.h"
#include "wallet/VNSetPayforPWDViewController.h"
#include "wallet/VNSetSafetyQuestionViewController.h"

using namespace securitytest;

namespace {

// Adds a frame capture to the security fixture, which supplies the window, push, type, tap, settle
// and advance.
class SecuritySnapshotTest : public SecurityTest {
protected:
    gfx::Image frame() {
        // Lays the window out before rendering, so views added or resized since the last pass are
        // drawn where they now sit.
        window->layoutTree();
        // Rendered at scale 1.0, the same for every reference picture.
        return ui::renderToImage(*window, 1.0);
    }
};

TEST_F(SecuritySnapshotTest, PasswordManagement) {
    // The Touch ID flag is set on the shared user record before the push, so the screen is built
    // with it on.
    VNUserModel::shareInstance().setIsOpenTouchID(true);
    push(std::make_shared<VNPWDManageViewController>());
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_password_management.png");
}

TEST_F(SecuritySnapshotTest, SetPayPassword) {
    auto screen = push(std::make_shared<VNSetPayforPWDViewController>());
    // Only four digits are typed.
    type(screen->setPayforNextView()->payfoPWDTextfield, "1357");
    // Editing is ended and half a second passes, so the keyboard has gone and the animations have
    // finished before the capture.
    window->endEditing(true);
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_set_pay_password.png");
}

TEST_F(SecuritySnapshotTest, QuestionsWithThePickerOpen) {
    nlohmann::json list = nlohmann::json::array();
    int id = 1;
    for (const char* q : {"您母亲的姓名是？", "您的出生地是？", "您小学的校名是？", "您最喜欢的运动是？", "您最喜欢的一本书是？"})
        list.push_back({{"questionTitle", q}, {"questionId", id++}});
    // Scripts five questions with ids 1 to 5 as the reply the screen loads.
    server->script(kApp + "questions", Reply::envelope(0, "", list));
    auto screen = push(std::make_shared<VNSetSafetyQuestionViewController>());
    // settle lets the questions reply arrive before the rows are tapped.
    settle();
    tap(screen->setSafetyView()->question1);
    // The second tap leaves the picker open for question2, with question1's choice already made.
    tap(screen->setSafetyView()->question2);
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_questions_picker.png");
}

TEST_F(SecuritySnapshotTest, ResetPayPassword) {
    auto screen = push(std::make_shared<VNReSetViewController>());
    type(screen->setPayforView()->payfoPWDTextfield, "246802");
    type(screen->setPayforView()->ACKPayfoPWDTextfield, "246802");
    window->endEditing(true);
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_reset_pay_password.png");
}

TEST_F(SecuritySnapshotTest, ChangePayPasswordWithTheKeyboardUp) {
    auto screen = push(std::make_shared<VNModificationPayForPWDViewController>());
    auto form = screen->modificationNextView();
    type(form->oldPayforPWDtextField, "135790");
    type(form->payfoPWDTextfield, "246802");
    // The confirmation is one digit short, and editing is not ended, so the keyboard stays up in
    // the picture.
    type(form->ACKPayfoPWDTextfield, "24680");
    advance(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_change_pay_password.png");
}

TEST_F(SecuritySnapshotTest, SafetyChartPage) {
    server->script("/stridoApp/strido/common/safetyAssurance",
                   Reply::envelope(0, "", nlohmann::json::parse(R"([{"name":"装修分期","value":"22.57%"},
        {"name":"汽车分期","value":"17.86%"},{"name":"培训分期","value":"18.61%"},{"name":"消费分期","value":"13.44%"},
        {"name":"在校生现金贷款","value":"8.47%"},{"name":"毕业生现金贷款","value":"7.89%"},
        {"name":"租房分期","value":"5.65%"},{"name":"信用卡代还","value":"5.51%"}])")));
    auto screen = push(std::make_shared<VNSafetyViewController>());
    // Taps the fourth button, then settle lets the chart reply arrive and one second lets its
    // animation finish.
    tap(screen->safeView()->buttons()[3]);
    settle();
    advance(1);
    testenv::expectSnapshot(frame(), "tests/snapshots/wallet_safety_chart.png");
}

}  // namespace
