/*
 * Checks the shared widget factories and helpers on a test window. It covers the frames VNControls
 * and VNPublicErrorView build, how a long error text is drawn, the frame helpers in Extra with the
 * alert helper, and the VNUpAlertView drop-down panel's timing and tag reports. Frames are
 * compared exactly. The error text's place is found by scanning a rendered picture for green
 * pixels.
 */
#include "WidgetTestSupport.h"
#include "core/widgets/Extra.h"
#include "core/widgets/VNControls.h"
#include "core/widgets/VNPublicErrorView.h"
#include "core/widgets/VNUpAlertView.h"
#include "platform/ui/Render.h"
#include "platform/ui/controls/AlertController.h"

using namespace strido;

class ControlsTest : public widgettest::WidgetTest {};

TEST_F(ControlsTest, FactoryFrames) {
    // The factory frames follow the window width: with 20-point margins on a 375 window, controls
    // are 335 wide.
    makeWindow(375, 667);
    struct Case {
        ui::ViewPtr view;
        ui::Rect frame;
    } cases[] = {
        {VNControls::createButtonWithTitleoriginY("下一步", 100), ui::Rect::make(20, 100, 335, 43)},
        {VNControls::createTextFieldWithLeftImageNameplaceholderOriginY("phone", "手机号", 50), ui::Rect::make(20, 50, 335, 67)},
        {VNControls::getInputTextFieldWithWidthandPlaceholder(100, "请输入"), ui::Rect::make(100, 0, 255, 45)},
        {VNControls::createBGViewWithOriginYandText(10, "姓名"), ui::Rect::make(0, 10, 375, 45)},
        {VNControls::lableByOriginYandString(5, "提示"), ui::Rect::make(20, 5, 335, 12)},
        {VNControls::lineWithOriginY(7), ui::Rect::make(0, 7, 375, 1)},
        {VNPublicErrorView::initWithDescription("暂时还没有消息哦~"), ui::Rect::make(0, 0, 375, 667)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.view->frame(), c.frame) << c.view->className();
    auto empty = VNControls::createBGViewWithOriginYandText(0, "");
    // An empty caption gets a zero-size label at x 20, halfway down the 45-point row (22.5).
    EXPECT_EQ(empty->viewWithTag(VNControls::kCaptionTag)->frame(), ui::Rect::make(20, 22.5, 0, 0));
    auto error = VNPublicErrorView::initWithDescription("x");
    EXPECT_EQ(error->desctextView()->frame().y(), 224);
}

TEST_F(ControlsTest, ErrorTextIsGreenAndALongOneScrollsInItsBox) {
    auto host = makeWindow(375, 667);
    std::string text;
    for (int i = 0; i < 4; ++i) text += "网络或者服务器异常，请检查您的网络设置，或者稍后再试~";
    auto error = VNPublicErrorView::initWithDescription(text);
    host->addSubview(error);
    advance(0.1);
    auto box = error->desctextView();
    // The text box sits 50 points from each side (375 − 100 = 275) and is 100 points high.
    EXPECT_EQ(box->frame(), ui::Rect::make(50, 224, 275, 100));
    EXPECT_EQ(box->displayedText(), text);
    EXPECT_GT(box->contentSize().height, 100);  // the rest is reached by scrolling
    EXPECT_FALSE(box->showsVerticalScrollIndicator());
    // The text is drawn in the error green, inside the 100-pt box and not below it.
    auto shot = ui::renderToImage(*window, 1.0);
    // Counts the rows in [top, bottom) that hold at least one green pixel between x 50 and 324. A
    // pixel is green when g is over 0.6, r is under 0.85 of g and b is under 0.2. The break counts
    // each row once.
    auto greenRows = [&](int top, int bottom) {
        int rows = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 50; x < 325; ++x) {
                auto c = shot.pixelAt(x, y);
                if (c.g > 0.6 && c.r < c.g * 0.85 && c.b < 0.2) {
                    ++rows;
                    break;
                }
            }
        return rows;
    };
    // More than 20 green rows fall inside the box and none in the 96 rows below it, so the text is
    // clipped to its box.
    EXPECT_GT(greenRows(224, 324), 20);
    EXPECT_EQ(greenRows(324, 420), 0);
}

