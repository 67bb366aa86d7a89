// The safety pages: tabs and pages follow each other, the chart's figures
// are asked for once, and a failure shows an error instead of figures.
#include "SecurityTestSupport.h"
#include "core/widgets/VNPublicErrorView.h"
#include "wallet/VNSafetyViewController.h"

using namespace securitytest;

namespace {

// Path of the chart's figures request; tests script replies to it before open(), and asked()
// counts the requests sent to it.
const std::string kSafetyPath = "/stridoApp/strido/common/safetyAssurance";

nlohmann::json figures() {
    return nlohmann::json::parse(R"([{"name":"装修分期","value":"22.57%"},{"name":"汽车分期","value":"17.86%"},
        {"name":"培训分期","value":"18.61%"},{"name":"消费分期","value":"13.44%"},{"name":"在校生现金贷款","value":"8.47%"},
        {"name":"毕业生现金贷款","value":"7.89%"},{"name":"租房分期","value":"5.65%"},{"name":"信用卡代还","value":5.51}])");
}

class SafetyPagesTest : public SecurityTest {
protected:
    std::shared_ptr<VNSafetyViewController> open() { return push(std::make_shared<VNSafetyViewController>()); }
    // Which tab is highlighted, and with which picture: "1:center".
    static std::string highlighted(VNSafetySegmentView& tabs) {
        std::string out;
        for (const auto& b : tabs.buttons()) {
            auto bg = b->currentBackgroundImage();
            if (!bg) continue;
            out += (out.empty() ? "" : " ") + std::to_string(b->tag() - 100) + ":" + bg.name();
            EXPECT_EQ(b->currentTitleColor(), ui::Color::white());
            EXPECT_FALSE(b->isUserInteractionEnabled());
        }
        return out;
    }
    // One page to the left (+1) or right (-1) with a finger.
    void swipe(int pages) {
        // With W = 375 and pages = 1 the finger goes from 307.5 to 67.5, a 240-point drag to the
        // left that moves the content one page (375 points) on; pages = -1 mirrors it.
        const double W = window->bounds().width();
        window->drag({W / 2 + pages * 120, 400}, {W / 2 - pages * 120, 400}, 10, 0.2);
        // A second so the paging deceleration ends before offsets are read.
        advance(1);
    }
    std::size_t asked() { return server->requestsTo(kSafetyPath).size(); }
};

TEST_F(SafetyPagesTest, TabsAndPagesFollowEachOther) {
    auto screen = open();
    EXPECT_EQ(screen->title(), "安全保障");
    for (const char* t : {"公司介绍", "资金流向", "风控技术", "投资分布"}) EXPECT_TRUE(shows(t)) << t;
    auto tabs = screen->safeView();
    EXPECT_EQ(highlighted(*tabs), "0:left");
    // Four pages of 375 points each give 1500.
    EXPECT_EQ(screen->backScrollView()->contentSize().width, 4 * 375);

    swipe(1);
    EXPECT_EQ(screen->backScrollView()->contentOffset().x, 375);
    EXPECT_EQ(highlighted(*tabs), "1:center");
    // The tab that was left goes back to its grey title.
    EXPECT_EQ(tabs->buttons()[0]->currentTitleColor(), ui::Color::rgb(204, 204, 204));

    tap(tabs->buttons()[2]);
    advance(0.5);
    EXPECT_EQ(screen->backScrollView()->contentOffset().x, 2 * 375);
    EXPECT_EQ(highlighted(*tabs), "2:center");
    // From the tapped page a drag back highlights the page it reaches.
    swipe(-1);
    EXPECT_EQ(screen->backScrollView()->contentOffset().x, 375);
    EXPECT_EQ(highlighted(*tabs), "1:center");
    // The first three pages never ask for figures; only arriving on the fourth does.
    EXPECT_EQ(asked(), 0u);
}

