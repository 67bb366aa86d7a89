// The simulator's lines for the step road: typed-in and past-day steps and
// midnight, as scripts write them.

#include <gtest/gtest.h>

#include "Script.h"

using sim::StepKind;

// Each keyword becomes one step in script order: hand-steps takes a single count, past-steps takes
// the days back and then the count, and midnight takes nothing.
TEST(StepScriptLines, ParseAsWritten) {
    auto r = sim::parseScript(
        "hand-steps 5000\n"
        "past-steps 3 8000\n"
        "midnight\n");
    ASSERT_TRUE(r.script) << r.error->message;
    const auto& s = r.script->steps;
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].kind, StepKind::HandSteps);
    EXPECT_EQ(s[0].count, 5000);
    EXPECT_EQ(s[1].kind, StepKind::PastSteps);
    EXPECT_EQ(s[1].days, 3);
    EXPECT_EQ(s[1].count, 8000);
    EXPECT_EQ(s[2].kind, StepKind::Midnight);
}

TEST(StepScriptLines, RefuseWhatTheyCannotPlay) {
    const char* bad[] = {"hand-steps -3",       "hand-steps many",      "past-steps 3",      "past-steps 0 100",
                         "past-steps 3701 100", "past-steps 2 1e12",    "midnight now"};
    for (const char* line : bad) {
        auto r = sim::parseScript(line);
        ASSERT_TRUE(r.error) << line;
        EXPECT_EQ(r.error->line, 1) << line;
    }
}
