// The user centre's rules as tables: feedback limits, the nickname's length,
// numbers taken from a contact card, the invited friends' rows and totals,
// the message centre's window and which message links open.
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "core/store/VNUserModel.h"
#include "core/util/TextUnits.h"
#include "usercentre/UserCentreRules.h"
#include "usercentre/VNMyInformationViewController.h"

using namespace strido;
using namespace strido::usercentre;
using nlohmann::json;

namespace {
// Returns s written n times in a row; an n of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
}  // namespace

// feedbackRefusal returns no value when a submission may go out, and otherwise the refusal text.
// An empty opinion is refused whatever the contact, spaces alone are not empty, and a contact of
// 31 characters is refused while 30 is allowed.
TEST(UserCentreRules, FeedbackLimitsAndTexts) {
    struct Case {
        std::string opinion, contact;
        std::optional<std::string> refusal;
    } cases[] = {
        {"", "", "请输入您的宝贵意见"},
        {"", "qq12345", "请输入您的宝贵意见"},
        {"   ", "", std::nullopt},  // spaces count: the emptiness test does not trim
        {"好用", repeat("a", 30), std::nullopt},
        {"好用", repeat("a", 31), "请正确输入联系方式"},
        {"好用", repeat("微", 31), "请正确输入联系方式"},
    };
    for (const auto& c : cases) EXPECT_EQ(feedbackRefusal(c.opinion, c.contact), c.refusal) << c.opinion << "|" << c.contact;

    // feedbackOpinionAfterChange cuts the text to 250 UTF-16 units and reports what is left for
    // the counter. E.g. 249 + an emoji is 251 units, so the whole emoji is dropped, leaving 249.
    struct Typed {
        std::string text;
        std::string counter;
        std::size_t keptUnits;
    } typed[] = {
        {"好", "还能输入249字", 1},
        {repeat("好", 250), "还能输入0字", 250},
        {repeat("好", 300), "还能输入0字", 250},
        {repeat("好", 249) + "😀", "还能输入0字", 249},  // the cut never splits a character
    };
    for (const auto& t : typed) {
        auto o = feedbackOpinionAfterChange(t.text);
        EXPECT_EQ(remindText(o.remaining), t.counter);
        EXPECT_EQ(textunits::utf16Length(o.text), t.keptUnits);
    }
    // The untouched limit reads as 250 remaining.
    EXPECT_EQ(remindText(kFeedbackLimit), "还能输入250字");
}

// Whitespace at either end, tabs and newlines included, is trimmed before the length is measured.
// Ten characters pass and eleven are too long, for both digits and Chinese; all spaces trims to
// empty, which is not too long.
TEST(UserCentreRules, NicknameLengthAfterTrimming) {
    struct Case {
        std::string text, trimmed;
        bool tooLong;
    } cases[] = {
        {"  小明  ", "小明", false},
        {" 1234567890 ", "1234567890", false},
        {"12345678901", "12345678901", true},
        {"\t一二三四五六七八九十壹\n", "一二三四五六七八九十壹", true},
        {"   ", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmedNickname(c.text), c.trimmed);
        EXPECT_EQ(isNicknameTooLong(c.text), c.tooLong) << c.text;
    }
}

