// Pictures of the home screen, compared with their references: a visitor's
// and a logged-in user's home, the gauge at three rates, the guide and the
// advertisement pop-up.

#include "HomeTestSupport.h"
#include "Snapshot.h"
#include "app/VNWelcomeViewController.h"
#include "core/widgets/AppImages.h"
#include "steps/StepsImages.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Render.h"

using namespace hometest;

namespace {

class HomeSnapshotTest : public HomeTest {
protected:
    gfx::Image frame() { return ui::renderToImage(*delegate->window(), 1.0); }
    void income(float rate, float yuan) {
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
        gauge->setPercentValue(c.rate / 12);
        gauge->setEveryDayMaxYield(c.yuan);
        gauge->setYieldUpdateTime("5分钟前");
        host->addSubview(gauge);
        advance(2);
        EXPECT_EQ(gauge->needleLabel(), std::to_string(static_cast<int>(c.rate)) + ".00%");
        testenv::expectSnapshot(ui::renderToImage(*host, 1.0), c.file);
    }
}

TEST_F(HomeSnapshotTest, TheFirstStartGuide) {
    storeRecord(false);
    launch();
    advance(3.6);
    std::dynamic_pointer_cast<VNWelcomeViewController>(delegate->window()->rootViewController())->startEnjoyBTNPress();
    pass(2);  // the pointer has come to rest
    testenv::expectSnapshot(frame(), "tests/snapshots/steps_guide.png");
}

TEST_F(HomeSnapshotTest, TheAdvertisementPopUp) {
    const std::string png = gfx::Image::draw({295, 508}, 1, [](gfx::GraphicsContext& c) {
                                c.drawLinearGradient({ui::Color::rgb(240, 140, 40), ui::Color::rgb(120, 50, 10)}, {},
                                                     {0, 0}, {0, 508});
                                c.setFillColor(ui::Color::white());
                                c.fillEllipseInRect(ui::Rect::make(100, 200, 95, 95));
                            }).pngData();
    server->script("/pictures/ad.png", Reply::raw(png, "image/png"));
    VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(
        nlohmann::json{{"id", "7"}, {"pic", server->baseURL("/pictures/ad.png")}, {"url", "https://act.example.com"}},
        "ADDDIC");
    VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(nlohmann::json("YES"), "ISSHOWADD");
    launchVisitor();
    pass(2);  // the launch overlay has faded
    testenv::expectSnapshot(frame(), "tests/snapshots/steps_advertisement.png");
}

}  // namespace
