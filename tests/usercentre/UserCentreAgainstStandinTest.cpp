// The user centre end to end: the whole app on the simulated phone against
// the stand-in service, a user logged in through the app's service class.
#include <functional>

#include "AppTestSupport.h"
#include "QuietStandin.h"
#include "Server.h"
#include "TestEnv.h"
#include "app/AppDelegate.h"
#include "app/AppEntry.h"
#include "app/LeftSlideViewController.h"
#include "app/VNLeftMenuController.h"
#include "core/service/VNAccountService.h"
#include "core/service/VNBaseHandle.h"
#include "core/service/VNUserService.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "core/widgets/AppShell.h"
#include "core/widgets/ShellNotifications.h"
#include "platform/InFlight.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/kits/Contacts.h"
#include "platform/kits/HealthStore.h"
#include "platform/kits/ImagePicker.h"
#include "platform/kits/PushClient.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ContactCard.h"
#include "platform/net/URLLoader.h"
#include "usercentre/VNInviteRuleViewControllers.h"
#include "usercentre/VNModificationNickNameViewController.h"
#include "usercentre/VNMyInformationViewController.h"
#include "usercentre/VNinfoCenterViewController.h"
#include "usercentre/VNinviteViewController.h"

using namespace strido;
using nlohmann::json;

namespace {

// The mobile number of the seeded user; the tests log in with it and seed its messages.
const std::string kPhone = "13812345678";

// A view counts as shown only when it is attached to a window and neither it nor any ancestor is
// hidden or has an alpha of 0.01 or less. Its frame, converted to window space, must also overlap
// the window's bounds.
bool isShown(const ui::View& view) {
    ui::Window* w = view.window();
    if (!w) return false;
    for (const ui::View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    return view.convertRectToView(view.bounds(), nullptr).intersects(w->bounds());
}

// Samples only the centre pixel. It is reddish when red is above 0.8 and green and blue are below
// 0.2, e.g. the pure red fill drawn in the upload test. A null or placeholder image never counts.
bool reddish(const ui::Image& image) {
    if (image.isNull() || image.isPlaceholder()) return false;
    auto c = image.pixelAt(image.pixelWidth() / 2, image.pixelHeight() / 2);
    return c.r > 0.8 && c.g < 0.2 && c.b < 0.2;
}

}  // namespace

// Runs the whole app against a local test server. Real worker threads do the network work, so
// waits go through settle() rather than fixed sleeps.
class UserCentreAgainstStandin : public testenv::PlatformTest {
protected:
    UserCentreAgainstStandin() { workers = testenv::Workers::Threads; }
    void SetUp() override {
        PlatformTest::SetUp();
        apptest::resetShellKits();
        // Step reading was granted on an earlier run: no access guide over the menu.
        platform::HealthStore::shared().setHealthDataAvailable(true);
        platform::UserDefaults::standard().setBool(kDefaultsSetReadAccess, true);
        platform::Contacts::shared().reset();
        platform::ImagePicker::shared().reset();
        shellHooks() = {};
        VNUserModel::shareInstance().reset();
        // Starts the server, then points both service base addresses at it.
        // reloadBaseURLsFromSettings must come after the settings change, or the services keep
        // their old addresses.
        const std::string base = server.start(testsupport::quietStandinOptions());
        auto& settings = AppSettings::current();
        settings.appServiceBaseURL = base + "/stridoApp";
        settings.accountServiceBaseURL = base + "/hadrixApp";
        VNBaseHandle::reloadBaseURLsFromSettings();
        // Seeds the account used by logInAndLaunch: its number, password and nickname appear later
        // in these tests.
        server.seedUser({kPhone, "abc12345", "135790", 100000, true, "走路的人"});
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the app and its delegate go before the server stops. The base
        // addresses are reloaded from reset settings, so later tests do not call the stopped
        // server.
        ui::Application::resetShared();
        delegate.reset();
        server.stop();
        AppSettings::reset();
        VNBaseHandle::reloadBaseURLsFromSettings();
        VNUserModel::shareInstance().reset();
        PlatformTest::TearDown();
    }