// Dashes are removed, and the result must be exactly 11 digits. Spaces and a leading + are not
// removed, so such values, like a 10-digit or empty one, give no number.
TEST(UserCentreRules, NumberFromAContactCard) {
    struct Case {
        std::string value;
        std::optional<std::string> number;
    } cases[] = {
        {"138-0013-8000", "13800138000"},
        {"13800138000", "13800138000"},
        {"1-3-8-0-0-1-3-8-0-0-0", "13800138000"},
        {"+86 138 0013 8000", std::nullopt},  // a country prefix is refused
        {"+8613800138000", std::nullopt},
        {"138 0013 8000", std::nullopt},      // spaces are not removed
        {"1380013800", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(contactMobileNumber(c.value), c.number) << c.value;
    // The family name and given name are joined with nothing between them.
    EXPECT_EQ(contactName("张", "三丰"), "张三丰");
    // isOwnNumber is true only when the own number is present and equal; without one it is false.
    EXPECT_TRUE(isOwnNumber("13800000000", std::string("13800000000")));
    EXPECT_FALSE(isOwnNumber("13800000001", std::string("13800000000")));
    EXPECT_FALSE(isOwnNumber("13800000000", std::nullopt));
}

TEST(UserCentreRules, InvitedRowsAndTotals) {
    struct Case {
        json entry;
        std::string name, runImage, runAward;
        int ringDays;
        std::string realNameImage, reward;
    } cases[] = {
        {{{"name", "李四"}, {"mobile", "139****0003"}, {"bindResult", 1}, {"bindAmount", 500}, {"runAward", "1.20元"}, {"runResult", 7}},
         "李四", "run", "1.20元", 7, "realNameOver", "+5.00元"},
        {{{"name", " "}, {"runAward", "0.50元"}, {"runResult", 8}}, "未知", "runOver", "0.50元", 0, "realName", ""},
        {{{"name", nullptr}, {"runAward", ""}, {"runResult", 3}}, "未知", "run", "", 0, "realName", ""},
        {{{"name", "王五"}, {"runAward", "0.10元"}, {"runResult", "3"}, {"bindResult", 0}, {"bindAmount", 500}},
         "王五", "run", "0.10元", 3, "realName", ""},
        {{{"runResult", 9}}, "未知", "run", "", 0, "realName", ""},
        // A walking award is a sum: one that is no sum in range is none.
        {{{"runAward", "NaN元"}, {"runResult", 3}}, "未知", "run", "", 0, "realName", ""},
        {{{"runAward", -5}, {"runResult", 3}}, "未知", "run", "", 0, "realName", ""},
        {{{"runAward", json::parse("123456789012345678901234567890")}, {"runResult", 3}}, "未知", "run", "", 0,
         "realName", ""},
        {{{"runAward", 0.5}, {"runResult", 3}}, "未知", "run", "0.50元", 3, "realName", ""},
        {{{"runAward", "2元"}, {"bindResult", "1abc"}, {"bindAmount", 500}}, "未知", "run", "2元", 0, "realName", ""},
        {json::array(), "未知", "run", "", 0, "realName", ""},  // not an entry at all
    };
    for (const auto& c : cases) {
        auto row = invitedRow(c.entry);
        EXPECT_EQ(row.name, c.name) << c.entry.dump();
        EXPECT_EQ(row.runImage, c.runImage) << c.entry.dump();
        EXPECT_EQ(row.runAward, c.runAward) << c.entry.dump();
        EXPECT_EQ(row.ringDays, c.ringDays) << c.entry.dump();
        EXPECT_EQ(row.realNameImage, c.realNameImage) << c.entry.dump();
        EXPECT_EQ(row.reward, c.reward) << c.entry.dump();
    }
    // Zero days give 0 degrees and seven days give 357.
    EXPECT_EQ(ringDegrees(0), 0);
    EXPECT_EQ(ringDegrees(7), 357);
    struct Total {
        json fen;
        std::string text;
    } totals[] = {{1234, "12.34元"}, {"1234", "12.34元"}, {0, "0.00元"}, {nullptr, "0.00元"}, {"abc", "0.00元"}, {5, "0.05元"},
                  // Exact beyond a float's digits; no figure in range is none.
                  {99999999999999, "999999999999.99元"}, {100000000000000, "0.00元"}, {"NaN", "0.00元"}, {"1e309", "0.00元"}, {-500, "0.00元"},
                  {1e30, "0.00元"}, {"123456789012345678901234567890", "0.00元"}};
    for (const auto& t : totals) EXPECT_EQ(totalRewardText(t.fen), t.text) << t.fen.dump();
}

TEST(UserCentreRules, MessageWindowAndMerge) {
    auto list = [](int n) {
        json a = json::array();
        for (int i = 1; i <= n; ++i) a.push_back({{"id", std::to_string(i)}, {"title", "消息" + std::to_string(i)}});
        return a;
    };
    auto ids = [](const std::vector<json>& v) {
        std::string s;
        for (const auto& m : v) s += m["id"].get<std::string>() + ",";
        return s;
    };
    struct Case {
        json result;
        std::string ids;
    } cases[] = {
        {{{"size", 12}, {"pushList", list(12)}}, "3,4,5,6,7,8,9,10,11,12,"},
        {{{"size", 3}, {"pushList", list(3)}}, "1,2,3,"},
        {{{"size", 5}, {"pushList", list(3)}}, "1,2,3,"},  // never more than the list holds
        {{{"size", 2}, {"pushList", list(3)}}, "1,2,"},
        {{{"size", 0}, {"pushList", list(3)}}, ""},
        {{{"size", -1}, {"pushList", list(3)}}, ""},
        {{{"size", "3"}, {"pushList", json::array({1, {{"id", "2"}}, "x"})}}, "2,"},  // only objects are messages
        {{{"size", 3}}, ""},
        {json("garbage"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(messageWindow(c.result)), c.ids) << c.result.dump();

    // Kept messages take the new copy of the same message in place; the last ten remain.
    std::vector<json> kept = {{{"id", "1"}, {"readed", 1}}, {{"id", "2"}, {"readed", 0}}};
    auto merged = mergeMessages(kept, {{{"id", "2"}, {"readed", 1}}, {{"id", "3"}, {"readed", 0}}});
    EXPECT_EQ(ids(merged), "1,2,3,");
    EXPECT_EQ(merged[1]["readed"], 1);
    std::vector<json> many;
    for (const auto& m : list(12)) many.push_back(m);
    EXPECT_EQ(ids(mergeMessages(kept, many)), "3,4,5,6,7,8,9,10,11,12,");
}

TEST(UserCentreRules, OnlyTheServicesOwnPagesOpenFromAMessage) {
    const std::string base = "https://app.strido.example.com/stridoApp";
    const std::string local = "http://127.0.0.1:8080/stridoApp";
    struct Case {
        std::string link, base;
        bool opens;
    } cases[] = {
        {"https://app.strido.example.com/stridoApp/strido/web/activityPage", base, true},
        {"https://APP.strido.example.com:443/stridoApp/strido/web/help?x=1", base, true},
        {"http://app.strido.example.com/stridoApp/strido/web/help", base, false},
        {"https://evil.example.com/stridoApp/strido/web/help", base, false},
        {"https://app.strido.example.com.evil.com/stridoApp/x", base, false},
        {"https://user@app.strido.example.com/stridoApp/x", base, false},
        {"https://app.strido.example.com:8443/stridoApp/x", base, false},
        {"https://app.strido.example.com/other/x", base, false},
        {"https://app.strido.example.com/stridoApp/../etc/passwd", base, false},
        {"javascript:alert(1)", base, false},
        {"file:///etc/passwd", base, false},
        {"tel:10086", base, false},
        {"", base, false},
        {"http://127.0.0.1:8080/stridoApp/strido/web/help", local, true},
        {"http://127.0.0.1:9090/stridoApp/strido/web/help", local, false},
        {"http://localhost:8080/stridoApp/strido/web/help", base, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isOpenableMessageLink(c.link, c.base), c.opens) << c.link;
    // A path on the service's own host is made whole first; nothing else is touched.
    EXPECT_EQ(resolveMessageLink("/stridoApp/strido/web/help", local), "http://127.0.0.1:8080/stridoApp/strido/web/help");
    EXPECT_EQ(resolveMessageLink("//evil.example.com/x", local), "//evil.example.com/x");
    EXPECT_EQ(resolveMessageLink("strido/web/help", local), "strido/web/help");
    EXPECT_FALSE(isOpenableMessageLink(resolveMessageLink("//evil.example.com/x", base), base));
}

// Uses the platform test environment so the shared user model can be set up for each case.
class MaskedNumberTest : public testenv::PlatformTest {};

TEST_F(MaskedNumberTest, MyInformationRowsFromTheRecord) {
    auto& r = VNUserModel::shareInstance();
    struct Case {
        std::optional<std::string> mobile;
        std::string shown;
    } cases[] = {{"13812345678", "138****5678"}, {"13900000003", "139****0003"}, {std::nullopt, ""}};
    for (const auto& c : cases) {
        r.reset();
        r.setMobileNo(c.mobile);
        r.setNickName(std::string("小明"));
        r.setIssueBank(3);
        auto rows = VNMyInformationViewController::rowsFromRecord();
        ASSERT_EQ(rows.size(), 5u);
        // Row 1 shows the mobile number with its middle four digits masked, and nothing when the
        // record has no number. Row 4 keeps the bank code in issueBank while its detail stays
        // empty.
        EXPECT_EQ(rows[1]["detail"], c.shown);
        EXPECT_EQ(rows[0]["detail"], "小明");
        EXPECT_EQ(rows[2]["exit"], "");
        EXPECT_EQ(rows[4]["title"], "银行卡");
        EXPECT_EQ(rows[4]["detail"], "");
        EXPECT_EQ(rows[4]["issueBank"], 3);
    }
    // Clears the shared model so later tests do not see the last case's record.
    r.reset();
}
