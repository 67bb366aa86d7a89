// The simulator's lines for the step road: typed-in and past-day steps,
// midnight and a login, as the demo chapter writes them.

#include <gtest/gtest.h>

#include "Script.h"

using sim::StepKind;

TEST(StepScriptLines, ParseAsWritten) {
    auto r = sim::parseScript(
        "hand-steps 5000\n"
        "past-steps 3 8000\n"
        "midnight\n"
        "login 13800000000 abc12345\n"
        "login 13800000000 abc12345 first\n");
    ASSERT_TRUE(r.script) << r.error->message;
    const auto& s = r.script->steps;
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].kind, StepKind::HandSteps);
    EXPECT_EQ(s[0].count, 5000);
    EXPECT_EQ(s[1].kind, StepKind::PastSteps);
    EXPECT_EQ(s[1].days, 3);
    EXPECT_EQ(s[1].count, 8000);
    EXPECT_EQ(s[2].kind, StepKind::Midnight);
    EXPECT_EQ(s[3].kind, StepKind::Login);
    EXPECT_EQ(s[3].text, "13800000000");
    EXPECT_EQ(s[3].password, "abc12345");
    EXPECT_FALSE(s[3].first);
    EXPECT_TRUE(s[4].first);
}

TEST(StepScriptLines, RefuseWhatTheyCannotPlay) {
    const char* bad[] = {"hand-steps -3",       "hand-steps many",      "past-steps 3",      "past-steps 0 100",
                         "past-steps 3701 100", "past-steps 2 1e12",    "midnight now",      "login 13800000000",
                         "login a b c",         "login a b first more"};
    for (const char* line : bad) {
        auto r = sim::parseScript(line);
        ASSERT_TRUE(r.error) << line;
        EXPECT_EQ(r.error->line, 1) << line;
    }
}