    // Runs the main loop (the clock standing) until nothing is in flight and nothing is due.
    void settle() { ASSERT_TRUE(platform::InFlight::settle(30)) << platform::InFlight::count() << " still in flight"; }
    // Settles before advancing so pending work finishes at the current time. It settles again
    // afterwards so timers that came due during the advance also run to the end.
    void wait(double seconds) {
        settle();
        advance(seconds);
        settle();
    }
    // Turns a callback-style service call into a returned value. The result goes into a shared
    // optional that the callback keeps alive, and the main loop runs until it is filled or the
    // limit of 10 passes. Without a reply, a default VNResponse comes back.
    VNResponse call(const std::function<void(VNBaseService::ResponseBlock)>& start) {
        auto got = std::make_shared<std::optional<VNResponse>>();
        start([got](const VNResponse& r) { *got = r; });
        platform::RunLoop::main().runUntil([&] { return got->has_value(); }, 10);
        return got->value_or(VNResponse{});
    }

    // Logs in through the app's service class, then starts the app.
    void logInAndLaunch() {
        // Login and the profile fetch both run before launch, so the app starts already logged in
        // with the seeded profile.
        ASSERT_TRUE(call([](auto b) { VNUserService::userLoginWithMobileNopasswordcallback(kPhone, "abc12345", b); }).isSuccess);
        ASSERT_TRUE(call([](auto b) { VNUserService::getUserInforCallBack(b); }).isSuccess);
        // The EXITS default is set before launch; launch() then runs with this delegate, and
        // wait(3.6) lets its timed start-up steps run.
        platform::UserDefaults::standard().setBool("EXITS", true);
        delegate = std::static_pointer_cast<AppDelegate>(makeApplicationDelegate());
        ui::Application::shared().setDelegate(delegate);
        ui::Application::shared().launch();
        wait(3.6);
    }

    std::shared_ptr<VNLeftMenuController> menu() const {
        // Returns null when the slide controller's left controller is not the menu controller.
        return std::dynamic_pointer_cast<VNLeftMenuController>(delegate->leftSlide()->leftVC());
    }
    ui::ViewControllerPtr top() const { return delegate->navigationVC()->topViewController(); }
    template <class T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(top());
    }
    // True when any view whose displayed text equals text exactly is also shown by isShown.
    bool shows(const std::string& text) const {
        for (auto& v : delegate->window()->findAllViews([&](const ui::View& v) { return v.displayedText() == text; }))
            if (isShown(*v)) return true;
        return false;
    }
    // Taps what a finger on the text would reach.
    bool tap(const std::string& text, bool byId = false) {
        auto w = delegate->window();
        w->layoutTree();
        for (auto& v : w->findAllViews([&](const ui::View& v) {
                 return byId ? v.accessibilityIdentifier() == text : v.displayedText() == text;
             })) {
            if (!isShown(*v)) continue;
            auto hit = w->hitTest(v->convertPointToView(v->bounds().center(), nullptr), nullptr);
            // A view covered by another view at its centre is skipped, so a tap never reaches
            // through an overlay.
            if (!hit || !(hit == v || hit->isDescendantOfView(v.get()) || v->isDescendantOfView(hit.get()))) continue;
            bool ok = w->tapView(*v);
            settle();
            return ok;
        }
        return false;
    }
    // Opens the side menu; the one-time hint over it (no head image yet) is tapped away.
    void openMenu() {
        delegate->leftSlide()->openLeftView();
        wait(0.5);
        // The hint's result is ignored, since the hint may not be there to tap.
        tap("headImageLeader", true);
    }
    void openMenuRow(const std::string& title) {
        openMenu();
        ASSERT_TRUE(tap(title)) << title;
        wait(1);
    }
    std::shared_ptr<VNMyInformationViewController> openMyInformation() {
        openMenu();
        // The head image in the menu opens the profile screen. The result is null when something
        // else ends up on top.
        EXPECT_TRUE(tap("menuHeadImage", true));
        wait(1);
        return topAs<VNMyInformationViewController>();
    }

    standin::Server server;
    std::shared_ptr<AppDelegate> delegate;
};

