// My information, the nickname and the account menu in the running shell.
#include "UserCentreTestSupport.h"
#include "app/VNLeftMenuController.h"
#include "app/LeftSlideViewController.h"
#include "core/store/VNPublicStorage.h"
#include "core/store/VNSaveDataUtils.h"
#include "platform/Files.h"
#include "platform/UserDefaults.h"
#include "platform/gfx/GraphicsContext.h"
#include "usercentre/VNModificationNickNameViewController.h"
#include "usercentre/VNMyInformationViewController.h"
#include "usercentre/VNMyStridoViewController.h"

using namespace uctest;
using nlohmann::json;

namespace {

// A picture of one colour, as the picker hands it back.
std::string solidPNG(ui::Color color) {
    // Draws a 60x60 square filled with one colour and returns it as PNG bytes. These bytes feed
    // both the picker script and the scripted server.
    return ui::Image::draw({60, 60}, 1, [&](gfx::GraphicsContext& g) {
               g.setFillColor(color);
               g.fillRect(ui::Rect::make(0, 0, 60, 60));
           })
        .pngData();
}

bool reddish(const ui::Image& image) {
    // A null or placeholder image counts as not red, so a head image that is missing or still
    // loading fails the check. Otherwise only the centre pixel is tested.
    if (image.isNull() || image.isPlaceholder()) return false;
    auto c = image.pixelAt(image.pixelWidth() / 2, image.pixelHeight() / 2);
    return c.r > 0.8 && c.g < 0.2 && c.b < 0.2;
}

}  // namespace

class MyInformationTest : public UserCentreTest {
protected:
    // Fills the shared user model before opening the screen, which reads its rows from the model.
    // card false clears the bank number, so the bank row takes its unbound path. Issue bank 3 is
    // what makes the icon checked later be "bank_icon_3".
    std::shared_ptr<VNMyInformationViewController> openWithRecord(bool card) {
        start();
        auto& r = VNUserModel::shareInstance();
        r.setNickName(std::string("小明"));
        r.setUserName(std::string("王小明"));
        r.setIdNo(std::string("110101199001011234"));
        r.setBankNo(card ? std::optional<std::string>("6222 **** 1234") : std::nullopt);
        r.setIssueBank(3);
        return open<VNMyInformationViewController>();
    }
};

