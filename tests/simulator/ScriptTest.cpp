/*
 * Tests the script parser: each action line becomes a step with a kind, its 1-based line in the
 * text and fields such as text, byId or byPoint, coordinates, count and seconds. Comment and blank
 * lines are skipped but still counted. Leading "phone" lines are collected apart as options. A bad
 * line yields no script and an error naming the line and the problem. The screen-size parser is
 * checked at the end.
 */
#include <gtest/gtest.h>

#include "Phone.h"
#include "Script.h"

using sim::StepKind;

TEST(ScriptTest, ParsesEveryAction) {
    auto r = sim::parseScript(
        "# login\n"
        "\n"
        "tap 登录\n"
        "tap #loginButton\n"
        "tap @120.5, 300\n"
        "type \" 13800000000 \"\n"
        "delete\n"
        "delete 3\n"
        "wait 1.5\n"
        "background 30\n"
        "steps 8000\n"
        "fingerprint cancel\n"
        "shot home-1\n"
        "expect 发送短信验证码\n"
        "drag @10,300 @300,310 0.5\n"
        "network off\n"
        "late strido/bill/list 12.5\n");
    ASSERT_TRUE(r.script) << r.error->message;
    const auto& s = r.script->steps;
    ASSERT_EQ(s.size(), 15u);
    EXPECT_EQ(s[0].kind, StepKind::Tap);
    EXPECT_EQ(s[0].text, "登录");
    EXPECT_EQ(s[0].line, 3);
    EXPECT_TRUE(s[1].byId);
    EXPECT_EQ(s[1].text, "loginButton");
    EXPECT_TRUE(s[2].byPoint);
    // "@120.5, 300" shows a space after the comma is accepted and fractions are kept.
    EXPECT_EQ(s[2].x, 120.5);
    EXPECT_EQ(s[2].y, 300);
    EXPECT_EQ(s[3].text, " 13800000000 ");  // quotes keep the spaces
    // A bare "delete" counts as 1.
    EXPECT_EQ(s[4].count, 1);
    EXPECT_EQ(s[5].count, 3);
    EXPECT_EQ(s[6].seconds, 1.5);
    EXPECT_EQ(s[7].kind, StepKind::Background);
    EXPECT_EQ(s[8].count, 8000);
    EXPECT_EQ(s[9].text, "cancel");
    EXPECT_EQ(s[10].text, "home-1");
    EXPECT_EQ(s[11].kind, StepKind::Expect);
    EXPECT_EQ(s[12].kind, StepKind::Drag);
    EXPECT_EQ(s[12].toX, 300);
    EXPECT_EQ(s[12].toY, 310);
    EXPECT_EQ(s[12].seconds, 0.5);
    EXPECT_EQ(s[13].kind, StepKind::Network);
    EXPECT_EQ(s[13].text, "off");
    // "late" keeps the path as text and its delay in seconds.
    EXPECT_EQ(s[14].kind, StepKind::Late);
    EXPECT_EQ(s[14].text, "strido/bill/list");
    EXPECT_EQ(s[14].seconds, 12.5);
}

TEST(ScriptTest, ParsesTheAppsOwnSteps) {
    auto r = sim::parseScript(
        "contact c1\n"
        "contact c1 2\n"
        "contact cancel\n"
        "picture head.jpg\n"
        "pasteboard Strido\n"
        "opened https://weibo.com/stridoapp\n"
        "link help?searchIndex=1\n");
    ASSERT_TRUE(r.script) << r.error->message;
    const auto& s = r.script->steps;
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[0].kind, StepKind::Contact);
    EXPECT_EQ(s[0].text, "c1");
    // Without an index a contact step has count 0; "contact c1 2" gives 2.
    EXPECT_EQ(s[0].count, 0);
    EXPECT_EQ(s[1].count, 2);
    EXPECT_EQ(s[2].text, "cancel");
    EXPECT_EQ(s[3].kind, StepKind::Picture);
    EXPECT_EQ(s[4].kind, StepKind::Pasteboard);
    EXPECT_EQ(s[5].text, "https://weibo.com/stridoapp");
    EXPECT_EQ(s[6].kind, StepKind::Link);
    // Each of these lines must fail as a whole script, with an error naming what was wrong.
    struct Bad {
        const char* line;
        const char* words;
    } bad[] = {{"contact c1 two\n", "index"},
               {"contact\n", "identifier"},
               {"picture\n", "needs an argument"},
               {"link\n", "needs an argument"}};
    for (const auto& b : bad) {
        auto e = sim::parseScript(b.line);
        ASSERT_FALSE(e.script) << b.line;
        EXPECT_NE(e.error->message.find(b.words), std::string::npos) << e.error->message;
    }
}

