/*
 * Checks the storage's verification-button countdown on the virtual clock and its head-image
 * loading against a scripted local server. The fixture registers the app's pictures so the
 * placeholder image exists, and settle pumps the loop until no load is in flight. Countdown tests
 * advance the clock and then read the button's title, enabled state and colour. Image tests script
 * a reply per path, then check the view, the documents folder and the server's request count.
 */
#include <filesystem>
#include <vector>

#include "ScriptedServer.h"
#include "StoreTestSupport.h"
#include "core/widgets/AppImages.h"
#include "platform/InFlight.h"
#include "platform/RunLoop.h"
#include "platform/Sandbox.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

using testsupport::Reply;
using testsupport::ScriptedServer;

namespace {

// Each channel must match the colour built from 0–255 values within 1e-6, and alpha must be fully
// opaque, so colours compare despite floating-point rounding.
bool sameColor(ui::Color c, int r, int g, int b) {
    ui::Color want = ui::Color::rgb(r, g, b);
    return std::abs(c.r - want.r) < 1e-6 && std::abs(c.g - want.g) < 1e-6 && std::abs(c.b - want.b) < 1e-6 &&
           std::abs(c.a - 1.0) < 1e-6;
}

// A 12x9 point picture unlike the placeholder.
std::string headPNG() {
    // A solid 12x9 fill at scale 1, returned as PNG bytes; the tests tell it from the placeholder
    // by its width of 12.
    return ui::Image::draw({12, 9}, 1, [](gfx::GraphicsContext& ctx) {
               ctx.setFillColor(ui::Color::rgb(10, 20, 30));
               ctx.fillRect(ui::Rect::make(0, 0, 12, 9));
           }).pngData();
}

// The placeholder is recognised by its image name, not by its pixels.
bool showsPlaceholder(const ui::ImageView& view) { return view.image().name() == kDefaultHeadImageName; }

}  // namespace

class StoreViewsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        registerAppImages();  // the head image's placeholder is one of the app's pictures
    }
    void TearDown() override {
        // Detaches the button before the base teardown, so no button from this test stays with the
        // storage.
        VNPublicStorage::newInstance().manageVerificationButton(nullptr);
        StoreTest::TearDown();
    }
    // Pumps the loop until every load has answered.
    void settle() {
        // The wait is bounded by 10; runUntilIdle then drains any work the finished loads queued,
        // such as handing the image to its view.
        platform::RunLoop::main().runUntil([] { return platform::InFlight::count() == 0; }, 10);
        runUntilIdle();
    }
    ScriptedServer server;
};

TEST_F(StoreViewsTest, CountdownRunsSixtySecondsOnTheVirtualClock) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(kSendSmsCodeTitle);
    VNPublicStorage::newInstance().manageVerificationButton(button);

    struct Moment {
        double advanceBy;
        std::string title;
        bool enabled;
        int r, g, b;
    };
    // Advances are relative to the previous step, so the checks fall at t = 0, 1, 58, 59, 60 and
    // 90: grey and disabled up to 59, then enabled and green from 60 on.
    const std::vector<Moment> story = {
        {0, kSendSmsCodeTitle, false, 208, 208, 208},  // the title waits for the first tick
        {1, "59秒后可再次发送", false, 208, 208, 208},
        {57, "2秒后可再次发送", false, 208, 208, 208},
        {1, "1秒后可再次发送", false, 208, 208, 208},
        {1, kSendSmsCodeTitle, true, 136, 197, 6},
        {30, kSendSmsCodeTitle, true, 136, 197, 6},  // and stays so
    };
    double t = 0;
    for (const auto& m : story) {
        advance(m.advanceBy);
        t += m.advanceBy;
        SCOPED_TRACE("t=" + std::to_string(t));
        EXPECT_EQ(button->currentTitle(), m.title);
        EXPECT_EQ(button->isEnabled(), m.enabled);
        EXPECT_TRUE(sameColor(button->backgroundColor(), m.r, m.g, m.b));
    }
    // Once the countdown ends, the storage holds no timer.
    EXPECT_EQ(VNPublicStorage::newInstance().timers(), nullptr);
}