TEST_F(MyInformationTest, RowsShowTheRecordAndLeadToTheirScreens) {
    auto screen = openWithRecord(true);
    EXPECT_EQ(screen->title(), "我的资料");
    // Every label and value must be on screen, and a failure names the missing string. The rows
    // used below are: 0 opens the nickname screen, 1 changes the number, 2 is the name, and 4 is
    // the bank.
    for (const char* t : {"头像", "昵称", "小明", "手机号", "138****0000", "姓名", "王小明", "身份证", "110101199001011234",
                          "银行卡", "6222 **** 1234", "退出登录"})
        EXPECT_TRUE(shows(t)) << t;
    auto cell = [&](int row) {
        return std::dynamic_pointer_cast<VNNomaleCustomerTableViewCell>(
            screen->infoTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    };
    // Name and ID rows show no arrow; the bank row has its bank's icon left of the number.
    EXPECT_TRUE(cell(2)->accessoryImageView->isHidden());
    EXPECT_FALSE(cell(4)->accessoryImageView->isHidden());
    ASSERT_TRUE(cell(4)->bankICOVC && cell(4)->bankICOVC->superview());
    EXPECT_EQ(cell(4)->bankICOVC->image().name(), "bank_icon_3");
    // The icon's right edge must lie left of the number label, so the two do not overlap.
    EXPECT_LT(cell(4)->bankICOVC->frame().maxX(), cell(4)->detailLable->frame().x());

    // The change of number reports back to this screen.
    screen->infoTableView->tapRowAtIndexPath(ui::IndexPath::forRow(1, 0));
    // Lets the push animation finish before the top screen is read.
    settleAndWait(0.5);
    auto change = topAs<VNChangePhoneNumberViewController>();
    ASSERT_TRUE(change);
    // Compares pointers after casting the screen to the delegate interface, so the opened screen
    // must report to this very instance.
    EXPECT_EQ(change->delegate().get(), static_cast<refreshViewDelegate*>(screen.get()));
    nav()->popViewControllerAnimated(false);
    screen->infoTableView->tapRowAtIndexPath(ui::IndexPath::forRow(4, 0));
    settleAndWait(0.5);
    auto unbind = topAs<VNUnbandingBankCardViewController>();
    ASSERT_TRUE(unbind);
    // The unbind screen's delegate is locked before comparing, so it holds only a weak reference
    // to the information screen.
    EXPECT_EQ(unbind->unbandingCardDelegate.lock().get(), static_cast<refreshCardDelegate*>(screen.get()));
    nav()->popViewControllerAnimated(false);
    screen->infoTableView->tapRowAtIndexPath(ui::IndexPath::forRow(2, 0));
    settleAndWait(0.5);
    // Tapping the name row pushes nothing.
    EXPECT_EQ(top(), screen);

    // What the opened screens report comes back into the rows.
    screen->refreshViewWithPhoneNumber("13911112222");
    EXPECT_TRUE(shows("139****2222"));
    // An empty number is treated like no card. The row reads as unbound, and the bank icon is
    // taken out of the view.
    VNUserModel::shareInstance().setBankNo(std::string(""));
    screen->refreshCardInformation();
    EXPECT_TRUE(shows("未绑定"));
    EXPECT_EQ(cell(4)->bankICOVC->superview(), nullptr);
}

TEST_F(MyInformationTest, BankRowWithoutACardFollowsThePayPasswordStatus) {
    auto screen = openWithRecord(false);
    EXPECT_TRUE(shows("未绑定"));
    // For each reply code, the case gives the screen class expected on top and the easy-password
    // flag the model must hold afterwards. Before each tap the flag is set to the opposite value,
    // so the check shows the tap wrote it.
    struct Case {
        int code;
        std::string next;
        bool easy;
    } cases[] = {{9103, "VNSetPayforPWDViewController", true},
                 {9104, "VNIdentificationIDViewController", false},
                 {9105, "VNIdentificationIDViewController", true}};
    // Replies are used in order.
    for (const auto& c : cases) reply("strido/security/trading/checkStatus", c.code, nullptr, "状态");
    // The fourth queued reply is for the extra tap after the loop. It pushes nothing and shows the
    // service's message, and all four requests are GETs.
    reply("strido/security/trading/checkStatus", 9999, nullptr, "系统繁忙");
    for (const auto& c : cases) {
        VNUserModel::shareInstance().setIsEasyPassword(!c.easy);
        screen->infoTableView->tapRowAtIndexPath(ui::IndexPath::forRow(4, 0));
        settleAndWait(0.5);
        EXPECT_EQ(topClass(), c.next) << c.code;
        EXPECT_EQ(VNUserModel::shareInstance().isEasyPassword(), c.easy) << c.code;
        nav()->popViewControllerAnimated(false);
        settle();
    }
    screen->infoTableView->tapRowAtIndexPath(ui::IndexPath::forRow(4, 0));
    settle();
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(shows("系统繁忙"));
    EXPECT_EQ(sent("strido/security/trading/checkStatus").size(), 4u);
    EXPECT_EQ(sent("strido/security/trading/checkStatus")[0].method, "GET");
}

TEST_F(MyInformationTest, UploadedHeadImageShowsHereAndInTheSideMenuAtOnce) {
    auto screen = openWithRecord(false);
    // The upload reply hands back this address, which the model and both head images must then
    // use.
    const std::string address = server->baseURL("/stridoApp/strido/img/head/new1.jpg");
    reply("strido/userInfo/uploadHeadImg", 0, address);
    reply("strido/userInfo/uploadHeadImg", 8301, nullptr, "头像须为JPEG图片");  // the next one
    // The script gives a content type, then the picked picture (dark grey), then the edited
    // picture (red). The red checks below show that the second one is uploaded and shown.
    platform::ImagePicker::shared().scriptPick({"image/png", solidPNG(ui::Color::rgb(40, 40, 40)), solidPNG(ui::Color::red())});
    ASSERT_TRUE(tapId("headFlag"));
    ASSERT_TRUE(systemAlert());
    EXPECT_EQ(systemAlert()->preferredStyle(), ui::AlertControllerStyle::ActionSheet);
    ASSERT_TRUE(tap("从手机相册选择"));
    settleAndWait(0.5);
    settle();

    auto uploads = sent("strido/userInfo/uploadHeadImg");
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].files.size(), 1u);
    EXPECT_EQ(uploads[0].files[0].name, "uploadFile");
    EXPECT_EQ(uploads[0].files[0].contentType, "image/jpeg");
    EXPECT_EQ(uploads[0].files[0].content.compare(0, 3, "\xFF\xD8\xFF"), 0);  // the edited picture, as JPEG
    EXPECT_EQ(VNUserModel::shareInstance().headUrl(), address);
    EXPECT_TRUE(reddish(screen->headImageView()->image()));
    // The side menu is reached through the app delegate's slide controller. Its head image must
    // already be red without any reload.
    auto menu = std::dynamic_pointer_cast<VNLeftMenuController>(delegate->leftSlide()->leftVC());
    ASSERT_TRUE(menu && menu->leftMenuView()->userHeadImage());
    EXPECT_TRUE(reddish(menu->leftMenuView()->userHeadImage()->image()));
    // The picture is also stored on disk, at the path derived from the returned address.
    EXPECT_TRUE(platform::files::exists(*VNPublicStorage::headImagePath(address)));
    EXPECT_TRUE(shows("头像设置成功!"));

    // A refused upload keeps the picture and the address, and says why.
    platform::ImagePicker::shared().scriptPick({"image/png", solidPNG(ui::Color::blue()), std::nullopt});
    // Moves time on before the next tap so that the earlier toast is not what shows() finds.
    advance(3);
    tapId("headFlag");
    tap("拍照");
    settleAndWait(0.5);
    EXPECT_TRUE(shows("头像须为JPEG图片"));
    EXPECT_EQ(VNUserModel::shareInstance().headUrl(), address);
    EXPECT_TRUE(reddish(screen->headImageView()->image()));

    // No camera: the system says so and nothing is picked.
    advance(3);
    // With the camera marked unavailable, choosing to take a photo opens a system alert titled
    // Error instead of picking anything.
    platform::ImagePicker::shared().setSourceAvailable(platform::ImagePicker::Source::Camera, false);
    tapId("headFlag");
    tap("拍照");
    ASSERT_TRUE(systemAlert());
    EXPECT_EQ(systemAlert()->title(), "Error");
    EXPECT_EQ(systemAlert()->message(), "不能打开照相机");
}

