/*
 * Maps instants, in seconds since 1970, onto the calendar days of one time zone through a single
 * ICU Gregorian calendar, and does zone-free arithmetic on "yyyy-MM-dd" texts. The instance
 * methods land their results on a day's first instant through startOfDay, which addDays,
 * nextMidnight and dateFromText all call. dateText formats through a formatter set to the same
 * zone. The static methods never touch ICU: parseCivil checks a text, and daysFromCivil and
 * civilFromDays convert between dates and day numbers.
 */
#include "steps/LocalDays.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdio>

#include "platform/Device.h"

namespace strido {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
long daysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March so that February's leap day falls at the end of the shifted
    // year. For example, 1970-01-01 becomes shifted year 1969, giving era 4, yoe 369, doy 306 and
    // doe 135080; then 4 × 146097 + 135080 − 719468 gives 0.
    y -= m <= 2;
    // For negative years the 400-year era is rounded down rather than toward zero, because integer
    // division truncates.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

struct Civil {
    long year;
    unsigned month, day;
};

// Inverse of daysFromCivil. For -1 it finds era 4, day of era 135079, year of era 369, shifted day
// 305, month 12 and day 31, which is 1969-12-31.
Civil civilFromDays(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Civil{static_cast<long>(yoe) + era * 400 + (m <= 2), m, d};
}

std::optional<Civil> parseCivil(const std::string& text) {
    // Only the exact ten-character form gets past this check; a sign, a space or a one-digit field
    // fails either here or in digits.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto digits = [&](std::size_t from, std::size_t count, long* out) {
        long v = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            v = v * 10 + (text[i] - '0');
        }
        *out = v;
        return true;
    };
    long y, m, d;
    if (!digits(0, 4, &y) || !digits(5, 2, &m) || !digits(8, 2, &d)) return std::nullopt;
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This check runs before kDays is indexed, so m - 1 stays within 0 to 11.
    if (m < 1 || m > 12 || d < 1) return std::nullopt;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const unsigned last = kDays[m - 1] + (m == 2 && leap ? 1 : 0);
    // For "2023-02-29", leap is false and last is 28, so the text is refused; "2024-02-29" passes.
    // Year 0000 counts as a leap year.
    if (static_cast<unsigned>(d) > last) return std::nullopt;
    return Civil{y, static_cast<unsigned>(m), static_cast<unsigned>(d)};
}

}  // namespace

// There is one calendar per instance, held behind the pointer so the header needs no ICU. Every
// method sets the calendar's time or clears its fields before reading it, so no call relies on
// what an earlier call left there.
struct LocalDays::Impl {
    std::unique_ptr<icu::Calendar> calendar;
    std::unique_ptr<icu::SimpleDateFormat> formatter;
};

LocalDays::LocalDays() : LocalDays(platform::Device::current().timeZone) {}

LocalDays::LocalDays(const std::string& zone) : d(std::make_unique<Impl>()) {
    auto& calendar_ = d->calendar;
    auto& formatter_ = d->formatter;
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone* tz = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone));
    // The calendar takes ownership of tz.
    calendar_.reset(new icu::GregorianCalendar(tz, icu::Locale("en_US_POSIX"), status));
    // ICU calls do nothing when handed a status that already reports failure, so the status is
    // reset before each new call.
    status = U_ZERO_ERROR;
    formatter_ = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString("yyyy-MM-dd"), icu::Locale("en_US_POSIX"),
                                                         status);
    // The formatter shares the calendar's zone, so dateText names the same day that startOfDay
    // picks.
    formatter_->setTimeZone(calendar_->getTimeZone());
    // Dates before the Gregorian reform are still read by the Gregorian rules.
    if (auto* g = dynamic_cast<icu::GregorianCalendar*>(calendar_.get())) {
        status = U_ZERO_ERROR;
        // Moving the switch to −8.64e15 ms, in the far past, keeps ICU's days in line with the
        // proleptic rules used by daysFromCivil and parseCivil.
        g->setGregorianChange(-8.64e15, status);
    }
}

LocalDays::~LocalDays() = default;

