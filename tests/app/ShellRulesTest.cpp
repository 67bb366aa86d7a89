/*
 * Table-driven checks of the pure rules in `ShellRules.h`: the lock grace time, the late-notice
 * delay, picking a new advertisement, the push alert text, the left menu's entries, and the slide
 * geometry and tracker. Nothing here launches the shell. Each case is checked directly against the
 * function's result.
 */
#include <gtest/gtest.h>

#include "app/ShellRules.h"

using namespace strido;
using nlohmann::json;

// With an interval of 0 the grace is 1800 s: 1799 s away skips the lock and 1800 s locks. An
// interval of 0.9 behaves like 0, and 60.7 behaves like 60, so 59 s skips and 60 s locks. With no
// stored date the lock always happens.
TEST(GraceRule, LockUnlessAwayLessThanGraceTime) {
    struct Case {
        std::optional<double> away;  // seconds since the background date; none = no date stored
        double timeInterval;
        bool skipLock;
    } cases[] = {
        {0, 0, true},        {0.9, 0, true},      {1799, 0, true},     {1800, 0, false},
        {std::nullopt, 0, false}, {1799, 0.9, true}, {1800, 0.9, false}, {3599, 3600, true},
        {3600, 3600, false}, {59, 60.7, true},    {60, 60.7, false},
    };
    // A fixed "now", so the background date for each case is simply now minus `away`.
    const double now = 1'765'500'000;
    for (const auto& c : cases) {
        std::optional<double> date;
        if (c.away) date = now - *c.away;
        EXPECT_EQ(isWithinGraceTime(date, now, c.timeInterval), c.skipLock)
            << "away " << (c.away ? *c.away : -1) << " interval " << c.timeInterval;
    }
}

// Versions below 9 get no delay; 9.0 and later versions get 1.5.
TEST(LateNotices, FromSystemNineOn) {
    EXPECT_EQ(lateNoticeDelay(8.4), 0.0);
    EXPECT_EQ(lateNoticeDelay(9.0), 1.5);
    EXPECT_EQ(lateNoticeDelay(10.3), 1.5);
}