TEST_F(SafetyPagesTest, TheChartsFiguresAreAskedForOnce) {
    server->script(kSafetyPath, Reply::envelope(0, "", figures()));
    auto screen = open();
    // No chart exists before the fourth page is reached.
    EXPECT_FALSE(screen->isChartShown());
    tap(screen->safeView()->buttons()[3]);
    // settle() delivers the reply, and advance() lets the tap's scroll finish.
    settle();
    advance(0.5);
    EXPECT_EQ(screen->backScrollView()->contentOffset().x, 3 * 375);
    // The last tab uses the "right" picture, the first "left", the ones between "center".
    EXPECT_EQ(highlighted(*screen->safeView()), "3:right");
    ASSERT_TRUE(screen->isChartShown());
    auto chart = screen->pieChartView();
    EXPECT_EQ(chart->sliceTexts().front(), "装修分期\n22.57%");
    EXPECT_EQ(chart->sliceTexts().back(), "信用卡代还\n5.51%");
    EXPECT_EQ(chart->colors()[0], ui::Color::rgb(238, 173, 89));
    EXPECT_EQ(chart->colors()[7], ui::Color::rgb(0, 187, 158));
    EXPECT_FALSE(chart->shouldHighlightSectorOnTouch());
    // Drags away and back: no further request.
    swipe(-1);
    swipe(1);
    swipe(-1);
    tap(screen->safeView()->buttons()[3]);
    settle();
    EXPECT_EQ(asked(), 1u);
    // 667 points high: the chart 45 pt under the banner, the legend 60 pt under the chart.
    const double banner = ui::Image::named("4").size().height;
    // Square side 335 - 140 = 195 at x 70.
    EXPECT_EQ(chart->frame(), ui::Rect::make(70, banner + 45, 335 - 140, 335 - 140));
    EXPECT_EQ(screen->downImageView()->frame().minY(), chart->frame().maxY() + 60);
    EXPECT_EQ(screen->downImageView()->image().name(), "分类");
}

TEST_F(SafetyPagesTest, FiguresThatCannotBeHadShowAnErrorNeverBuiltInOnes) {
    // Three replies are used up in order, one per arrival on the chart page: an error with a
    // message, a success whose content is an object rather than a list, then the figures.
    server->script(kSafetyPath, Reply::envelope(1020, "网络异常，请检查您的网络设置"));
    server->script(kSafetyPath, Reply::envelope(0, "", {{"rows", 8}}));  // not a list
    server->script(kSafetyPath, Reply::envelope(0, "", figures()));
    auto screen = open();
    tap(screen->safeView()->buttons()[3]);
    settle();
    advance(0.5);
    // The first reply's own message is shown, and no built-in figures stand in for the missing
    // ones.
    ASSERT_TRUE(screen->errorView());
    EXPECT_EQ(screen->errorView()->description(), "网络异常，请检查您的网络设置");
    EXPECT_FALSE(screen->isChartShown());
    EXPECT_FALSE(shows("装修分期\n22.57%"));

    // Each later arrival asks again, until figures come.
    swipe(-1);
    swipe(1);
    settle();
    ASSERT_TRUE(screen->errorView());
    // The malformed success carries an empty message, so a generic communication error is shown
    // instead.
    EXPECT_EQ(screen->errorView()->description(), "与服务器通讯失败，请稍候重试");
    swipe(-1);
    swipe(1);
    settle();
    EXPECT_FALSE(screen->errorView());
    EXPECT_TRUE(screen->isChartShown());
    // One request per arrival until figures came: three in all.
    EXPECT_EQ(asked(), 3u);
}

TEST_F(SafetyPagesTest, OnA568PointScreenTheChartSitsLowerAndTheLegendIsTheSmallOne) {
    makeWindow(320, 568);
    server->script(kSafetyPath, Reply::envelope(0, "", figures()));
    auto screen = open();
    tap(screen->safeView()->buttons()[3]);
    settle();
    const double banner = ui::Image::named("4").size().height;
    auto chart = screen->pieChartView();
    // On 568 points the square is 280 - 140 = 140 wide and sits 35 points lower than on 667.
    EXPECT_EQ(chart->frame(), ui::Rect::make(70, banner + 45 + 35, 280 - 140, 280 - 140));
    EXPECT_EQ(screen->downImageView()->image().name(), "分类_5");
    // The small legend sits 40 points under the chart, against 60 on the taller screen.
    EXPECT_EQ(screen->downImageView()->frame().minY(), chart->frame().maxY() + 40);
    // Everything of the page fits on it.
    EXPECT_LE(screen->downImageView()->frame().maxY(), screen->fouthBackView()->frame().height());
}

}  // namespace