double LocalDays::startOfDay(double date) const {
    auto& calendar_ = d->calendar;
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(date * 1000.0, status);
    // YEAR is only the year within the era, so the era is read as well and set first; without it,
    // a date BC would be rebuilt as a date AD.
    const int32_t y = calendar_->get(UCAL_YEAR, status);
    const int32_t era = calendar_->get(UCAL_ERA, status);
    const int32_t m = calendar_->get(UCAL_MONTH, status);
    const int32_t d = calendar_->get(UCAL_DATE, status);
    // clear() drops the old time and every field, so only the era, the date and 00:00:00 decide
    // the result.
    calendar_->clear();
    calendar_->set(UCAL_ERA, era);
    calendar_->set(y, m, d, 0, 0, 0);
    return calendar_->getTime(status) / 1000.0;
}

double LocalDays::addDays(double date, int days) const {
    auto& calendar_ = d->calendar;
    UErrorCode status = U_ZERO_ERROR;
    // Counting from the day's start rather than the given hour makes the result independent of the
    // time of day. Adding to DATE rolls over months and years, so January 31 plus 1 gives February
    // 1.
    calendar_->setTime(startOfDay(date) * 1000.0, status);
    calendar_->add(UCAL_DATE, days, status);
    // A zone whose clocks jump at midnight has no 00:00 that day: the day starts when it can.
    const double moved = calendar_->getTime(status) / 1000.0;
    return startOfDay(moved);
}

std::string LocalDays::dateText(double date) const {
    auto& formatter_ = d->formatter;
    icu::UnicodeString text;
    formatter_->format(date * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<double> LocalDays::dateFromText(const std::string& text) const {
    auto& calendar_ = d->calendar;
    auto civil = parseCivil(text);
    if (!civil) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar_->clear();
    // ICU months start at 0, so March (3) is set as 2.
    calendar_->set(static_cast<int32_t>(civil->year), static_cast<int32_t>(civil->month - 1),
                   static_cast<int32_t>(civil->day), 0, 0, 0);
    const double t = calendar_->getTime(status) / 1000.0;
    if (U_FAILURE(status)) return std::nullopt;
    // Passing the time through startOfDay returns the same value startOfDay gives for any instant
    // of that day.
    return startOfDay(t);
}

std::string LocalDays::textOfDayNumber(long dayNumber) {
    const Civil c = civilFromDays(dayNumber);
    char buf[32];
    // Day number 0 gives "1970-01-01" and -1 gives "1969-12-31"; the buffer is large enough for
    // any long year.
    std::snprintf(buf, sizeof buf, "%04ld-%02u-%02u", c.year, c.month, c.day);
    return buf;
}

double LocalDays::nextMidnight(double midnight) const {
    auto& calendar_ = d->calendar;
    UErrorCode status = U_ZERO_ERROR;
    // Unlike addDays, this skips both startOfDay calls whenever the next day does begin at
    // 00:00:00. It decides by reading the hour, minute and second of the moved time.
    calendar_->setTime(midnight * 1000.0, status);
    calendar_->add(UCAL_DATE, 1, status);
    const double next = calendar_->getTime(status) / 1000.0;
    // Not a midnight (the clocks moved that night, or the start was not one): the day's real start.
    if (calendar_->get(UCAL_HOUR_OF_DAY, status) != 0 || calendar_->get(UCAL_MINUTE, status) != 0 ||
        calendar_->get(UCAL_SECOND, status) != 0)
        return startOfDay(next);
    return next;
}

std::optional<long> LocalDays::dayNumber(const std::string& text) {
    auto civil = parseCivil(text);
    if (!civil) return std::nullopt;
    // This is pure date arithmetic with no zone, so a day that loses or gains an hour still counts
    // as one day.
    return daysFromCivil(civil->year, civil->month, civil->day);
}

std::optional<long> LocalDays::daysBetween(const std::string& from, const std::string& to) {
    auto a = dayNumber(from), b = dayNumber(to);
    if (!a || !b) return std::nullopt;
    // From "2024-02-28" to "2024-03-01" this gives 2, because the leap day is counted.
    return *b - *a;
}

}  // namespace strido
