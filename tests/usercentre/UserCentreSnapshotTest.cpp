// Reference pictures of the user centre's main screens, as a user sees them.
#include "Snapshot.h"
#include "UserCentreTestSupport.h"
#include "platform/ui/Render.h"
#include "platform/ui/controls/ContactCard.h"
#include "usercentre/VNAboutUsViewController.h"
#include "usercentre/VNInviteFriendController.h"
#include "usercentre/VNMyInformationViewController.h"
#include "usercentre/VNMyStridoViewController.h"
#include "usercentre/VNinfoCenterViewController.h"
#include "usercentre/VNinviteViewController.h"

using namespace uctest;
using nlohmann::json;

// Each test starts the shell as a logged-in user and fills the shared user model. It scripts any
// server replies the screen needs, opens that one screen and compares a rendered frame with a
// stored PNG.
class UserCentreSnapshotTest : public UserCentreTest {
protected:
    void SetUp() override {
        UserCentreTest::SetUp();
        // start() uses its default 375 by 667 screen, so every stored image is at that size; the
        // profile fields are set afterwards on the shared instance, which screens opened later
        // read.
        start();
        auto& r = VNUserModel::shareInstance();
        r.setNickName(std::string("小明"));
        r.setUserName(std::string("王小明"));
        r.setIdNo(std::string("110101199001011234"));
        r.setBankNo(std::string("6222 **** 1234"));
        r.setIssueBank(1);
    }
    // Settles, advances the virtual clock one second and settles again, so animations and scripted
    // replies have landed before the window is rendered at scale 1.0.
    gfx::Image frame() {
        settleAndWait(1);
        return ui::renderToImage(*delegate->window(), 1.0);
    }
};

TEST_F(UserCentreSnapshotTest, MyInformation) {
    open<VNMyInformationViewController>();
    testenv::expectSnapshot(frame(), "tests/snapshots/usercentre_my_information.png");
}

TEST_F(UserCentreSnapshotTest, AccountMenu) {
    open<VNMyStridoViewController>();
    testenv::expectSnapshot(frame(), "tests/snapshots/usercentre_account_menu.png");
}

TEST_F(UserCentreSnapshotTest, InvitedList) {
    json list = json::array({
        {{"name", "李四"}, {"mobile", "139****0003"}, {"bindResult", 1}, {"bindAmount", 500}, {"runAward", "1.20元"}, {"runResult", 5}},
        {{"name", "王五"}, {"mobile", "137****1234"}, {"bindResult", 0}, {"bindAmount", 0}, {"runAward", "0.30元"}, {"runResult", 9}},
        {{"name", ""}, {"mobile", "135****8888"}, {"bindResult", 0}, {"bindAmount", 0}, {"runAward", ""}, {"runResult", 0}},
    });
    // Scripted before open(), so the requests the screen sends while open() settles find their
    // replies waiting; the third invitee's blank name and award cover empty fields.
    reply("strido/invite/acquireInvitedUsers", 0, {{"invitedUsers", list}, {"refNo", "3"}});
    reply("strido/invite/acquireInviteSum", 0, {{"totalIncome", 1234}, {"totalValidInvite", 1}});
    open<VNinviteViewController>();
    testenv::expectSnapshot(frame(), "tests/snapshots/usercentre_invited_list.png");
}

TEST_F(UserCentreSnapshotTest, InviteWithTheContactCard) {
    // Contacts are authorized and hold one contact with three numbers before the invite screen
    // opens; the tap and pickContact("c1") then act out the user choosing that contact.
    platform::Contacts::shared().setAuthorizationStatus(platform::Contacts::Authorization::Authorized);
    platform::Contacts::shared().setContacts(
        {{"c1", "张", "三", {{"mobile", "138-0013-8001"}, {"home", "010-6543-2100"}, {"work", "+86 139 0013 8002"}}, {}}});
    open<VNInviteFriendController>();
    ASSERT_TRUE(tapId("inviteContacts"));
    platform::Contacts::shared().pickContact("c1");
    settleAndWait(0.5);
    // An ASSERT ends the test here, so no snapshot is compared when the contact card is not the
    // top screen.
    ASSERT_TRUE(topAs<ui::ContactViewController>());
    testenv::expectSnapshot(frame(), "tests/snapshots/usercentre_invite_contact_card.png");
}

TEST_F(UserCentreSnapshotTest, MessageCentre) {
    json list = json::array();
    const char* titles[] = {"欢迎加入Strido，走路也能赚钱", "昨日收益已到账",
                            "邀请好友活动开始啦！好友实名认证后您将获得奖励，快去邀请吧", "系统维护通知"};
    // Four messages, each a day apart; readed follows i % 2 (0, 1, 0, 1), so read and unread rows
    // both appear, and the third title is long enough to test wrapping or truncation.
    for (int i = 0; i < 4; ++i)
        list.push_back({{"id", std::to_string(i + 1)}, {"title", titles[i]}, {"contents", "内容"},
                        {"createTime", "2025-06-0" + std::to_string(i + 1) + " 09:30:00"}, {"readed", i % 2},
                        {"action", "text"}, {"action_uri", ""}});
    // size matches the four entries pushed above.
    reply("strido/common/getPush", 0, {{"size", 4}, {"lastTime", "2025-06-04 09:30:00"}, {"pushList", list}});
    open<VNinfoCenterViewController>();
    testenv::expectSnapshot(frame(), "tests/snapshots/usercentre_message_centre.png");
}

TEST_F(UserCentreSnapshotTest, AboutUs) {
    open<VNAboutUsViewController>();
    testenv::expectSnapshot(frame(), "tests/snapshots/usercentre_about_us.png");
}