TEST(ScriptTest, AccountRoadActions) {
    auto r = sim::parseScript(
        "open VNLoginViewController\n"
        "type-sms-code 13912345678\n"
        "gesture 1 2 3 6 9\n"
        "gesture 14789\n"
        "fingerprint system-cancel\n");
    ASSERT_TRUE(r.script) << r.error->message;
    const auto& s = r.script->steps;
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].kind, StepKind::Open);
    EXPECT_EQ(s[0].text, "VNLoginViewController");
    EXPECT_EQ(s[1].kind, StepKind::TypeSmsCode);
    EXPECT_EQ(s[1].text, "13912345678");
    EXPECT_EQ(s[2].kind, StepKind::Gesture);
    // Cell numbers may be spaced or run together; both give the digits as one text, so "1 2 3 6 9"
    // becomes "12369".
    EXPECT_EQ(s[2].text, "12369");
    EXPECT_EQ(s[3].text, "14789");
    EXPECT_EQ(s[4].text, "system-cancel");
}

TEST(ScriptTest, BadLinesNameTheLine) {
    struct Case {
        const char* script;
        int line;
        const char* words;
    } cases[] = {
        {"shot a\nswipe left\n", 2, "unknown action"},
        {"tap\n", 1, "tap needs"},
        {"tap @1\n", 1, "two finite numbers"},
        {"wait soon\n", 1, "seconds"},
        {"wait -1\n", 1, "seconds"},
        {"steps 12.5\n", 1, "whole number"},
        {"fingerprint maybe\n", 1, "ok, fail"},
        {"shot ../../etc/passwd\n", 1, "shot needs a name"},
        {"shot a/b\n", 1, "shot needs a name"},
        {"\n\ntype\n", 3, "type needs"},
        {"drag @1,2\n", 1, "drag needs"},
        {"drag @1,2 @3,4 forever\n", 1, "drag needs"},
        {"shot a\nphone steps 1200\n", 2, "before the first action"},
        {"phone battery 80\n", 1, "phone takes"},
        {"phone steps\n", 1, "needs a value"},
        {"network\n", 1, "network takes off or on"},
        {"network down\n", 1, "network takes off or on"},
        {"late strido/bill/list\n", 1, "late needs"},
        {"late strido/bill/list 0\n", 1, "late needs"},
        {"late \"a b\" 3\n", 1, "late needs"},
        {"tap @nan,1\n", 1, "two finite numbers"},
        {"gesture\n", 1, "gesture takes"},
        {"gesture 1 0 2\n", 1, "gesture takes"},
        {"type-sms-code me\n", 1, "type-sms-code takes"},
        {"open\n", 1, "open takes"},
    };
    for (const auto& c : cases) {
        auto r = sim::parseScript(c.script);
        ASSERT_FALSE(r.script) << c.script;
        EXPECT_EQ(r.error->line, c.line) << c.script;
        EXPECT_NE(r.error->message.find(c.words), std::string::npos) << r.error->message;
    }
}

// A chapter may set up its phone first: options in order, then the actions.
TEST(ScriptTest, PhoneOptionsComeFirst) {
    auto r = sim::parseScript(
        "# the steps chapter\n"
        "phone steps 1200\n"
        "phone fingerprint \"not-enrolled\"\n"
        "\n"
        "shot home\n");
    ASSERT_TRUE(r.script) << r.error->message;
    ASSERT_EQ(r.script->phoneOptions.size(), 2u);
    EXPECT_EQ(r.script->phoneOptions[0].key, "steps");
    EXPECT_EQ(r.script->phoneOptions[0].value, "1200");
    EXPECT_EQ(r.script->phoneOptions[0].line, 2);
    EXPECT_EQ(r.script->phoneOptions[1].value, "not-enrolled");
    ASSERT_EQ(r.script->steps.size(), 1u);
    EXPECT_EQ(r.script->steps[0].line, 5);
}

TEST(ScriptTest, ScreenSizes) {
    double w = 0, h = 0;
    EXPECT_TRUE(sim::parseScreenSize("320x568", &w, &h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 568);
    // A size must be exactly two numbers joined by "x"; a well-formed but small size such as 10x10
    // is refused too.
    for (const char* bad : {"", "375", "x667", "375x", "375x667x1", "10x10", "axb"})
        EXPECT_FALSE(sim::parseScreenSize(bad, &w, &h)) << bad;
}
