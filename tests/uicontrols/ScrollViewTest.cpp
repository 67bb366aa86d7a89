/*
 * Drives a 320×400 ScrollView over 2000 points of content with simulated drags, and checks the
 * order of delegate callbacks, deceleration to the reported target, edge bounce, paging, animated
 * offsets, pull-to-refresh headers and footers, and drags to extreme points. Recorder keeps
 * callback names in order and folds runs of scroll callbacks into one, so the expected lists stay
 * short. The fixture builds a fresh scroll view and recorder for each test; tests call advance so
 * that glides and animations settle before they check offsets.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlsTestEnv.h"
#include "platform/ui/controls/Refresh.h"
#include "platform/ui/Render.h"
#include "platform/ui/controls/ScrollView.h"

namespace {

using ui::Point;
using ui::ScrollView;

struct Recorder : ui::ScrollViewDelegate {
    std::vector<std::string> events;
    // The target offset as the delegate sees it when the drag ends; a test compares it with where
    // the glide actually stops.
    Point target;
    void note(const std::string& e) {
        // Only back-to-back scrolls merge; a scroll that follows any other event is recorded
        // again, which is why the glide test expects "scroll" twice.
        if (e == "scroll" && !events.empty() && events.back() == "scroll") return;  // runs of scrolls count once
        events.push_back(e);
    }
    void scrollViewDidScroll(ScrollView&) override { note("scroll"); }
    void scrollViewWillBeginDragging(ScrollView&) override { note("willBeginDragging"); }
    void scrollViewWillEndDraggingWithVelocityTargetContentOffset(ScrollView&, Point, Point& t) override {
        note("willEndDragging");
        target = t;
    }
    void scrollViewDidEndDraggingWillDecelerate(ScrollView&, bool decelerate) override {
        note(decelerate ? "didEndDragging+decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { note("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { note("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { note("didEndScrollingAnimation"); }
};

class ScrollViewTest : public uictest::WindowTest {
protected:
    void SetUp() override {
        uictest::WindowTest::SetUp();
        scroll = std::make_shared<ScrollView>(ui::Rect::make(0, 0, 320, 400));
        scroll->setContentSize(ui::Size{320, 2000});
        recorder = std::make_shared<Recorder>();
        scroll->setDelegate(recorder);
        window->addSubview(scroll);
    }
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(ScrollViewTest, ADragReportsInOrderAndGlidesToItsTarget) {
    // A 200-point upward drag. The drag leaves the view with speed, so it ends dragging and goes
    // on decelerating.
    window->drag(Point{160, 350}, Point{160, 150}, 10, 0.2);
    // Dragging is over as soon as the drag call returns, before any time has passed.
    EXPECT_FALSE(scroll->isDragging());
    advance(1.0);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"willBeginDragging", "scroll", "willEndDragging",
                                                          "didEndDragging+decelerate", "willBeginDecelerating",
                                                          "scroll", "didEndDecelerating"}));
    // The glide stops exactly on the target that the delegate received in willEndDragging.
    EXPECT_EQ(scroll->contentOffset(), recorder->target);
    EXPECT_GT(scroll->contentOffset().y, 190);
}

TEST_F(ScrollViewTest, EdgesBounceBackPagingSnapsAndAnimatedOffsets) {
    struct Case { bool paging; Point from, to; double settled; };
    // A page is the view's height of 400 points, so a long paged drag settles at 400.
    const Case cases[] = {
        {false, {160, 100}, {160, 300}, 0},     // pulled past the top: back to 0
        {true, {160, 300}, {160, 250}, 0},      // a short slow drag stays on its page
        {true, {160, 300}, {160, 50}, 400},     // a long one moves to the next page
    };
    for (const auto& c : cases) {
        // Each case starts at the top, so no case depends on where the one before it stopped.
        scroll->setContentOffset(Point{0, 0});
        scroll->setPagingEnabled(c.paging);
        window->drag(c.from, c.to, 10, c.paging ? 1.0 : 0.2);
        advance(1.0);
        EXPECT_EQ(scroll->contentOffset().y, c.settled);
    }
    recorder->events.clear();
    // The animated move leaves the offset short of 800 at first; after 0.5 s it has arrived and
    // the animation-end callback is the last event.
    scroll->setContentOffset(Point{0, 800}, true);
    EXPECT_LT(scroll->contentOffset().y, 800);  // not there at once
    advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, 800);
    EXPECT_EQ(recorder->events.back(), "didEndScrollingAnimation");
}

// Inside didEndDragging the delegate starts an animated move to {320, 0}; that move, not the
// deceleration, decides where the view ends, and the last event is the end of the animation.
TEST_F(ScrollViewTest, AnAnimatedOffsetFromTheDelegateWinsOverTheGlide) {
    // A pager that snaps to whole pages itself when a drag ends.
    struct Pager : Recorder {
        void scrollViewDidEndDraggingWillDecelerate(ScrollView& sv, bool decelerate) override {
            Recorder::scrollViewDidEndDraggingWillDecelerate(sv, decelerate);
            sv.setContentOffset(Point{320, 0}, true);
        }
    };
    auto pager = std::make_shared<Pager>();
    scroll->setDelegate(pager);
    // Content 960 wide and 0 tall scrolls only sideways, across three 320-point widths.
    scroll->setContentSize(ui::Size{960, 0});
    window->drag(Point{300, 200}, Point{100, 200}, 10, 0.1);
    advance(1.0);
    EXPECT_EQ(scroll->contentOffset(), (Point{320, 0}));
    EXPECT_EQ(pager->events.back(), "didEndScrollingAnimation");
}

TEST_F(ScrollViewTest, PullToRefreshAndLoadMore) {
    int refreshes = 0, loads = 0;
    auto header = ui::RefreshHeader::make([&] { ++refreshes; });
    auto footer = ui::RefreshFooter::make([&] { ++loads; });
    scroll->setHeader(header);
    scroll->setFooter(footer);
    EXPECT_EQ(header->displayedText(), "下拉可以刷新");

    // A short pull does nothing; a long one refreshes once, and keeps the header shown.
    window->drag(Point{160, 100}, Point{160, 150});
    advance(1.0);
    EXPECT_EQ(refreshes, 0);
    // A 200-point pull passes the refresh threshold, where the 50-point pull before it did not.
    window->drag(Point{160, 100}, Point{160, 300});
    advance(1.0);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(header->state(), ui::RefreshState::Refreshing);
    EXPECT_EQ(header->displayedText(), "正在刷新数据中...");
    // While refreshing, the offset holds at minus the header's height, so the header stays in
    // view.
    EXPECT_EQ(scroll->contentOffset().y, -ui::RefreshHeader::kHeight);
    header->endRefreshing();
    advance(1.0);
    EXPECT_EQ(header->state(), ui::RefreshState::Idle);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    // Scrolled to the end: the footer loads; with no more data it stops until reset.
    scroll->setContentOffset(Point{0, 2000 - 400 - 100});
    window->drag(Point{160, 350}, Point{160, 100});
    advance(1.0);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(footer->state(), ui::RefreshState::Refreshing);
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->displayedText(), "已经全部加载完毕");
    // After endRefreshingWithNoMoreData, a drag to the end does not call the load block again
    // until resetNoMoreData.
    scroll->setContentOffset(Point{0, 1500});
    window->drag(Point{160, 350}, Point{160, 100});
    advance(1.0);
    EXPECT_EQ(loads, 1);
    footer->resetNoMoreData();
    EXPECT_EQ(footer->state(), ui::RefreshState::Idle);
    // Starting a refresh from code runs the refresh block too, bringing the count to 2.
    header->beginRefreshing();
    EXPECT_EQ(refreshes, 2);
}

}  // namespace

namespace {

// A script's finger thrown to an extreme point leaves the contents where the
// numbers still hold: the offset stays finite, the dump writes numbers and the
// screen still draws.
TEST_F(ScrollViewTest, DragsToExtremePointsKeepAFiniteOffset) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A solid green background lets the rendered pixel show that the scroll view still draws.
    scroll->setBackgroundColor(ui::Color::rgb(0, 200, 0));
    struct Case {
        const char* name;
        Point to;
    };
    for (const Case& c : {Case{"far right", {1e308, 300}}, Case{"far up", {160, -1e308}},
                          Case{"both far", {-1e308, 1e308}}, Case{"not a number", {nan, nan}}}) {
        // Each drag goes from inside the view to an extreme or NaN point.
        window->drag(Point{160, 350}, c.to, 10, 0.01);
        advance(1.0);
        Point offset = scroll->contentOffset();
        EXPECT_TRUE(std::isfinite(offset.x) && std::isfinite(offset.y)) << c.name;
        // The first subview in the window's description; every field of its frame must still be a
        // JSON number.
        nlohmann::json frame = window->describe()["subviews"][0]["frame"];
        for (const char* key : {"x", "y", "width", "height"}) EXPECT_TRUE(frame[key].is_number()) << c.name;
        // Renders at scale 1; the point (160, 200) lies inside the scroll view's 320×400 frame.
        gfx::Image shot = ui::renderToImage(*window, 1);
        EXPECT_EQ(ui::Color::rgb(0, 200, 0), shot.pixelAt(160, 200)) << c.name;
    }
}

}  // namespace