// Only the first entry of the `advertisement` array is considered. It is returned when its id is a
// non-blank text that differs from the stored id. The second case stores because "42" differs from
// the stored "7". Null, blank or missing ids, a non-object entry, a non-array value, or a null
// result give nothing.
TEST(Advertisement, OnlyANewUsableFirstEntry) {
    json entry = {{"id", "42"}, {"imgUrl", "http://x/a.png"}};
    struct Case {
        json result;
        std::optional<std::string> stored;
        bool stores;
    } cases[] = {
        {{{"advertisement", json::array({entry})}}, std::nullopt, true},
        {{{"advertisement", json::array({entry, {{"id", "7"}}})}}, "7", true},
        {{{"advertisement", json::array({entry})}}, "42", false},
        {{{"advertisement", json::array()}}, std::nullopt, false},
        {{{"advertisement", nullptr}}, std::nullopt, false},
        {{{"advertisement", "x"}}, std::nullopt, false},
        {json::object(), std::nullopt, false},
        {nullptr, std::nullopt, false},
        {{{"advertisement", json::array({{{"id", nullptr}}})}}, std::nullopt, false},
        {{{"advertisement", json::array({{{"id", "  "}}})}}, std::nullopt, false},
        {{{"advertisement", json::array({{{"pic", "p"}}})}}, std::nullopt, false},
        {{{"advertisement", json::array({1})}}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto got = newAdvertisement(c.result, c.stored);
        EXPECT_EQ(got.has_value(), c.stores) << c.result.dump();
        // The returned entry is compared only in the cases that expect one, and it must equal
        // `entry`.
        if (got && c.stores) {
            EXPECT_EQ(*got, entry);
        }
    }
}

// Only a text at `aps.alert` counts; a badge-only `aps`, a non-object `aps` or a non-object
// payload give none.
TEST(RemoteNotification, AlertTextOnlyFromApsAlert) {
    EXPECT_EQ(remoteNotificationAlert({{"aps", {{"alert", "你好"}}}}), "你好");
    EXPECT_FALSE(remoteNotificationAlert({{"aps", {{"badge", 1}}}}));
    EXPECT_FALSE(remoteNotificationAlert({{"aps", "x"}}));
    EXPECT_FALSE(remoteNotificationAlert(json::array()));
}

// Reduces the entries to their titles in order, so the row order can be compared as plain text.
static std::vector<std::string> titles(bool in, bool rec) {
    std::vector<std::string> t;
    for (auto& e : leftMenuEntries(in, rec)) t.push_back(e.title);
    return t;
}

// Logging in adds "我的Strido" in front and the invite and share rows after "关于我们". A recommendation
// appends its row last: at index 6 when logged in, index 3 when logged out.
TEST(LeftMenuEntries, BothLoginStatesWithAndWithoutRecommendation) {
    using V = std::vector<std::string>;
    EXPECT_EQ(titles(false, false), (V{"活动中心", "帮助中心", "关于我们"}));
    EXPECT_EQ(titles(false, true), (V{"活动中心", "帮助中心", "关于我们", "友情推荐"}));
    EXPECT_EQ(titles(true, false), (V{"我的Strido", "活动中心", "帮助中心", "关于我们", "邀请好友", "分享"}));
    auto in = leftMenuEntries(true, true);
    ASSERT_EQ(in.size(), 7u);
    EXPECT_EQ(in[6].icon, "recommend");
    EXPECT_EQ(in[6].action, MenuAction::Recommend);
    EXPECT_EQ(in[4].action, MenuAction::InviteFriends);
    EXPECT_EQ(leftMenuEntries(false, true)[3].action, MenuAction::Recommend);
}

// The three cases lie on S/2 − 79.5: 160 − 79.5 = 80.5, 187.5 − 79.5 = 108, and 207 − 79.5 =
// 127.5.
TEST(SlideTracker, ThresholdsOn320And375PointScreens) {
    struct Case {
        double S;
        double threshold;
    } cases[] = {{320, 80.5}, {375, 108}, {414, 127.5}};
    for (const auto& c : cases) {
        SlideGeometry g{c.S, 568};
        EXPECT_DOUBLE_EQ(g.toggleThreshold(), c.threshold);
        // A drag that opens: finger distance d moves 0.7 d; it toggles only beyond the threshold.
        for (double moved : {c.threshold - 1, c.threshold + 1}) {
            SlideTracker t(g);
            // Divides by 0.7 so the main screen moves exactly `moved`; on a 375-pt screen, 107 pt
            // moved takes about 152.9 finger points.
            double finger = moved / 0.7;
            // Starts closed, with the main screen at frame x 0 and its centre at S/2. The fourth
            // argument is true here, and the result's settle decision is what gets checked.
            auto s = t.pan(0, c.S / 2, finger, true, /*closed*/ true);
            ASSERT_TRUE(s.centerX);
            EXPECT_DOUBLE_EQ(*s.centerX, c.S / 2 + moved);
            EXPECT_EQ(s.settle, moved > c.threshold ? SlideTracker::Snap::Open : SlideTracker::Snap::Close);
        }
        // A drag that closes an open menu.
        for (double moved : {c.threshold - 1, c.threshold + 1}) {
            SlideTracker t(g);
            // R is the main screen's x when open, so its centre is R + S/2 and a leftward drag
            // starts from there.
            double R = g.openX();
            auto s = t.pan(R, R + c.S / 2, -moved / 0.7, true, /*closed*/ false);
            EXPECT_EQ(s.settle, moved > c.threshold ? SlideTracker::Snap::Close : SlideTracker::Snap::Open);
        }
    }
}

// On a closed menu a leftward drag gives no centre at all and a scale of 0. A rightward 100-pt
// drag moves the centre 70 pt: 187.5 + 70 = 257.5.
TEST(SlideTracker, LeftDragOnClosedMenuAndCentreFloor) {
    SlideTracker t({375, 667});
    auto s = t.pan(0, 187.5, -40, false, true);
    EXPECT_FALSE(s.centerX);
    EXPECT_EQ(t.scalef(), 0);
    // Dragging right 100 pt moves the main screen 70 pt.
    s = t.pan(0, 187.5, 100, false, true);
    EXPECT_DOUBLE_EQ(*s.centerX, 257.5);
    // Never left of S/2.
    SlideTracker u({375, 667});
    // The first pan starts the screen 10 pt right; the next one, at −20, would put the centre at
    // 197.5 − 14 = 183.5, which is held at S/2 = 187.5.
    u.pan(10, 197.5, 10, false, true);
    s = u.pan(10, 197.5, -20, false, true);
    EXPECT_DOUBLE_EQ(*s.centerX, 187.5);
}

// A frame already past R while opening, or at −1 while closing, snaps on the release event itself.
// The settle then agrees with that snap rather than reversing it.
TEST(SlideTracker, ReleaseBeyondAnEdgeKeepsTheSnappedState) {
    // The release event itself snaps: the settling reads the state after that snap.
    SlideGeometry g{375, 667};
    const double R = g.openX();
    struct Case {
        double frameX;
        double translation;
        bool closedBefore;
        SlideTracker::Snap snap, settle;
    } cases[] = {
        {R + 30, 20, true, SlideTracker::Snap::Open, SlideTracker::Snap::Open},     // overshot while opening
        {-1, -20, false, SlideTracker::Snap::Close, SlideTracker::Snap::Close},     // overshot while closing
    };
    for (const auto& c : cases) {
        SlideTracker t(g);
        // The centre is passed as frame x + S/2, the same relation the other tracker tests use.
        auto s = t.pan(c.frameX, c.frameX + g.S / 2, c.translation, true, c.closedBefore);
        EXPECT_EQ(s.snap, c.snap) << c.frameX;
        EXPECT_EQ(s.settle, c.settle) << c.frameX;
    }
}
