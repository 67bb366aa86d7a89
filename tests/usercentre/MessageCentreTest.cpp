// The message centre in the running shell: the list's window, read marks,
// opening messages, the empty and failed states, and what it keeps.
#include "UserCentreTestSupport.h"
#include "core/widgets/VNHtml5ViewController.h"
#include "platform/UserDefaults.h"
#include "usercentre/VNinfoCenterViewController.h"

using namespace uctest;
using nlohmann::json;

namespace {

// Builds one message in the server's shape. Its title and content carry the id, and its day digit
// is 1 + id % 9, so id 12 gives day 4. readed 1 marks it as read.
json message(int id, const std::string& action, const std::string& uri = "", int readed = 0) {
    return {{"id", std::to_string(id)},
            {"title", "消息" + std::to_string(id)},
            {"contents", "内容" + std::to_string(id)},
            {"msgType", "1"},
            {"createTime", "2025-06-0" + std::to_string(1 + id % 9) + " 10:00:00"},
            {"readed", readed},
            {"extraArg", json::array()},
            {"action", action},
            {"action_uri", uri}};
}

}  // namespace

class MessageCentreTest : public UserCentreTest {
protected:
    // Returns the titles of the rows the controller holds, in order.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& m : centre->dataArray) out.push_back(m.pushTitle);
        return out;
    }
    std::shared_ptr<VNInfoCenterTableViewCell> cell(int row) {
        // The row is scrolled to the middle and laid out first, so the table has a cell for it to
        // return.
        centre->inforTableView->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Middle, false);
        centre->inforTableView->layoutIfNeeded();
        return std::dynamic_pointer_cast<VNInfoCenterTableViewCell>(
            centre->inforTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }
    void tapRow(int row) {
        centre->inforTableView->tapRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        settleAndWait(0.5);
    }
    std::shared_ptr<VNinfoCenterViewController> centre;
};

TEST_F(MessageCentreTest, TheLastTenAreShownMarkedReadAndOpened) {
    start();
    // The stored last time is sent as the request's timestamp, and the reply's lastTime replaces
    // it.
    platform::UserDefaults::standard().setObject("k_Notification_LastTime", "2025-05-31 23:00:00");
    json list = json::array();
    // Twelve messages are sent but only the last ten are kept, so row i holds message i + 3. Row 5
    // is read message 8; row 6 is video message 9; row 7 is message 10, linking to another host;
    // row 8 is message 11, linking to the test server; row 9 is message 12.
    for (int i = 1; i <= 12; ++i) list.push_back(message(i, "text"));
    list[8] = message(9, "video");
    list[9] = message(10, "url", "https://evil.example.com/steal");
    list[10] = message(11, "url", server->baseURL("/stridoApp/strido/web/activityPage"));
    list[7] = message(8, "text", "", 1);
    list[2]["title"] = "一条很长很长的标题，长到一行放不下，需要第二行才能放得下的消息标题";
    reply("strido/common/getPush", 0, {{"size", 12}, {"lastTime", "2025-06-09 10:00:00"}, {"pushList", list}});
    reply("strido/common/resetMessage", 0);
    centre = open<VNinfoCenterViewController>();
    EXPECT_EQ(centre->title(), "消息中心");
    auto asked = sent("strido/common/getPush");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].jsonBody()["timestamp"], "2025-05-31 23:00:00");
    EXPECT_TRUE(asked[0].jsonBody().contains("appId"));
    ASSERT_EQ(centre->dataArray.size(), 10u);
    EXPECT_EQ(titles().front(), list[2]["title"]);  // entries 3 to 12, in order
    EXPECT_EQ(titles().back(), "消息12");
    EXPECT_EQ(platform::UserDefaults::standard().object("k_Notification_LastTime"), json("2025-06-09 10:00:00"));

    // A two-line title stretches its marker; a one-line title keeps the marker's own size.
    auto twoLines = cell(0);
    EXPECT_GT(twoLines->showLable->frame().height(), 24);
    // The marker of a two-line row is the label's height minus 12.
    EXPECT_DOUBLE_EQ(twoLines->imageVC->frame().height(), twoLines->showLable->frame().height() - 12);
    auto oneLine = cell(1);
    EXPECT_DOUBLE_EQ(oneLine->imageVC->frame().height(), ui::Image::named("cycle").size().height);
    EXPECT_EQ(oneLine->image.name(), "cycle");
    EXPECT_EQ(cell(5)->image.name(), "readedCycle");  // message 8 was read

    // An unread text message: marked read and shown in its own screen.
    tapRow(9);
    auto detail = topAs<VNInformationViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "消息中心");
    EXPECT_EQ(detail->titleLabel()->text(), "消息12");
    EXPECT_EQ(detail->contentView()->text(), "内容12");
    EXPECT_TRUE(shows(message(12, "text")["createTime"].get<std::string>()));
    // Opening an unread message sends resetMessage with its id.
    EXPECT_EQ(sent("strido/common/resetMessage").at(0).params.find("id")->second, "12");
    nav()->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(centre->dataArray[9].pushReaded, 1);
    EXPECT_EQ(cell(9)->image.name(), "readedCycle");
    // The read mark changes the row's image and dims its text.
    EXPECT_EQ(cell(9)->showLable->textColor(), ui::Color::white(0.4, 1));

    // A read message opens without a request.
    tapRow(5);
    EXPECT_TRUE(topAs<VNInformationViewController>());
    // A message that is already read sends nothing.
    EXPECT_EQ(sent("strido/common/resetMessage").size(), 1u);
    nav()->popViewControllerAnimated(false);

    // A link of the service's own opens in the web page under the message's title.
    tapRow(8);
    auto web = topAs<VNHtml5ViewController>();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), "消息11");
    EXPECT_EQ(web->webUrl(), list[10]["action_uri"]);
    nav()->popViewControllerAnimated(false);
    settle();

    // A link elsewhere and an unknown action are marked read and open nothing.
    for (int row : {7, 6}) {
        tapRow(row);
        EXPECT_EQ(top(), centre) << row;
    }
    // Four marks in all: messages 12, 11, 10 and 9.
    EXPECT_EQ(sent("strido/common/resetMessage").size(), 4u);
}