TEST_F(UserCentreAgainstStandin, AnUploadedHeadImageShowsInTheSideMenu) {
    logInAndLaunch();
    auto info = openMyInformation();
    ASSERT_TRUE(info);
    // Draws an 80x80 image filled with pure red and encodes it as PNG, so reddish() can recognise
    // it after upload and download.
    const std::string red = ui::Image::draw({80, 80}, 1, [](gfx::GraphicsContext& g) {
                                g.setFillColor(ui::Color::red());
                                g.fillRect(ui::Rect::make(0, 0, 80, 80));
                            }).pngData();
    platform::ImagePicker::shared().scriptPick({"image/png", red, red});
    ASSERT_TRUE(tap("headFlag", true));
    ASSERT_TRUE(tap("从手机相册选择"));
    wait(0.5);
    const auto address = VNUserModel::shareInstance().headUrl().value_or("");
    // rfind with a start position of 0 only matches at the start, so this checks that the address
    // begins with the server's head-image path.
    EXPECT_EQ(address.rfind(server.baseURL() + "/stridoApp/strido/img/head/", 0), 0u) << address;
    EXPECT_TRUE(shows("头像设置成功!"));
    EXPECT_TRUE(reddish(info->headImageView()->image()));
    EXPECT_TRUE(reddish(menu()->leftMenuView()->userHeadImage()->image()));
    // The service keeps the picture under that address, and the profile says so.
    std::optional<platform::net::URLResponse> picture;
    // Fetches the image straight from the returned address to check that the server stores the
    // uploaded picture.
    platform::net::URLLoader::load(platform::net::URLRequest::withURL(address),
                                   [&](const platform::net::URLResponse& r) { picture = r; });
    platform::RunLoop::main().runUntil([&] { return picture.has_value(); }, 10);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(reddish(ui::Image::fromData(picture->body)));
    // Clears the local copy first, so the matching address after the refetch must come from the
    // server.
    VNUserModel::shareInstance().setHeadUrl(std::string());
    ASSERT_TRUE(call([](auto b) { VNUserService::getUserInforCallBack(b); }).isSuccess);
    EXPECT_EQ(VNUserModel::shareInstance().headUrl(), address);
    // Back home, the menu's next refresh shows it from the cache.
    delegate->navigationVC()->popToRootViewControllerAnimated(false);
    wait(1);
    EXPECT_TRUE(reddish(menu()->leftMenuView()->userHeadImage()->image()));
}

TEST_F(UserCentreAgainstStandin, AFriendInvitedFromAContactShowsInTheList) {
    platform::Contacts::shared().setAuthorizationStatus(platform::Contacts::Authorization::Authorized);
    // The contact has a mobile number and a landline; the mobile number is tapped on the contact
    // card.
    platform::Contacts::shared().setContacts({{"c9", "赵", "六", {{"mobile", "137-0000-1234"}, {"work", "010-8888-6666"}}, {}}});
    logInAndLaunch();
    // The seeded account has an ID number and no friend has been counted yet, so rule page B is
    // what opens.
    openMenuRow("邀请好友");  // an ID number and nobody counted yet: rule page B
    ASSERT_TRUE(topAs<VNInviteRuleBViewController>());
    ASSERT_TRUE(tap("立即邀请"));
    wait(0.5);
    ASSERT_TRUE(tap("inviteContacts", true));
    platform::Contacts::shared().pickContact("c9");
    wait(0.5);
    ASSERT_TRUE(topAs<ui::ContactViewController>());
    ASSERT_TRUE(tap("137-0000-1234"));
    wait(0.5);
    ASSERT_TRUE(tap("确定"));
    ASSERT_TRUE(shows("邀请好友成功"));
    ASSERT_TRUE(tap("确定"));
    wait(1);
    auto list = topAs<VNinviteViewController>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->inviteFriendsArray.size(), 1u);
    EXPECT_TRUE(shows("赵六"));
    // The row shows the picked number without its dashes and with the middle four digits masked.
    EXPECT_TRUE(shows("137****1234"));
    EXPECT_TRUE(shows("0.00元"));
    // The same friend again: the service's refusal is shown.
    list->inviteBottomViewinviteBtnClick(*list->bottomView(), *list->bottomView()->inviteButton);
    wait(0.5);
    ASSERT_TRUE(tap("inviteContacts", true));
    platform::Contacts::shared().pickContact("c9");
    wait(0.5);
    ASSERT_TRUE(tap("137-0000-1234"));
    wait(0.5);
    ASSERT_TRUE(tap("确定"));
    // Inviting the same number again shows the service's refusal instead of adding a second row.
    EXPECT_TRUE(shows("该好友已被邀请"));
}