TEST_F(MyInformationTest, TheOldHeadImageLandingAfterAnUploadChangesNothing) {
    start();
    const std::string oldPath = "/stridoApp/strido/img/head/old-slow.jpg";
    const std::string oldAddress = server->baseURL(oldPath);
    const std::string newAddress = server->baseURL("/stridoApp/strido/img/head/new-fast.jpg");
    // The server holds the old picture's reply under the label "old head" until it is released.
    // That lets the old reply be made to arrive after the upload has finished.
    server->script(oldPath, testsupport::Reply::raw(solidPNG(ui::Color::rgb(0, 200, 0)), "image/png").heldAs("old head"));
    reply("strido/userInfo/uploadHeadImg", 0, newAddress);
    VNUserModel::shareInstance().setHeadUrl(oldAddress);
    auto screen = std::make_shared<VNMyInformationViewController>();
    nav()->pushViewController(screen, false);
    auto& loop = platform::RunLoop::main();
    // Waits until the screen's request for the old picture has reached the server and is being
    // held.
    ASSERT_TRUE(loop.runUntil([&] { return server->heldCount("old head") >= 1; }, 10));
    // A new picture goes up and comes back while the old one is still on its way.
    screen->uploadHeadImage(ui::Image::fromData(solidPNG(ui::Color::red())).jpegData(0.9));
    ASSERT_TRUE(loop.runUntil([&] { return VNUserModel::shareInstance().headUrl() == newAddress; }, 10));
    loop.runUntilIdle();
    ASSERT_TRUE(reddish(screen->headImageView()->image()));
    // The green old picture arrives only after the model holds the new address. It must neither
    // replace the red picture on screen nor be stored on disk under either address.
    server->release("old head");
    settleAndWait(0.5);
    ASSERT_GE(server->requestsTo(oldPath).size(), 1u);
    EXPECT_TRUE(reddish(screen->headImageView()->image()));
    // The picture kept for the new address is the new one; the old one is kept nowhere.
    EXPECT_TRUE(reddish(ui::Image::fromFile(*VNPublicStorage::headImagePath(newAddress))));
    EXPECT_FALSE(platform::files::exists(*VNPublicStorage::headImagePath(oldAddress)));
}

