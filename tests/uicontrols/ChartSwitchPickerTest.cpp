// The pie chart's slice texts and touch highlight, the switch's tint and
// enabled state, and a picker that keeps its touches from the screen beneath.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlsTestEnv.h"
#include "platform/ui/Render.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/controls/PieChartView.h"
#include "platform/ui/controls/Switch.h"

namespace {

class ChartSwitchPickerTest : public uictest::WindowTest {};

// Compares colours channel by channel within 0.02 and needs near-full opacity, so small rendering
// differences do not fail an exact match.
bool near(ui::Color a, ui::Color b) {
    return std::abs(a.r - b.r) < 0.02 && std::abs(a.g - b.g) < 0.02 && std::abs(a.b - b.b) < 0.02 && a.a > 0.98;
}

TEST_F(ChartSwitchPickerTest, PieSlicesCarryTheirDescriptionAndShare) {
    const ui::Color red = ui::Color::rgb(238, 96, 77), green = ui::Color::rgb(117, 201, 141);
    auto pie = std::make_shared<ui::PieChartView>(
        ui::Rect::make(0, 0, 200, 200),
        std::vector<ui::PieChartItem>{{22.57, red, "装修分期"}, {77.43, green, "其他"}, {-3, red, "负数"}});
    // Worked: 22.57 and 77.43 add up to 100, so each share equals its value. The negative item
    // gets an empty text.
    EXPECT_EQ(pie->sliceTexts(), (std::vector<std::string>{"装修分期\n22.57%", "其他\n77.43%", ""}));
    pie->setShowAbsoluteValues(true);
    pie->setDescriptions({"", "其他"});
    // An empty description drops the name and its line break and leaves just the number. The third
    // slice, given no description, stays empty.
    EXPECT_EQ(pie->sliceTexts(), (std::vector<std::string>{"22.57", "其他\n77.43", ""}));

    // Clockwise from the top: the first slice is just right of twelve o'clock.
    EXPECT_EQ(pie->sliceAtPoint({110, 5}), 0);
    // The centre is (100,100). (90,5) lies just left of twelve o'clock, at the end of the
    // clockwise sweep, inside the larger second slice.
    EXPECT_EQ(pie->sliceAtPoint({90, 5}), 1);
    EXPECT_EQ(pie->sliceAtPoint({2, 2}), -1);  // outside the circle
    window->addSubview(pie);
    // Rendering at scale 1 puts image pixels on window points, so the slices can be sampled at the
    // same points used above.
    auto image = ui::renderToImage(*window, 1);
    EXPECT_TRUE(near(image.pixelAt(110, 5), red));
    EXPECT_TRUE(near(image.pixelAt(90, 5), green));
}

TEST_F(ChartSwitchPickerTest, PieTapPullsASliceOutOnlyWhenAsked) {
    auto pie = std::make_shared<ui::PieChartView>(ui::Rect::make(0, 0, 200, 200));
    pie->setValues({1, 1});
    window->addSubview(pie);
    // Two equal values split the circle at top and bottom. (150,100) lies right of centre, in the
    // first slice clockwise, and tapping it again clears the highlight.
    window->tap({150, 100});
    EXPECT_EQ(pie->highlightedIndex(), 0);
    window->tap({150, 100});
    EXPECT_EQ(pie->highlightedIndex(), -1);
    pie->setShouldHighlightSectorOnTouch(false);
    window->tap({50, 100});
    EXPECT_EQ(pie->highlightedIndex(), -1);
}

TEST_F(ChartSwitchPickerTest, SwitchTintAndEnabledState) {
    const ui::Color green = ui::Color::rgb(153, 204, 0), grey = ui::Color::gray();
    auto sw = std::make_shared<ui::Switch>(ui::Rect::make(0, 0, 52, 31));
    sw->setOnTintColor(green);
    sw->setTintColor(grey);
    window->setBackgroundColor(ui::Color::black());
    window->addSubview(sw);
    int changed = 0;
    sw->addAction(ui::ControlEvent::ValueChanged, [&] { ++changed; });

    // Off: an outline in the tint, the track itself open.
    auto off = ui::renderToImage(*window, 1);
    EXPECT_TRUE(near(off.pixelAt(25, 0), grey));
    EXPECT_TRUE(near(off.pixelAt(40, 15), ui::Color::black()));

    // Disabled: a tap changes nothing.
    sw->setEnabled(false);
    window->tapView(*sw);
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(changed, 0);

    sw->setEnabled(true);
    window->tapView(*sw);
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(changed, 1);
    auto on = ui::renderToImage(*window, 1);
    EXPECT_TRUE(near(on.pixelAt(8, 15), green));
}

// beneath fills the window and holds the picker, so its touchesBegan sees a tap on the picker only
// if the picker passes the touch on.
TEST_F(ChartSwitchPickerTest, PickerKeepsItsTouchesFromTheViewBeneath) {
    struct Catcher : ui::View {
        using ui::View::View;
        int touches = 0;
        void touchesBegan(const ui::TouchSet&, const ui::Event*) override { ++touches; }
    };
    struct Rows : ui::PickerViewDataSource, ui::PickerViewDelegate {
        int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return 3; }
        std::string pickerViewTitleForRowForComponent(ui::PickerView&, int row, int) override {
            return "问题" + std::to_string(row + 1);
        }
    };
    auto beneath = std::make_shared<Catcher>(window->bounds());
    window->addSubview(beneath);
    auto rows = std::make_shared<Rows>();
    auto picker = std::make_shared<ui::PickerView>(ui::Rect::make(0, 280, 320, 200));
    picker->setDataSource(rows);
    picker->setDelegate(rows);
    beneath->addSubview(picker);
    window->tap({160, 50});
    EXPECT_EQ(beneath->touches, 1);
    // The picker spans y 280..480, with its centre at 380. A tap 32 points below the centre must
    // land on the row after the first and must not reach beneath.
    window->tap({160, 380 + 32});
    EXPECT_EQ(beneath->touches, 1);
    EXPECT_EQ(picker->displayedText(), "问题2");
}

}  // namespace
