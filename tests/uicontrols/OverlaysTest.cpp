/*
 * Exercises the overlay controls on the test window: progress HUDs stacked on one view, alerts in
 * both styles closed by a tap, and a picker, a switch and a pie chart driven by taps, drags and
 * direct calls. Each test builds its views on the window that uictest::WindowTest provides, and
 * calls advance to let time pass so that fades and animations finish before the checks.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlsTestEnv.h"
#include "platform/ui/Button.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/controls/PieChartView.h"
#include "platform/ui/controls/ProgressHUD.h"
#include "platform/ui/controls/Switch.h"

namespace {

using ui::ProgressHUD;

// Adds nothing of its own; the window and the advance clock come from WindowTest.
class OverlaysTest : public uictest::WindowTest {};

TEST_F(OverlaysTest, StackedProgressNeedsAsManyHides) {
    auto screen = std::make_shared<ui::View>(window->bounds());
    window->addSubview(screen);
    // Two HUDs end up stacked on the same view; only the first carries a label, and only its
    // pointer is kept.
    auto hud = ProgressHUD::showHUDAddedTo(*screen, true, "加载中");
    ProgressHUD::showHUDAddedTo(*screen, true);
    EXPECT_EQ(ProgressHUD::countOnView(*screen), 2);
    EXPECT_NE(ProgressHUD::HUDForView(*screen), hud);  // the topmost is the newest
    // Hides only the topmost HUD, the newer one, and returns true because a HUD was there to hide.
    EXPECT_TRUE(ProgressHUD::hideHUDForView(*screen, true));
    EXPECT_EQ(ProgressHUD::countOnView(*screen), 1);
    EXPECT_EQ(ProgressHUD::HUDForView(*screen), hud);
    // The animated hide runs a fade, so the hidden HUD stays a subview until 0.5 s have passed;
    // after that only the first HUD is left.
    advance(0.5);
    EXPECT_EQ(screen->subviews().size(), 1u);  // the hidden one has left after its fade

    ProgressHUD::showHUDAddedTo(*screen, false);
    // With animation off, both remaining HUDs leave at once, so the count of 2 and the empty
    // subview list hold without advancing time.
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView(*screen, false), 2);
    EXPECT_EQ(ProgressHUD::countOnView(*screen), 0);
    EXPECT_TRUE(screen->subviews().empty());
    // Nothing is left to hide, so the call reports false.
    EXPECT_FALSE(ProgressHUD::hideHUDForView(*screen, true));
}

// For each style, tapping the button at index 1 hides the alert and runs both that action's
// handler and the delegate, so after both styles each list holds two entries for that button.
TEST_F(OverlaysTest, AlertButtonsCloseThenRunTheirHandler) {
    struct Delegate : ui::AlertViewDelegate {
        std::vector<int> clicks;
        void alertViewClickedButtonAtIndex(ui::AlertController&, int i) override { clicks.push_back(i); }
    };
    auto delegate = std::make_shared<Delegate>();
    std::vector<std::string> handled;
    for (auto style : {ui::AlertControllerStyle::Alert, ui::AlertControllerStyle::ActionSheet}) {
        auto alert = ui::AlertController::make("温馨提示", "登录已失效", style);
        alert->setDelegate(delegate);
        // Both handlers record their action's title, so the list shows which button fired.
        alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel, [&](const ui::AlertAction& a) {
            handled.push_back(a.title);
        }));
        alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default, [&](const ui::AlertAction& a) {
            handled.push_back(a.title);
        }));
        ASSERT_TRUE(alert->show());
        EXPECT_EQ(ui::AlertController::visibleAlertIn(*window), alert);
        // Lays out the window so the buttons have frames that tapView can hit.
        window->layoutTree();
        // Taps through the window reach the button.
        ASSERT_TRUE(window->tapView(*alert->buttons()[1]));
        EXPECT_FALSE(alert->isVisible());
        EXPECT_EQ(ui::AlertController::visibleAlertIn(*window), nullptr);
    }
    EXPECT_EQ(handled, (std::vector<std::string>{"确定", "确定"}));
    EXPECT_EQ(delegate->clicks, (std::vector<int>{1, 1}));
}

TEST_F(OverlaysTest, PickerSwitchAndPie) {
    struct Questions : ui::PickerViewDataSource, ui::PickerViewDelegate {
        std::vector<std::string> titles{"你的生日", "你的母校", "你的宠物"};
        std::vector<int> picked;
        int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return static_cast<int>(titles.size()); }
        std::string pickerViewTitleForRowForComponent(ui::PickerView&, int row, int) override {
            return titles[static_cast<std::size_t>(row)];
        }
        void pickerViewDidSelectRowInComponent(ui::PickerView&, int row, int) override { picked.push_back(row); }
    };
    auto questions = std::make_shared<Questions>();
    auto picker = std::make_shared<ui::PickerView>(ui::Rect::make(0, 280, 320, 200));
    picker->setDataSource(questions);
    picker->setDelegate(questions);
    window->addSubview(picker);
    // Selecting row 1 from code changes the shown text but sends no delegate call, so the picked
    // list is still empty.
    picker->selectRow(1, 0, true);  // no delegate call for the program's own choice
    EXPECT_TRUE(questions->picked.empty());
    EXPECT_EQ(picker->displayedText(), "你的母校");
    // The picker's vertical centre is 280 + 200 / 2 = 380; a tap 32 points below it is recorded as
    // a pick of row 2.
    window->tap(ui::Point{160, 380 + 32});  // one row below the band
    // A 70-point downward drag moves the selection back from row 2 to row 0, the second recorded
    // pick.
    window->drag(ui::Point{160, 330}, ui::Point{160, 400});  // down by about two rows
    EXPECT_EQ(questions->picked, (std::vector<int>{2, 0}));
    // With one title left, reloading brings the selected row back into range at 0.
    questions->titles.resize(1);
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);

    auto sw = std::make_shared<ui::Switch>(ui::Rect::make(10, 10, 0, 0));
    int changed = 0;
    sw->addAction(ui::ControlEvent::ValueChanged, [&] { ++changed; });
    window->addSubview(sw);
    // A tap turns the switch on and fires ValueChanged; the later setOn(false) from code fires
    // nothing, so the count stays at 1.
    window->tapView(*sw);
    EXPECT_TRUE(sw->isOn());
    sw->setOn(false);
    EXPECT_EQ(changed, 1);

    ui::PieChartView pie(ui::Rect::make(0, 0, 100, 100));
    // The negative value counts as zero: the total is 1 + 3 = 4, giving 1/4 and 3/4, and 0 for
    // both -2 and 0.
    pie.setValues({1, 3, -2, 0});
    EXPECT_EQ(pie.fractions(), (std::vector<double>{0.25, 0.75, 0, 0}));
    // A zero total does not divide; every fraction comes out as 0.
    pie.setValues({0, 0});
    EXPECT_EQ(pie.fractions(), (std::vector<double>{0, 0}));
}

}  // namespace
