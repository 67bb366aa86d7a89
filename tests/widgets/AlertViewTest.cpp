/*
 * Drives VNCustomAlertView on a virtual clock. Toasts pop, rest, fade and report once to their
 * delegate, while alerts with buttons wait for a tap and then report the button's index and the
 * view's tag. RecordingDelegate keeps every callback so a test can check which ones fired and how
 * often, and labelTexts reads back what the box shows. Each phase is checked by advancing the
 * clock just short of its end and then just past it.
 */
#include "WidgetTestSupport.h"
#include "core/widgets/VNCustomAlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using namespace strido;

namespace {
// Records the index and tag of every tap, counts finished toasts and keeps each cipher an input
// view passes back.
struct RecordingDelegate : VNCustomAlertViewDelegate {
    std::vector<int> indices;
    std::vector<int> tags;
    int toastsFinished = 0;
    std::vector<std::string> ciphers;
    void alertViewclickedButtonAtIndex(VNCustomAlertView& v, int i) override {
        indices.push_back(i);
        tags.push_back(v.tag());
    }
    void alertViewDismissAutomaticFinshed() override { ++toastsFinished; }
    void inputViewDismissAutomaticFinshed(const std::string& c) override { ciphers.push_back(c); }
};

// Only non-empty label texts are kept, so blank labels in a box do not count.
std::vector<std::string> labelTexts(ui::View& v) {
    std::vector<std::string> out;
    for (auto& l : v.findAllViews([](const ui::View& x) { return dynamic_cast<const ui::Label*>(&x) != nullptr; }))
        if (!l->displayedText().empty()) out.push_back(l->displayedText());
    return out;
}
}  // namespace

class AlertViewTest : public widgettest::WidgetTest {};

// The timeline is about 0.3 s of pop, 1.5 s at rest and about 0.3 s of fade. The view is removed
// near t = 2.1, and only then is the delegate called.
TEST_F(AlertViewTest, ToastPopsRestsFadesAndReportsOnce) {
    auto host = makeWindow();
    auto d = std::make_shared<RecordingDelegate>();
    auto toast = VNCustomAlertView::initWithToastMessagedelegate(std::string("已保存"), d);
    toast->showAlertViewOn(host);
    EXPECT_EQ(toast->superview(), host.get());
    // A toast box is 220 points wide.
    EXPECT_EQ(toast->titleView()->frame().size.width, 220);
    EXPECT_EQ(labelTexts(*toast), std::vector<std::string>{"已保存"});
    advance(0.29);
    EXPECT_TRUE(toast->titleView()->layer().animationForKey("pop"));
    advance(1.50);  // t = 1.79: 0.3 s in, not yet 1.5 s at rest
    EXPECT_EQ(toast->titleView()->alpha(), 1);
    advance(0.02);  // t = 1.81: the fade has started
    // alpha reads 0 as soon as the fade starts, while the view stays attached until the fade has
    // run.
    EXPECT_EQ(toast->titleView()->alpha(), 0);
    EXPECT_EQ(toast->superview(), host.get());
    advance(0.28);  // t = 2.09
    EXPECT_EQ(d->toastsFinished, 0);
    advance(0.02);
    EXPECT_EQ(d->toastsFinished, 1);
    EXPECT_EQ(toast->superview(), nullptr);
    // Five more seconds bring no second report.
    advance(5);
    EXPECT_EQ(d->toastsFinished, 1);
}

// A toast with no message still gets a 220 by 24 box, with no label text in it.
TEST_F(AlertViewTest, NilToastIsAnEmptyBox) {
    auto host = makeWindow();
    auto toast = VNCustomAlertView::initWithToastMessagedelegate(std::nullopt);
    toast->showAlertViewOn(host);
    EXPECT_EQ(toast->titleView()->frame().size, (ui::Size{220, 24}));
    EXPECT_TRUE(labelTexts(*toast).empty());
}

// With both titles, cancel reports 0 and the other button 1. The other button alone reports 3, and
// cancel alone reports 0.
TEST_F(AlertViewTest, ButtonIndicesByTitles) {
    struct Case {
        std::optional<std::string> cancel, other;
        std::vector<std::string> buttons;
        int tappedIndex;  // index reported by tapping the last button
    } cases[] = {
        {"取消", "确定", {"取消", "确定"}, 1},
        {std::nullopt, "确定", {"确定"}, 3},
        {"取消", std::nullopt, {"取消"}, 0},  // a lone cancel button is still shown and closes the alert
    };
    auto host = makeWindow();
    for (const auto& c : cases) {
        auto d = std::make_shared<RecordingDelegate>();
        auto alert = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
            "温馨提示", "内容", d, c.cancel, c.other);
        // The tag set before showing comes back with each tap.
        alert->setTag(9902);
        alert->showAlertViewOn(host);
        advance(0.3);
        std::vector<std::string> titles;
        for (auto& b : alert->buttons()) titles.push_back(b->currentTitle());
        EXPECT_EQ(titles, c.buttons);
        // Ten seconds without a tap leave an alert that has buttons on screen.
        advance(10);  // alerts with buttons wait for a tap
        ASSERT_EQ(alert->superview(), host.get());
        ASSERT_TRUE(window->tapView(*alert->buttons().back()));
        EXPECT_EQ(d->indices, std::vector<int>{c.tappedIndex});
        EXPECT_EQ(d->tags, std::vector<int>{9902});
        // The alert is gone just over 0.3 s after the tap, and no toast callback fires.
        advance(0.31);
        EXPECT_EQ(alert->superview(), nullptr);
        EXPECT_EQ(d->toastsFinished, 0);
    }
    // Without a title, the front button is still cancel and reports 0.
    auto d = std::make_shared<RecordingDelegate>();
    auto pair = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
        std::nullopt, "内容", d, "取消", "确定");
    pair->showAlertViewOn(host);
    advance(0.3);
    ASSERT_TRUE(window->tapView(*pair->buttons().front()));
    EXPECT_EQ(d->indices, std::vector<int>{0});
}

// A cancel title of a single space counts as no button. Such an alert leaves after pop, rest and
// fade (0.3 + 1.5 + 0.31 s) without calling its delegate.
TEST_F(AlertViewTest, ButtonlessAlertLeavesByItselfSilently) {
    auto host = makeWindow();
    auto d = std::make_shared<RecordingDelegate>();
    auto alert = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
        "温馨提示", "网络异常", d, " ", std::nullopt);
    alert->showAlertViewOn(host);
    EXPECT_TRUE(alert->buttons().empty());
    advance(0.3 + 1.5 + 0.31);
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_TRUE(d->indices.empty());
    EXPECT_EQ(d->toastsFinished, 0);
}

// The box width follows the window size: 375 by 667 gives 275, 414 by 736 gives 274, and 320 by
// 568 gives 220. The box is always centred on the alert view.
TEST_F(AlertViewTest, AlertBoxWidthBySreenHeight) {
    for (auto [w, h, boxW] : {std::tuple{375.0, 667.0, 275.0}, {414.0, 736.0, 274.0}, {320.0, 568.0, 220.0}}) {
        auto host = makeWindow(w, h);
        auto alert = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
            "温馨提示", "内容", {}, std::nullopt, "确定");
        alert->showAlertViewOn(host);
        EXPECT_EQ(alert->titleView()->frame().size.width, boxW);
        EXPECT_EQ(alert->titleView()->center(), alert->center());
    }
}
