// Pictures of the home screen, compared with their references: a visitor's
// and a logged-in user's home, the gauge at three rates, the guide and the
// advertisement pop-up.

#include <cmath>
#include <string>

#include "HomeTestSupport.h"
#include "Snapshot.h"
#include "Touches.h"
#include "app/VNWelcomeViewController.h"
#include "core/widgets/AppImages.h"
#include "steps/StepsImages.h"
#include "steps/VNGuideView.h"
#include "steps/VNChartView.h"
#include "platform/Device.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Render.h"

using namespace hometest;

namespace {

// Adds to the home fixture a whole-window picture and a scripted income reply; most tests launch,
// let time pass, then compare one picture with its reference file.
class HomeSnapshotTest : public HomeTest {
protected:
    // Scale 1.0 makes one point one pixel, which differingPixels below relies on when it reads a
    // rectangle given in points.
    gfx::Image frame() { return ui::renderToImage(*delegate->window(), 1.0); }
    void income(float rate, float yuan) {
        // The reply is an envelope with code 0 and an empty message, carrying the given rate and
        // income beside fixed rank, balance, experience money and notification values.
        server->replaceScript(kIncome, Reply::envelope(0, "", {{"rate", rate}, {"income", yuan}, {"rank", "12"},
                                                               {"balance", "5038.57"}, {"experienceMoney", 10000},
                                                               {"notification", 0}}));
    }
};

TEST_F(HomeSnapshotTest, VisitorsHome) {
    launchVisitor();
    walk(1234);
    pass(2);
    testenv::expectSnapshot(frame(), "tests/snapshots/steps_home_visitor.png");
}

TEST_F(HomeSnapshotTest, LoggedInHome) {
    income(7.5f, 3.62f);
    launchLoggedIn();
    walk(9000);
    pass(3);
    testenv::expectSnapshot(frame(), "tests/snapshots/steps_home_logged_in.png");
}

TEST_F(HomeSnapshotTest, TheGaugeAtThreeRates) {
    // The one-, two- and three-digit layouts of the income, each with its rate.
    registerAppImages();
    // Nothing is launched in this test, so the image sets the gauge draws are registered by hand.
    registerStepsImages();
    const struct {
        float rate, yuan;
        const char* file;
    } cases[] = {
        {4.0f, 1.23f, "tests/snapshots/steps_gauge_low.png"},
        {8.0f, 23.5f, "tests/snapshots/steps_gauge_middle.png"},
        {12.0f, 123.0f, "tests/snapshots/steps_gauge_high.png"},
    };
    for (const auto& c : cases) {
        auto host = std::make_shared<ui::View>(ui::Rect::make(0, 0, 375, 375));
        host->setBackgroundColor(ui::Color::rgb(30, 36, 24));
        auto gauge = VNChartView::initWithFrame(host->bounds());
        gauge->setBaseValue(4.2f);
        gauge->setScaleEndAngle(325);
        gauge->setScaleStartAngle(35);
        gauge->setMinYield(4);
        gauge->setMaxYield(12);
        // The percent is the rate over the maximum yield of 12: rate 8 gives about 0.667, and the
        // needle label is then expected to read 8.00%.
        gauge->setPercentValue(c.rate / 12);
        gauge->setEveryDayMaxYield(c.yuan);
        gauge->setYieldUpdateTime("5分钟前");
        host->addSubview(gauge);
        // Two seconds let the needle reach its percent before the label is read and the picture
        // taken.
        advance(2);
        // The int cast drops any fraction, so this expected label only fits whole rates such as
        // these three.
        EXPECT_EQ(gauge->needleLabel(), std::to_string(static_cast<int>(c.rate)) + ".00%");
        testenv::expectSnapshot(ui::renderToImage(*host, 1.0), c.file);
    }
}

TEST_F(HomeSnapshotTest, TheFirstStartGuide) {
    // With storeRecord(false) the launch ends on the welcome controller, whose start button is
    // then pressed directly rather than tapped.
    storeRecord(false);
    launch();
    advance(3.6);
    std::dynamic_pointer_cast<VNWelcomeViewController>(delegate->window()->rootViewController())->startEnjoyBTNPress();
    pass(2);  // the pointer has come to rest
    testenv::expectSnapshot(frame(), "tests/snapshots/steps_guide.png");
}

// The first-start guide on each screen size the app lays out for: both of its buttons lie
// on the screen and put it away, and its income picture hides the live gauge beneath (the
// strip looks the same whatever the gauge shows).
class GuideAtEverySizeTest : public HomeSnapshotTest, public ::testing::WithParamInterface<ui::Size> {
protected:
    void SetUp() override {
        HomeSnapshotTest::SetUp();
        auto& d = platform::Device::current();
        // The size is set after the base set-up and before each test launches, so the app lays
        // itself out for it.
        d.screenWidth = GetParam().width;
        d.screenHeight = GetParam().height;
    }
    ui::ViewPtr byId(const char* id) {
        return delegate->window()->findView([&](const ui::View& v) { return v.accessibilityIdentifier() == id; });
    }
    // The view's frame in the window lies within the screen.
    void expectOnScreen(const ui::ViewPtr& view, const char* what) {
        ASSERT_TRUE(view) << what;
        // Converting to a null view gives window coordinates, which are then checked against the
        // window's bounds.
        const ui::Rect r = view->convertRectToView(view->bounds(), nullptr);
        EXPECT_TRUE(delegate->window()->bounds().contains(r))
            << what << " at (" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
    }
    // Pixels of the two pictures (one point a pixel) that differ inside the rectangle.
    static long differingPixels(const gfx::Image& a, const gfx::Image& b, const ui::Rect& r) {
        long n = 0;
        for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y)
            for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
                const auto p = a.pixelAt(x, y), q = b.pixelAt(x, y);
                // Channel differences are summed, and a pixel counts only when that sum exceeds
                // 0.05; the rectangle's edges are truncated to whole pixels and must lie inside
                // both pictures.
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.05) ++n;
            }
        return n;
    }
};

