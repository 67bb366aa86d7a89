#pragma once
// Calendar days in the phone's own time zone: local midnights, whole days
// later, and "yyyy-MM-dd" texts in and out. The step road counts, dates and
// keys every day by the phone's calendar, so a day is never dated as its
// neighbour in any zone. One instance keeps its calendar and formatter, for
// loops over many days.

#include <memory>
#include <optional>
#include <string>

namespace strido {

class LocalDays {
public:
    // The phone's zone (platform::Device) unless another is named.
    LocalDays();
    explicit LocalDays(const std::string& zone);
    ~LocalDays();
    LocalDays(const LocalDays&) = delete;
    LocalDays& operator=(const LocalDays&) = delete;

    // Local midnight of the day holding the date (seconds since 1970).
    double startOfDay(double date) const;
    // The local midnight `days` calendar days after the day holding the date.
    double addDays(double date, int days) const;
    // The next local midnight after a local midnight (quicker than addDays for walking days).
    double nextMidnight(double midnight) const;
    // "yyyy-MM-dd" of the date's local day.
    std::string dateText(double date) const;
    // Local midnight of the day a "yyyy-MM-dd" text names; nothing when the
    // text is not exactly such a date.
    std::optional<double> dateFromText(const std::string& text) const;

    // Whole calendar days from the day `from` to the day `to` (negative when
    // `to` comes first); nothing when either text is not a date.
    static std::optional<long> daysBetween(const std::string& from, const std::string& to);
    // The day number of a "yyyy-MM-dd" text (days since 1970-01-01), if it is one.
    static std::optional<long> dayNumber(const std::string& text);
    // The "yyyy-MM-dd" text of a day number.
    static std::string textOfDayNumber(long dayNumber);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace strido
