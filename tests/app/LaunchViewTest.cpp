#include <unistd.h>

#include <fstream>

#include "AppTestSupport.h"
#include "app/LaunchView.h"
#include "platform/Files.h"
#include "platform/Reachability.h"
#include "platform/Sandbox.h"
#include "platform/gfx/GraphicsContext.h"

using namespace strido;

using namespace apptest;
using testsupport::Reply;

TEST_F(ShellTest, StartPictureIsAskedForOnceThenDownloadedThenCached) {
    const std::string png = gfx::Image::draw({40, 20}, 1.0, [](gfx::GraphicsContext&) {}).pngData();
    ASSERT_FALSE(png.empty());
    // An address that is sent percent-escaped (UTF-8, a space).
    const std::string picUrl = server->baseURL("/pictures/启动 图.png");
    notFirstStart();
    storeRecord(false);
    auto startPicture = [&] { return delegate->launchImageView()->startPictureView()->image(); };

    // First start: no address yet, the placeholder only; the address is kept for the next start.
    server->script("/stridoApp/strido/common/startPic", Reply::envelope(0, "", {{"picUrl", picUrl}}));
    server->script("/pictures/启动 图.png", Reply::raw(png, "image/png"));
    launch();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("localLaunchImageUrl"), picUrl);
    EXPECT_TRUE(server->requestsTo("/pictures/启动 图.png").empty());
    EXPECT_FALSE(platform::files::exists(strido::LaunchView::localLaunchImagePath()));

    // Second start: downloaded, shown and cached; the address is not asked for again.
    ui::Application::resetShared();
    launch();
    EXPECT_EQ(server->requestsTo("/stridoApp/strido/common/startPic").size(), 1u);
    EXPECT_EQ(startPicture().size(), (gfx::Size{40, 20}));
    EXPECT_TRUE(platform::files::exists(strido::LaunchView::localLaunchImagePath()));

    // Later starts: the cached picture at once, the file refreshed behind it.
    ui::Application::resetShared();
    delegate = std::static_pointer_cast<strido::AppDelegate>(strido::makeApplicationDelegate());
    ui::Application::shared().setDelegate(delegate);
    ui::Application::shared().launch();
    EXPECT_EQ(startPicture().size(), (gfx::Size{40, 20}));
    settle();
    EXPECT_EQ(server->requestsTo("/pictures/启动 图.png").size(), 2u);
}

TEST_F(ShellTest, BrokenStartPictureLeavesThePlaceholder) {
    notFirstStart();
    storeRecord(false);
    platform::UserDefaults::standard().setString("localLaunchImageUrl", server->baseURL("/pictures/bad.png"));
    server->script("/pictures/bad.png", Reply::raw("not a picture", "image/png"));
    launch();
    EXPECT_FALSE(platform::files::exists(strido::LaunchView::localLaunchImagePath()));
    EXPECT_NE(delegate->launchImageView()->startPictureView()->image().size(), (gfx::Size{40, 20}));
}

// A cached start picture beyond its size limit (a spoiled phone) is removed
// unread, reported, and downloaded again; the placeholder shows meanwhile.
TEST_F(ShellTest, OversizedCachedStartPictureIsRemovedAndFetchedAgain) {
    const std::string png = gfx::Image::draw({40, 20}, 1.0, [](gfx::GraphicsContext&) {}).pngData();
    notFirstStart();
    storeRecord(false);
    const std::string path = strido::LaunchView::localLaunchImagePath();
    ASSERT_TRUE(platform::files::atomicWrite(path, png));
    ASSERT_EQ(::truncate(path.c_str(), strido::LaunchView::kMaxCachedPictureBytes + 1), 0);
    platform::UserDefaults::standard().setString("localLaunchImageUrl", server->baseURL("/pictures/s.png"));
    server->script("/pictures/s.png", Reply::raw(png, "image/png"));

    ::testing::internal::CaptureStderr();
    launch();
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(path + " is larger than"), std::string::npos) << report;
    EXPECT_EQ(delegate->launchImageView()->startPictureView()->image().size(), (gfx::Size{40, 20}));
    EXPECT_EQ(platform::files::readFile(path), png);
}

// A death while the start picture was being saved left its unfinished copy
// beside it. A launch without the network saves nothing, and still leaves
// no such copy behind; the cached picture shows.
TEST_F(ShellTest, AnOfflineLaunchClearsWhatACutShortPictureSaveLeft) {
    const std::string png = gfx::Image::draw({40, 20}, 1.0, [](gfx::GraphicsContext&) {}).pngData();
    notFirstStart();
    storeRecord(false);
    const std::string path = strido::LaunchView::localLaunchImagePath();
    // Written as an earlier run left them (a save in this process would clear
    // the leftovers first).
    ASSERT_TRUE(platform::files::ensureDir(platform::Sandbox::documentsDir()));
    std::ofstream(path, std::ios::binary) << png;
    const std::string left = path + ".tmp.99999.12345";
    std::ofstream(left) << png.substr(0, png.size() / 2);
    platform::UserDefaults::standard().setString("localLaunchImageUrl", server->baseURL("/pictures/s.png"));
    platform::Reachability::setReachable(false);

    ::testing::internal::CaptureStderr();
    launch();
    ::testing::internal::GetCapturedStderr();
    platform::Reachability::setReachable(true);
    EXPECT_TRUE(server->requestsTo("/pictures/s.png").empty());
    EXPECT_EQ(delegate->launchImageView()->startPictureView()->image().size(), (gfx::Size{40, 20}));
    EXPECT_FALSE(platform::files::exists(left));
    EXPECT_EQ(platform::files::readFile(path), png);
}