TEST_P(GuideAtEverySizeTest, ItsButtonsLieOnTheScreenAndItsPictureHidesTheLiveGauge) {
    storeRecord(false);
    launch();
    advance(3.6);
    std::dynamic_pointer_cast<VNWelcomeViewController>(delegate->window()->rootViewController())->startEnjoyBTNPress();
    pass(2);
    const ui::ViewPtr next = byId("guideNext");
    expectOnScreen(next, "the guide's first button");

    // The income picture: the strip it shows, within the screen.
    auto picture = delegate->window()->findView([](const ui::View& v) {
        // The guide's picture is the image view whose direct parent is a guide view; the first
        // match is taken.
        auto image = dynamic_cast<const ui::ImageView*>(&v);
        return image && dynamic_cast<const VNGuideView*>(v.superview());
    });
    ASSERT_TRUE(picture);
    // Clipping to the window keeps differingPixels from reading outside the rendered frame where
    // the picture runs past the screen edge.
    const ui::Rect strip =
        picture->convertRectToView(picture->bounds(), nullptr).intersection(delegate->window()->bounds());
    const gfx::Image before = frame();
    auto gauge = std::dynamic_pointer_cast<VNChartView>(byId("gauge"));
    ASSERT_TRUE(gauge);
    // A new daily yield changes what the gauge draws; if the guide's picture covers the strip, no
    // pixel inside it may change.
    gauge->setEveryDayMaxYield(66.6f);
    pass(1);
    EXPECT_EQ(differingPixels(before, frame(), strip), 0) << "the live gauge shows through the guide's picture";

    // An ASSERT inside expectOnScreen only leaves the helper, so the test itself returns here
    // rather than tap a missing button.
    if (!next) return;
    testenv::tapOn(*delegate->window(), *next);
    pass(0.5);
    const ui::ViewPtr done = byId("guideDone");
    expectOnScreen(done, "the guide's second button");
    if (!done) return;
    testenv::tapOn(*delegate->window(), *done);
    pass(0.5);
    // Once the second button is tapped, no guide view may remain anywhere in the window.
    EXPECT_FALSE(delegate->window()->findView([](const ui::View& v) { return dynamic_cast<const VNGuideView*>(&v); }))
        << "the guide still covers the home screen";
}

// Four portrait sizes, each test named by width and height, for example 320x568.
INSTANTIATE_TEST_SUITE_P(ScreenSizes, GuideAtEverySizeTest,
                         ::testing::Values(ui::Size{320, 480}, ui::Size{320, 568}, ui::Size{375, 667},
                                           ui::Size{414, 736}),
                         [](const ::testing::TestParamInfo<ui::Size>& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

TEST_F(HomeSnapshotTest, TheAdvertisementPopUp) {
    // A 295 by 508 picture, an orange-to-brown gradient with a white circle, drawn at scale 1 and
    // served as PNG for the advertisement.
    const std::string png = gfx::Image::draw({295, 508}, 1, [](gfx::GraphicsContext& c) {
                                c.drawLinearGradient({ui::Color::rgb(240, 140, 40), ui::Color::rgb(120, 50, 10)}, {},
                                                     {0, 0}, {0, 508});
                                c.setFillColor(ui::Color::white());
                                c.fillEllipseInRect(ui::Rect::make(100, 200, 95, 95));
                            }).pngData();
    server->script("/pictures/ad.png", Reply::raw(png, "image/png"));
    // Both keys are saved before the launch, the first pointing the picture at the test server, so
    // the visitor's launch finds an advertisement to show.
    VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(
        nlohmann::json{{"id", "7"}, {"pic", server->baseURL("/pictures/ad.png")}, {"url", "https://act.example.com"}},
        "ADDDIC");
    VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(nlohmann::json("YES"), "ISSHOWADD");
    launchVisitor();
    pass(2);  // the launch overlay has faded
    testenv::expectSnapshot(frame(), "tests/snapshots/steps_advertisement.png");
}

}  // namespace