TEST_F(MyInformationTest, LogoutWarnsWhileStepsWaitAndAlwaysEndsLoggedOut) {
    auto screen = openWithRecord(false);
    // These values belong to the logged-in user, and all three keys must be gone after logout.
    platform::UserDefaults::standard().setObject("INVITETOTALAMOUT", "3.00元");
    platform::UserDefaults::standard().setObject("k_Notification_LastTime", "2025-01-01 10:00:00");
    // The saved step history is what makes logout warn that steps are still being uploaded.
    VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(json::array({{{"steps", "3000"}}}), "kHistoryStepData");
    ASSERT_TRUE(tap("退出登录"));
    ASSERT_TRUE(overlay());
    EXPECT_TRUE(shows("历史步数上传中，退出会影响您的收益！"));
    // Choosing to wait cancels the logout. The user stays logged in, no logout request goes out,
    // and the screen stays on top.
    ASSERT_TRUE(tap("等待"));
    advance(0.5);
    EXPECT_TRUE(VNUserModel::shareInstance().isLogined());
    EXPECT_EQ(server->requestsTo("/hadrixApp/user/api/logout").size(), 0u);
    EXPECT_EQ(top(), screen);

    // The logout endpoint answers 500, yet the user must still end up logged out.
    server->script("/hadrixApp/user/api/logout", testsupport::Reply::statusOnly(500));
    posted.clear();
    ASSERT_TRUE(tap("退出登录"));
    ASSERT_TRUE(tap("退出"));
    settleAndWait(1);
    EXPECT_EQ(server->requestsTo("/hadrixApp/user/api/logout").size(), 1u);
    EXPECT_FALSE(VNUserModel::shareInstance().isLogined());
    // Gives the index of the first posted notification with that name, or posted.size() when there
    // is none.
    auto at = [&](const std::string& n) { return std::find(posted.begin(), posted.end(), n) - posted.begin(); };
    ASSERT_EQ(count("kNotificationLoginOut"), 1);
    // The logout notification is posted exactly once, and before the left menu refresh.
    EXPECT_LT(at("kNotificationLoginOut"), at("kNotificationRefreshLeftMenu"));
    EXPECT_EQ(nav()->viewControllers().size(), 1u);
    // The next user of the phone starts without this user's total and message time.
    for (const char* key : {"INVITETOTALAMOUT", "k_Notification_LastTime", "kHistoryStepData"})
        EXPECT_FALSE(platform::UserDefaults::standard().hasKey(key)) << key;
}