TEST_F(UserCentreAgainstStandin, MessagesAreReadOpenedAndKept) {
    server.seedMessage(kPhone, "欢迎加入Strido", "走路也能赚钱，快去看看吧。");
    server.seedMessage(kPhone, "收益到账", "昨日收益已存入您的账户。");
    logInAndLaunch();
    auto centre = std::make_shared<VNinfoCenterViewController>();
    delegate->navigationVC()->pushViewController(centre, false);
    wait(0.5);
    // Oldest first, the service's own welcome before them.
    const auto count = centre->dataArray.size();
    ASSERT_GE(count, 2u);
    EXPECT_EQ(centre->dataArray[count - 2].pushTitle, "欢迎加入Strido");
    EXPECT_EQ(centre->dataArray[count - 1].pushTitle, "收益到账");
    EXPECT_TRUE(shows("收益到账"));
    // Opens the earlier of the two seeded messages.
    centre->inforTableView->tapRowAtIndexPath(ui::IndexPath::forRow(static_cast<int>(count) - 2, 0));
    wait(0.5);
    auto detail = topAs<VNInformationViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->contentView()->text(), "走路也能赚钱，快去看看吧。");
    delegate->navigationVC()->popViewControllerAnimated(false);
    wait(0.5);
    // After returning from the detail page, the opened message is marked as read in the list's
    // data.
    EXPECT_EQ(centre->dataArray[count - 2].pushReaded, 1);
    // A second visit shows them all again, the one opened read.
    delegate->navigationVC()->popToRootViewControllerAnimated(false);
    // A new controller loads the list again. It must hold the same number of messages, with the
    // read mark kept only on the opened one.
    centre = std::make_shared<VNinfoCenterViewController>();
    delegate->navigationVC()->pushViewController(centre, false);
    wait(0.5);
    ASSERT_EQ(centre->dataArray.size(), count);
    EXPECT_EQ(centre->dataArray[count - 2].pushReaded, 1);
    EXPECT_EQ(centre->dataArray[count - 1].pushReaded, 0);
}

TEST_F(UserCentreAgainstStandin, ANewNicknameReachesTheServiceAndTheMenu) {
    logInAndLaunch();
    auto info = openMyInformation();
    ASSERT_TRUE(info);
    EXPECT_TRUE(shows("走路的人"));
    info->infoTableView->tapRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    wait(0.6);
    auto nick = topAs<VNModificationNickNameViewController>();
    ASSERT_TRUE(nick);
    // Empties the field and then types a nickname with a space at each end.
    nick->modificationNickNameView->nickNameInputTextField->setText("");
    delegate->window()->typeText(" 健步如飞 ");
    nick->modificationNickNameView->communitButton->sendActions(ui::ControlEvent::TouchUpInside);
    settle();
    EXPECT_TRUE(shows("昵称修改成功"));
    // After the success notice, the app returns to the profile screen by itself within 2.5
    // seconds.
    wait(2.5);
    EXPECT_EQ(top(), info);
    EXPECT_TRUE(shows("健步如飞"));
    EXPECT_EQ(menu()->leftMenuView()->nameTextField()->text(), "健步如飞");
    // Clears the local nickname so the refetched value proves the service stored the trimmed form.
    VNUserModel::shareInstance().setNickName(std::string());
    ASSERT_TRUE(call([](auto b) { VNUserService::getUserInforCallBack(b); }).isSuccess);
    EXPECT_EQ(VNUserModel::shareInstance().nickName(), "健步如飞");  // stored by the service, trimmed
}

TEST_F(UserCentreAgainstStandin, LogoutWithPendingStepsWarnsFirst) {
    logInAndLaunch();
    // An entry saved under the history step key makes logout warn about pending uploads.
    VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(json::array({{{"steps", "4200"}, {"date", "2025-06-01"}}}),
                                                            "kHistoryStepData");
    auto info = openMyInformation();
    ASSERT_TRUE(info);
    ASSERT_TRUE(tap("退出登录"));
    EXPECT_TRUE(shows("历史步数上传中，退出会影响您的收益！"));
    // Choosing to wait keeps the user logged in.
    ASSERT_TRUE(tap("等待"));
    wait(0.5);
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());
    ASSERT_TRUE(tap("退出登录"));
    ASSERT_TRUE(tap("退出"));
    wait(1);
    EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
    // Logging out leaves only the root controller on the stack, and the menu shows the logged-out
    // name.
    EXPECT_EQ(delegate->navigationVC()->viewControllers().size(), 1u);
    EXPECT_EQ(menu()->leftMenuView()->nameTextField()->text(), "未登录");
    // The service no longer takes the session.
    auto after = call([](auto b) { VNUserService::getUserInforCallBack(b); });
    // The old session is refused with code 9902 after logout.
    EXPECT_EQ(after.responseCode, 9902);
}
