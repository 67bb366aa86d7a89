// Messages, invitations, profile, pages and pictures.

#include <thread>

#include "Crypto.h"
#include "StandinClient.h"

using namespace standintest;

namespace {
// The user, and a friend who is invited or who tries to mark the user's message.
const std::string kPhone = "13812345678";
const std::string kFriend = "13987654321";
}

// hasReadMessage is 1 while a message is unread; registration adds a welcome message, so the
// seeded notice is second, and marking each message with resetMessage turns the flag to 0.
TEST_F(StandinTest, MessagesCarryTheirReadState) {
    registerUser(*client, kPhone);
    server.seedMessage(kPhone, "系统通知", "您好");
    EXPECT_EQ(client->get("strido/common/hasReadMessage", {{"appId", "x"}}).content()["hasReadMessage"], 1);
    auto list = client->post("strido/common/getPush", {{"appId", "x"}}).content();
    ASSERT_EQ(list["size"], 2);  // the welcome and the notice, oldest first
    EXPECT_EQ(list["pushList"][1]["title"], "系统通知");
    EXPECT_EQ(list["pushList"][1]["readed"], 0);
    EXPECT_FALSE(list["lastTime"].get<std::string>().empty());
    for (const auto& m : list["pushList"])
        EXPECT_EQ(client->get("strido/common/resetMessage", {{"id", m["id"].get<std::string>()}}).code(), 0);
    EXPECT_EQ(client->get("strido/common/hasReadMessage").content()["hasReadMessage"], 0);
    // Asking again with the earlier lastTime as timestamp still returns the notice at index 1, now
    // marked read.
    EXPECT_EQ(client->post("strido/common/getPush", {{"timestamp", list["lastTime"]}}).content()["pushList"][1]["readed"], 1);

    // Someone else's message cannot be marked.
    Client other(server.port());
    registerUser(other, kFriend);
    // Any nonzero code counts as a refusal here.
    EXPECT_NE(other.get("strido/common/resetMessage", {{"id", list["pushList"][1]["id"].get<std::string>()}}).code(), 0);
}

// Invites are refused with 6001 for a malformed number, the user's own number and a repeat. The
// inviter earns nothing until the friend becomes a funded user; then the sum shows 500 and one
// valid invite, and the inviter's balance gains the same 500.
TEST_F(StandinTest, InvitationsRewardTheInviterWhenTheFriendBindsACard) {
    registerUser(*client, kPhone);
    struct Case {
        std::string mobile;
        int code;
    } cases[] = {{"123", 6001}, {kPhone, 6001}, {kFriend, 0}, {kFriend, 6001}};
    for (const auto& c : cases)
        EXPECT_EQ(client->post("strido/invite/sendInvitation", {{"mobile", c.mobile}, {"name", "李四"}, {"channel", "STRIDO"}})
                      .code(),
                  c.code)
            << c.mobile;
    EXPECT_EQ(client->post("strido/invite/acquireInviteSum").content(), json({{"totalIncome", 0}, {"totalValidInvite", 0}}));

    Client friendClient(server.port());
    fundedUser(friendClient, kFriend, "100");
    auto sum = client->post("strido/invite/acquireInviteSum").content();
    EXPECT_EQ(sum, json({{"totalIncome", 500}, {"totalValidInvite", 1}}));
    auto page = client->post("strido/invite/acquireInvitedUsers", {{"pageNo", "1"}, {"pageSize", "10"}}).content();
    ASSERT_EQ(page["invitedUsers"].size(), 1u);
    auto row = page["invitedUsers"][0];
    EXPECT_EQ(row["name"], "李四");
    EXPECT_EQ(row["bindResult"], 1);
    EXPECT_EQ(row["bindAmount"], 500);
    EXPECT_EQ(row["runAward"], "");
    EXPECT_FALSE(page["refNo"].get<std::string>().empty());
    EXPECT_EQ(server.balanceFen(kPhone), 500);
}

TEST_F(StandinTest, ProfileNicknameAndHeadImage) {
    registerUser(*client, kPhone);
    EXPECT_EQ(client->post("strido/userInfo/updateNickname", {{"nickname", "走路王"}}).code(), 0);
    // A 17-character nickname is refused with 5001.
    EXPECT_EQ(client->post("strido/userInfo/updateNickname", {{"nickname", std::string(17, 'a')}}).code(), 5001);
    EXPECT_EQ(client->upload("strido/userInfo/uploadHeadImg", "not a picture").code(), 5002);
    // Plain text is refused with 5002, but an upload that begins with the leading bytes in jpeg is
    // accepted and later served back unchanged.
    std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "rest of a picture";
    auto up = client->upload("strido/userInfo/uploadHeadImg", jpeg);
    ASSERT_EQ(up.code(), 0);
    std::string url = up.content();
    auto info = client->get("strido/userInfo/baseInfo").content();
    EXPECT_EQ(info["nickName"], "走路王");
    EXPECT_EQ(info["headUrl"], url);
    EXPECT_EQ(info["bankVerfiy"], -1);
    httplib::Client plain("127.0.0.1", server.port());
    // The returned URL is absolute; the part from /stridoApp on is requested as a path on the
    // local port.
    auto img = plain.Get(url.substr(url.find("/stridoApp")).c_str());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->body, jpeg);
}

TEST_F(StandinTest, PagesAndPicturesAreServed) {
    httplib::Client plain("127.0.0.1", server.port());
    for (const char* page : {"help", "activityPage", "friendRecommend", "regist/agreement", "recharge/agreement",
                             "inviteRule", "inviteRuleA", "inviteRuleB", "shareResult?user=x&date=2024-01-01"}) {
        auto r = plain.Get((std::string("/stridoApp/strido/web/") + page).c_str());
        ASSERT_TRUE(r) << page;
        EXPECT_EQ(r->status, 200) << page;
        EXPECT_NE(r->body.find("<title>"), std::string::npos) << page;
    }
    // An encoded script tag in the query must not come back as markup on the page.
    auto hostile = plain.Get("/stridoApp/strido/web/help?search=%3Cscript%3E");
    EXPECT_EQ(hostile->body.find("<script>"), std::string::npos);

    auto pic = client->get("strido/common/startPic", {{"type", "2"}});
    std::string url = pic.content()["picUrl"];
    auto ad = client->get("strido/common/getAd").content()["advertisement"][0];
    for (const std::string& u : {url, ad["pic"].get<std::string>()}) {
        auto r = plain.Get(u.substr(u.find("/stridoApp")).c_str());
        ASSERT_TRUE(r) << u;
        // Bytes 1 to 3 of a PNG file spell PNG, so this checks that the start and ad pictures are
        // served as PNG data.
        EXPECT_EQ(r->body.substr(1, 3), "PNG") << u;
    }
    EXPECT_EQ(client->get("strido/common/safetyAssurance").content().size(), 8u);
}