class NicknameTest : public UserCentreTest {
protected:
    // Stores the nickname, opens the information screen and taps row 0 to reach the nickname
    // screen. info is kept so tests can check it is back on top after the nickname screen closes.
    std::shared_ptr<VNModificationNickNameViewController> openNickname() {
        start();
        VNUserModel::shareInstance().setNickName(std::string("小明"));
        info = open<VNMyInformationViewController>();
        return reopen();
    }
    std::shared_ptr<VNModificationNickNameViewController> reopen() {
        info->infoTableView->tapRowAtIndexPath(ui::IndexPath::forRow(0, 0));
        settleAndWait(0.6);
        auto s = topAs<VNModificationNickNameViewController>();
        EXPECT_TRUE(s);
        return s;
    }
    // Empties the field directly, then types the text so that keystroke handling runs for each
    // character.
    void setField(const std::string& text) {
        auto f = screen->modificationNickNameView->nickNameInputTextField;
        f->setText("");
        type(text);
    }
    void save() {
        screen->modificationNickNameView->communitButton->sendActions(ui::ControlEvent::TouchUpInside);
        settle();
    }
    std::shared_ptr<VNMyInformationViewController> info;
    std::shared_ptr<VNModificationNickNameViewController> screen;
};

TEST_F(NicknameTest, KeystrokesKeepTheSaveButtonAndTheLengthInStep) {
    screen = openNickname();
    auto view = screen->modificationNickNameView;
    auto field = view->nickNameInputTextField;
    EXPECT_EQ(screen->title(), "昵称");
    EXPECT_EQ(field->text(), "小明");
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_FALSE(view->communitButton->isEnabled());
    // nomalFrame is the button's frame while the keyboard is up, and originFrame is its frame
    // after editing ends.
    EXPECT_EQ(view->communitButton->frame(), view->nomalFrame);  // the keyboard is up
    setField("1234567890");
    EXPECT_TRUE(view->communitButton->isEnabled());
    type("1");  // ten characters take one more
    EXPECT_EQ(field->text(), "12345678901");
    type("2");  // eleven refuse the next with the toast
    EXPECT_EQ(field->text(), "12345678901");
    EXPECT_TRUE(shows("您输入的昵称过长，精简下吧~"));
    // Saving eleven characters shows the same toast and sends nothing.
    advance(2.5);
    save();
    EXPECT_TRUE(shows("您输入的昵称过长，精简下吧~"));
    EXPECT_TRUE(sent("strido/userInfo/updateNickname").empty());
    field->resignFirstResponder();
    EXPECT_EQ(view->communitButton->frame(), view->originFrame);
}

// The save button after each keystroke: typing disables it on the stored
// name (or nothing), a deletion from two or more characters enables it, one
// from fewer keeps it as it was, and the end of editing judges the text.
TEST_F(NicknameTest, TheSaveButtonFollowsTypingDeletingAndTheEndOfEditing) {
    screen = openNickname();
    auto view = screen->modificationNickNameView;
    auto field = view->nickNameInputTextField;
    struct Step {
        const char* action;  // characters to type, or "delete", "end", "begin"
        const char* text;    // the field afterwards
        bool enabled;
    };
    // Trace of the rules: deleting from "小明" (two characters) enables the button. Typing back to
    // the stored "小明" disables it. Deleting from "小" (one character) keeps the earlier enabled
    // state. Ending on "" disables it. Ending on "小" keeps it enabled because it differs from the
    // stored name.
    const Step steps[] = {
        {"x", "小明x", true},       {"delete", "小明", true}, {"end", "小明", false}, {"begin", "小明", false},
        {"delete", "小", true},     {"明", "小明", false},    {"delete", "小", true}, {"delete", "", true},
        {"end", "", false},         {"begin", "", false},     {"delete", "", false},  {"小", "小", true},
        {"end", "小", true},
    };
    int i = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(i++) + ": " + step.action);
        const std::string action = step.action;
        if (action == "delete") pressDelete(1);
        else if (action == "end") field->resignFirstResponder();
        else if (action == "begin") field->becomeFirstResponder();
        else type(action);
        EXPECT_EQ(field->text(), step.text);
        EXPECT_EQ(view->communitButton->isEnabled(), step.enabled);
        // The button is green when enabled and grey when disabled, and this must change together
        // with isEnabled.
        EXPECT_EQ(view->communitButton->backgroundColor(),
                  step.enabled ? ui::Color::rgb(136, 197, 6) : ui::Color::rgb(198, 198, 198));
    }
}

