// Date texts, whole days, elapsed texts and the timestamp, on the virtual
// clock and in two time zones.

#include <string>

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "core/util/NSDateUtils.h"
#include "platform/Device.h"
#include "platform/RunLoop.h"

using namespace strido;

namespace {

// The full pattern used for writing and reading complete timestamps throughout these tests.
constexpr const char* kFull = "yyyy-MM-dd HH:mm:ss";

class DateUtilsTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Every expected number below is an offset from this fixed virtual second.
        platform::RunLoop::main().useVirtualClock(1765500000.0);  // 2025-12-12 00:40:00 UTC
    }
    // Sets the zone that stringFromDateformatter writes in; reading with dateFromStringformatter
    // treats the text as GMT whatever the zone.
    void inZone(const char* zone) { platform::Device::current().timeZone = zone; }
    double now() const { return platform::RunLoop::main().wallTime(); }
};

TEST_F(DateUtilsTest, WritesInTheDeviceZoneAndReadsAsGMT) {
    inZone("Asia/Shanghai");
    // Shanghai is eight hours ahead of UTC, so the clock's 00:40 is written as 08:40.
    EXPECT_EQ(NSDateUtils::stringFromDateformatter(now(), kFull), "2025-12-12 08:40:00");
    EXPECT_EQ(NSDateUtils::stringFromDateformatter(now(), "MM-dd"), "12-12");
    inZone("UTC");
    EXPECT_EQ(NSDateUtils::stringFromDateformatter(now(), "yyyy/MM/dd"), "2025/12/12");

    EXPECT_EQ(NSDateUtils::dateFromStringformatter("2025-12-12 00:40:00", kFull), 1765500000.0);
    // A date-only text reads as midnight GMT: 1765497600 is 2400 seconds, forty minutes, before
    // the clock.
    EXPECT_EQ(NSDateUtils::dateFromStringformatter("2025-12-12", "yyyy-MM-dd"), 1765497600.0);
    // Refused: empty text, a text shorter than the pattern, out-of-range month and day, and
    // trailing text after a full match.
    for (const char* bad : {"", "2025-12-12", "2025-13-40 00:00:00", "2025-12-12 00:40:00 tail", "yesterday"})
        EXPECT_EQ(NSDateUtils::dateFromStringformatter(bad, kFull), std::nullopt) << bad;
}

TEST_F(DateUtilsTest, NowIsTheWallClockCutToThePattern) {
    inZone("Asia/Shanghai");
    // getNowDate writes now in the device zone and reads it back as GMT, so in Shanghai the result
    // runs 8 * 3600 seconds ahead; a date-only pattern cuts it to midnight.
    EXPECT_EQ(NSDateUtils::getNowDate("yyyy-MM-dd"), 1765497600.0);         // 2025-12-12 as GMT
    EXPECT_EQ(NSDateUtils::getNowDate(kFull), 1765500000.0 + 8 * 3600);     // 08:40 as GMT
    inZone("UTC");
    EXPECT_EQ(NSDateUtils::getNowDate(kFull), 1765500000.0);
}

TEST_F(DateUtilsTest, WholeDaysTruncateTowardZero) {
    const double end = 1765500000.0;
    // Days are (begin - end) / 86400 cut toward zero: 48.5 hours gives 2, minus 48.5 hours gives
    // -2, and 86399.9 seconds still gives 0.
    const std::pair<double, long> cases[] = {
        {end + 48 * 3600 + 1800, 2}, {end - 48 * 3600 - 1800, -2}, {end + 23 * 3600 + 59 * 60, 0},
        {end + 86400, 1}, {end + 86399.9, 0}, {end, 0},
    };
    for (auto [begin, days] : cases) EXPECT_EQ(NSDateUtils::calcDaysFromBeginend(begin, end), days) << begin - end;
}

TEST_F(DateUtilsTest, ElapsedTextsInEveryZone) {
    // Under 60 seconds, and any negative gap, read as within a minute; 30 days switches to months
    // and 360 days to years, so 359 days is 11 months.
    const std::pair<double, std::string> cases[] = {
        {0, "1分钟内"}, {59, "1分钟内"}, {60, "1分钟前"}, {59 * 60 + 59, "59分钟前"}, {3600, "1小时前"},
        {23 * 3600 + 3599, "23小时前"}, {(29 * 24 + 23) * 3600, "29天前"}, {30 * 86400, "1个月前"},
        {359 * 86400, "11个月前"}, {360 * 86400, "1年前"}, {-120, "1分钟内"},
    };
    for (const char* zone : {"Asia/Shanghai", "UTC"}) {
        inZone(zone);
        for (const auto& [ago, text] : cases) {
            // Written in the device zone and read back in it, so each case must give the same text
            // in both zones.
            const std::string written = NSDateUtils::stringFromDateformatter(now() - ago, kFull);
            EXPECT_EQ(NSDateUtils::diffTimeWithCompareDate(written), text) << zone << " " << ago;
        }
    }
    // Unparseable text falls back to the within-a-minute text.
    EXPECT_EQ(NSDateUtils::diffTimeWithCompareDate("not a date"), "1分钟内");
}

TEST_F(DateUtilsTest, ServiceTimesReadInTheDeviceZone) {
    // 08:00 is forty minutes ago in Shanghai, but still ahead on a phone set to UTC.
    inZone("Asia/Shanghai");
    EXPECT_EQ(NSDateUtils::diffTimeWithCompareDate("2025-12-12 08:00:00"), "40分钟前");
    inZone("UTC");
    // On UTC, 08:00 lies ahead of the clock's 00:40, and a future time falls back to within a
    // minute.
    EXPECT_EQ(NSDateUtils::diffTimeWithCompareDate("2025-12-12 08:00:00"), "1分钟内");
    EXPECT_EQ(NSDateUtils::diffTimeWithCompareDate("2025-12-12 00:00:00"), "40分钟前");
    advance(3600);
    EXPECT_EQ(NSDateUtils::diffTimeWithCompareDate("2025-12-12 00:00:00"), "1小时前");
}

TEST_F(DateUtilsTest, TimestampIsWholeSecondsInMilliseconds) {
    // Milliseconds of whole seconds: after 1.75 seconds the fraction is dropped, giving a last
    // four digits of 1000.
    EXPECT_EQ(NSDateUtils::getTimestamp(), "1765500000000");
    advance(1.75);
    EXPECT_EQ(NSDateUtils::getTimestamp(), "1765500001000");
}

}  // namespace
