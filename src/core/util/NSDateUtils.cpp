/*
 * Converts between dates (seconds since 1970) and texts through ICU's SimpleDateFormat, built
 * afresh on each call with a fixed POSIX locale and strict parsing. Writing uses the device's time
 * zone. Reading uses GMT, except for the elapsed-time text, which reads in the device's zone. The
 * current time always comes from the main run loop's wall clock.
 */
#include "core/util/NSDateUtils.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "platform/Device.h"
#include "platform/RunLoop.h"

namespace strido {

namespace {

constexpr const char* kCompareDatePattern = "yyyy-MM-dd HH:mm:ss";

// A strict formatter of the pattern (fixed POSIX locale, so digits and names
// never change with the user's language) in the given time zone.
std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const std::string& pattern, const std::string& zone) {
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                             icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return nullptr;
    formatter->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    // Strict parsing rejects out-of-range fields, such as a month 13, instead of rolling them
    // over.
    formatter->setLenient(false);
    return formatter;
}

std::string deviceZone() { return platform::Device::current().timeZone; }

std::optional<double> parse(const std::string& text, const std::string& pattern, const std::string& zone) {
    auto formatter = makeFormatter(pattern, zone);
    if (!formatter) return std::nullopt;
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    const UDate date = formatter->parse(input, position);
    // The whole text must be consumed: a trailing space or an extra field makes the parse fail.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    // ICU dates are milliseconds; the callers use seconds.
    return date / 1000.0;
}

double now() { return platform::RunLoop::main().wallTime(); }

}  // namespace

std::string NSDateUtils::stringFromDateformatter(double date, const std::string& pattern) {
    auto formatter = makeFormatter(pattern, deviceZone());
    // An empty text when the pattern cannot be compiled.
    if (!formatter) return "";
    icu::UnicodeString text;
    formatter->format(date * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<double> NSDateUtils::dateFromStringformatter(const std::string& text, const std::string& pattern) {
    return parse(text, pattern, "GMT");
}

std::optional<double> NSDateUtils::getNowDate(const std::string& pattern) {
    // The text is written in the device zone but read back as GMT, so the result carries the
    // zone's offset. At eight hours east of GMT it is eight hours ahead of the true instant.
    // Nothing comes back when the pattern is unusable.
    return dateFromStringformatter(stringFromDateformatter(now(), pattern), pattern);
}

long NSDateUtils::calcDaysFromBeginend(double begin, double end) {
    // Both dates to whole seconds, then whole days of the difference.
    const auto seconds = static_cast<std::int64_t>(std::floor(begin)) - static_cast<std::int64_t>(std::floor(end));
    // Example: begin 200000.7 and end 27000.2 give 173000 seconds, which is 2 days; begin 0 and
    // end 90000 give -1.
    return static_cast<long>(seconds / 86400);
}

std::string NSDateUtils::diffTimeWithCompareDate(const std::string& text) {
    const std::optional<double> then = parse(text, kCompareDatePattern, deviceZone());
    const double elapsed = then ? now() - *then : 0;
    // An unreadable text and a date in the future both give the under-a-minute text.
    if (!then || elapsed < 60) return "1分钟内";
    const long minutes = static_cast<long>(elapsed / 60);
    if (minutes < 60) return std::to_string(minutes) + "分钟前";
    if (minutes < 1440) return std::to_string(minutes / 60) + "小时前";
    // A month counts as 30 days (43200 minutes) and a year as 360 days (518400). Example: 7200
    // seconds elapsed is 120 minutes, giving "2小时前".
    if (minutes < 43200) return std::to_string(minutes / 1440) + "天前";
    if (minutes < 518400) return std::to_string(minutes / 43200) + "个月前";
    return std::to_string(minutes / 518400) + "年前";
}

std::string NSDateUtils::getTimestamp() {
    const auto seconds = static_cast<std::int64_t>(std::floor(now()));
    // Seconds are floored first, so the last three digits are always "000".
    return std::to_string(seconds * 1000);
}

}  // namespace strido