TEST_F(NicknameTest, ANewNameIsSentTrimmedOnceAndShownEverywhere) {
    screen = openNickname();
    // Code 0 means success, and the envelope's message is what the toast shows.
    server->script("/stridoApp/strido/userInfo/updateNickname",
                   testsupport::Reply::envelope(0, "昵称修改成功", nullptr));
    posted.clear();
    // The surrounding spaces must be trimmed before sending, and the trimmed name is what the
    // model stores.
    setField("  新名字  ");
    auto button = screen->modificationNickNameView->communitButton;
    button->sendActions(ui::ControlEvent::TouchUpInside);
    button->sendActions(ui::ControlEvent::TouchUpInside);  // a second tap while the first is on its way sends nothing
    settleAndWait(0.5);
    auto sentNames = sent("strido/userInfo/updateNickname");
    ASSERT_EQ(sentNames.size(), 1u);
    EXPECT_EQ(sentNames[0].jsonBody()["nickname"], "新名字");
    EXPECT_EQ(VNUserModel::shareInstance().nickName(), "新名字");
    // Exactly one left menu refresh is posted, so the side menu shows the new name.
    EXPECT_EQ(count("kNotificationRefreshLeftMenu"), 1);
    EXPECT_TRUE(shows("昵称修改成功"));
    EXPECT_EQ(top(), screen);
    advance(2.2);  // the toast goes, and the screen with it
    settleAndWait(0.5);
    EXPECT_EQ(top(), info);
    EXPECT_TRUE(shows("新名字"));
}

TEST_F(NicknameTest, UnchangedBlankOrRefusedNames) {
    screen = openNickname();
    struct Case {
        std::string text;
        bool closes;
    } cases[] = {{"   ", true}, {" 小明 ", true}};
    for (const auto& c : cases) {
        setField(c.text);
        save();
        settleAndWait(0.5);
        EXPECT_EQ(top() == screen, !c.closes) << c.text;
        screen = reopen();
    }
    EXPECT_TRUE(sent("strido/userInfo/updateNickname").empty());
    // The service refuses with its own message. The screen instead shows its fixed failure text,
    // keeps the typed name, leaves the model unchanged and stays on top.
    reply("strido/userInfo/updateNickname", 9002, nullptr, "昵称不能超过16个字");
    setField("新的");
    save();
    settle();
    EXPECT_TRUE(shows("昵称修改失败,请重试"));  // the service's own words are not shown
    EXPECT_EQ(VNUserModel::shareInstance().nickName(), "小明");
    EXPECT_EQ(screen->modificationNickNameView->nickNameInputTextField->text(), "新的");
    EXPECT_EQ(top(), screen);
}

TEST_F(UserCentreTest, AccountMenuOpensAFreshScreenPerRow) {
    start();
    auto menu = open<VNMyStridoViewController>();
    EXPECT_EQ(menu->title(), "我的Strido");
    for (const char* t : {"我的资料", "密码管理", "我的排名", "运动收益详情"}) EXPECT_TRUE(shows(t)) << t;
    // The menu's table does not scroll.
    EXPECT_FALSE(menu->menuTableView->isScrollEnabled());
    ui::ViewControllerPtr first;
    for (int pass = 0; pass < 2; ++pass) {
        menu->menuTableView->tapRowAtIndexPath(ui::IndexPath::forRow(0, 0));
        settleAndWait(0.6);
        ASSERT_TRUE(topAs<VNMyInformationViewController>());
        // first starts out null, so the first pass passes. The second pass must find a new
        // instance rather than a reused one.
        EXPECT_NE(top(), first);
        first = top();
        nav()->popViewControllerAnimated(false);
        settle();
    }
    const char* screens[] = {"VNPWDManageViewController", "VNRankingViewController", "VNHistoryViewController"};
    // Rows 1 to 3 must open, in order, the classes named in screens.
    for (int row = 1; row <= 3; ++row) {
        menu->menuTableView->tapRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        settleAndWait(0.6);
        EXPECT_EQ(topClass(), screens[row - 1]);
        nav()->popViewControllerAnimated(false);
        settle();
    }
}