TEST_F(MessageCentreTest, AFailedMarkLeavesTheMessageUnread) {
    start();
    reply("strido/common/getPush", 0, {{"size", 1}, {"lastTime", "t1"}, {"pushList", {message(1, "text")}}});
    // The mark fails with 9001. The message still opens, the error is not shown, and the row stays
    // unread.
    reply("strido/common/resetMessage", 9001, nullptr, "消息不存在");
    centre = open<VNinfoCenterViewController>();
    tapRow(0);
    EXPECT_TRUE(topAs<VNInformationViewController>());  // opened all the same
    EXPECT_FALSE(shows("消息不存在"));
    nav()->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(cell(0)->image.name(), "cycle");
}

TEST_F(MessageCentreTest, EmptyAndFailedLists) {
    start();
    platform::UserDefaults::standard().setObject("k_Notification_LastTime", "t0");
    // An empty list shows the empty-state text and builds no table. It also keeps the stored time
    // (t0) rather than the reply's t9.
    reply("strido/common/getPush", 0, {{"size", 0}, {"lastTime", "t9"}, {"pushList", json::array()}});
    reply("strido/common/getPush", 1020, nullptr, "网络异常，请检查您的网络设置");
    centre = open<VNinfoCenterViewController>();
    EXPECT_TRUE(shows("暂时还没有消息哦~"));
    EXPECT_FALSE(centre->inforTableView);
    EXPECT_EQ(platform::UserDefaults::standard().object("k_Notification_LastTime"), json("t0"));
    nav()->popViewControllerAnimated(false);
    centre = open<VNinfoCenterViewController>();
    EXPECT_TRUE(shows("网络异常，请检查您的网络设置"));
    EXPECT_FALSE(centre->inforTableView);
}

TEST_F(MessageCentreTest, MessagesStayBetweenVisitsAndGoWithTheUser) {
    start();
    // Four visits. Later visits send the stored lastTime, new messages are appended to the kept
    // ones, and after logout the fourth visit gets an empty list.
    reply("strido/common/getPush", 0, {{"size", 3}, {"lastTime", "t3"}, {"pushList", {message(1, "text"), message(2, "text"), message(3, "text")}}});
    reply("strido/common/getPush", 0, {{"size", 0}, {"lastTime", "t3"}, {"pushList", json::array()}});
    reply("strido/common/getPush", 0, {{"size", 1}, {"lastTime", "t4"}, {"pushList", {message(4, "text")}}});
    reply("strido/common/getPush", 0, {{"size", 0}, {"lastTime", ""}, {"pushList", json::array()}});
    reply("strido/common/resetMessage", 0);
    centre = open<VNinfoCenterViewController>();
    EXPECT_EQ(titles(), (std::vector<std::string>{"消息1", "消息2", "消息3"}));
    tapRow(1);
    nav()->popToRootViewControllerAnimated(false);
    // Nothing new: what came before is still there, with its read mark.
    centre = open<VNinfoCenterViewController>();
    EXPECT_EQ(sent("strido/common/getPush").at(1).jsonBody()["timestamp"], "t3");
    EXPECT_EQ(titles(), (std::vector<std::string>{"消息1", "消息2", "消息3"}));
    EXPECT_EQ(centre->dataArray[1].pushReaded, 1);
    nav()->popToRootViewControllerAnimated(false);
    centre = open<VNinfoCenterViewController>();
    EXPECT_EQ(titles(), (std::vector<std::string>{"消息1", "消息2", "消息3", "消息4"}));
    nav()->popToRootViewControllerAnimated(false);
    // After a logout the next user starts afresh: no time of the last user, none of their messages.
    VNUserModel::clearForLogout();
    centre = open<VNinfoCenterViewController>();
    EXPECT_FALSE(sent("strido/common/getPush").at(3).jsonBody().contains("timestamp"));
    EXPECT_TRUE(shows("暂时还没有消息哦~"));
}