TEST_F(StoreViewsTest, SecondButtonTakesOverAndTheFirstStaysGrey) {
    auto first = std::make_shared<ui::Button>();
    auto second = std::make_shared<ui::Button>();
    auto& storage = VNPublicStorage::newInstance();
    storage.manageVerificationButton(first);
    advance(10);
    // The second button takes over at t=10, leaving the first frozen at its last title, 60 − 10 =
    // 50 seconds.
    storage.manageVerificationButton(second);
    advance(1);
    EXPECT_EQ(second->currentTitle(), "59秒后可再次发送");
    // At t=70 the second button has run its full sixty seconds from t=10 and is enabled again.
    advance(59);

    EXPECT_TRUE(second->isEnabled());
    EXPECT_EQ(second->currentTitle(), kSendSmsCodeTitle);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->currentTitle(), "50秒后可再次发送");
    EXPECT_TRUE(sameColor(first->backgroundColor(), 208, 208, 208));
}

TEST_F(StoreViewsTest, OwnHeadImageIsDownloadedOnceThenServedFromTheCache) {
    server.script("/h/u1.png", Reply::raw(headPNG(), "image/png"));
    const std::string url = server.baseURL("/h/u1.png");
    shared().setHeadUrl(url);
    auto& storage = VNPublicStorage::newInstance();

    auto view = std::make_shared<ui::ImageView>();
    storage.setIMGByURLtoImageVC(url, view);
    EXPECT_TRUE(showsPlaceholder(*view));
    settle();
    EXPECT_EQ(view->image().size().width, 12);
    // The downloaded image is stored in the documents folder under the address's last path
    // component.
    EXPECT_TRUE(std::filesystem::exists(platform::Sandbox::documentsDir() + "/u1.png"));
    EXPECT_EQ(server.requestCount(), 1u);

    // Another view, the same address: the cached file, no request.
    server.script("/h/u1.png", Reply::statusOnly(404));
    auto again = std::make_shared<ui::ImageView>();
    storage.setIMGByURLtoImageVC(url, again);
    settle();
    EXPECT_EQ(again->image().size().width, 12);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(StoreViewsTest, HeadImageFailuresLeaveThePlaceholder) {
    struct Case {
        const char* what;
        std::optional<std::string> path;
        Reply reply;
    };
    const std::vector<Case> cases = {
        {"absent address", std::nullopt, Reply::statusOnly(200)},
        {"empty address", std::string(), Reply::statusOnly(200)},
        {"not found", "/h/a.png", Reply::statusOnly(404)},
        {"server error", "/h/b.png", Reply::statusOnly(500)},
        {"not a picture", "/h/c.png", Reply::raw("<html>", "text/html")},
        {"dropped connection", "/h/d.png", Reply::drop()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<std::string> url;
        if (c.path) {
            // An absent path leaves the address absent; an empty path gives an empty address and
            // no script; any other path is scripted with its reply.
            url = c.path->empty() ? std::string() : server.baseURL(*c.path);
            if (!c.path->empty()) server.script(*c.path, c.reply);
        }
        shared().setHeadUrl(url);
        auto view = std::make_shared<ui::ImageView>();
        VNPublicStorage::newInstance().setIMGByURLtoImageVC(url, view);
        settle();
        EXPECT_TRUE(showsPlaceholder(*view));
    }
    // No failed case may leave a file in the documents folder.
    std::vector<std::string> docs;
    for (const auto& e : std::filesystem::directory_iterator(platform::Sandbox::documentsDir()))
        docs.push_back(e.path().filename());
    EXPECT_TRUE(docs.empty());
}

TEST_F(StoreViewsTest, OtherUsersHeadImagesGoThroughTheImageLoader) {
    server.script("/h/other.png", Reply::raw(headPNG(), "image/png"));
    auto& storage = VNPublicStorage::newInstance();

    auto none = std::make_shared<ui::ImageView>();
    // With no address, the placeholder is set at once, before any settle.
    storage.rankingsetIMGByURLtoImageVC(std::nullopt, none);
    EXPECT_TRUE(showsPlaceholder(*none));

    auto view = std::make_shared<ui::ImageView>();
    storage.rankingsetIMGByURLtoImageVC(server.baseURL("/h/other.png"), view);
    settle();
    EXPECT_EQ(view->image().size().width, 12);
    // Unlike the user's own head image, this one is not stored in the documents folder.
    EXPECT_FALSE(std::filesystem::exists(platform::Sandbox::documentsDir() + "/other.png"));
}