TEST_F(ControlsTest, FrameHelpers) {
    auto v = std::make_shared<ui::View>(ui::Rect::make(10, 20, 30, 40));
    Extra::setRight(*v, 100);
    Extra::setBottom(*v, 200);
    // setRight 100 with width 30 puts x at 70, and setBottom 200 with height 40 puts y at 160.
    EXPECT_EQ(v->frame(), ui::Rect::make(70, 160, 30, 40));
    Extra::setCenterX(*v, 50);
    // setCenterX 50 with width 30 puts x at 35.
    EXPECT_EQ(Extra::x(*v), 35);
    // A view with no subviews gives nullptr.
    EXPECT_EQ(Extra::lastSubviewOnX(*v), nullptr);
    auto a = std::make_shared<ui::View>(ui::Rect::make(5, 9, 1, 1));
    auto b = std::make_shared<ui::View>(ui::Rect::make(5, 1, 1, 1));
    v->addSubview(a);
    v->addSubview(b);
    // a and b share x 5, so a, added first, wins. On Y, a is the lower one (y 9 against 1).
    EXPECT_EQ(Extra::lastSubviewOnX(*v), a);  // the first on ties
    EXPECT_EQ(Extra::lastSubviewOnY(*v), a);
    // The width of a null view is 0.
    EXPECT_EQ(UIViewAdditions::width(nullptr), 0);
    // The alert helper shows a system alert on the main loop, tagged 10086.
    makeWindow();
    std::vector<int> reported;
    Extra::showAlertViewandMessagewithDelegate("温馨提示", "内容", [&](int tag, int index) { reported = {tag, index}; });
    // Nothing shows until the main loop runs.
    EXPECT_FALSE(ui::AlertController::visibleAlertIn(*window));
    runUntilIdle();
    auto alert = ui::AlertController::visibleAlertIn(*window);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 10086);
    alert->tapButtonAtIndex(0);
    // The callback receives the tag and then the tapped index.
    EXPECT_EQ(reported, (std::vector<int>{10086, 0}));
}

TEST_F(ControlsTest, DropDownPanelReportsTagsAndSlidesUp) {
    auto host = makeWindow();
    struct Recorder : VNUpAlertViewDelegate {
        std::vector<int> tags;
        void didActionForButtonClickatIndex(ui::Button&, int tag) override { tags.push_back(tag); }
    };
    auto d = std::make_shared<Recorder>();
    // The panel starts above the window at y −100.
    auto panel = VNUpAlertView::initWithFrame(ui::Rect::make(0, -100, 375, 100));
    panel->delegate = d;
    host->addSubview(panel);
    panel->showUPViewWithAnimation();
    advance(0.19);
    EXPECT_FALSE(panel->isOpen());
    advance(0.02);
    // Opening takes about 0.2 s and ends at y 64.
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->frame().y(), 64);
    // Each round reopens the panel and taps one button. The panel stays open just under a second
    // and closes just after it.
    for (int tag : {1001, 1002, 1003}) {
        panel->showUPViewWithAnimation();
        advance(0.21);
        auto b = std::static_pointer_cast<ui::Button>(panel->viewWithTag(tag));
        b->sendActions(ui::ControlEvent::TouchUpInside);
        advance(0.99);
        EXPECT_TRUE(panel->isOpen());
        advance(0.02);
        EXPECT_FALSE(panel->isOpen());
    }
    // Tags are reported in the order tapped.
    EXPECT_EQ(d->tags, (std::vector<int>{1001, 1002, 1003}));
    EXPECT_FALSE(panel->MidBtn()->badgeImageView()->isHidden());
}
