#pragma once
// Class operations on dates: texts in and out with ICU date patterns, whole
// days between dates, the elapsed-time texts and the request timestamp.
// A date is seconds since 1970 (UTC), as the platform's clock gives it.

#include <optional>
#include <string>

namespace strido {

class NSDateUtils {
public:
    // The date written with the pattern in the device's time zone.
    static std::string stringFromDateformatter(double date, const std::string& pattern);
    // The date the whole text names with the pattern, read as GMT; nothing
    // when the text does not match the pattern.
    static std::optional<double> dateFromStringformatter(const std::string& text, const std::string& pattern);
    // Now written with the pattern in the device's time zone and read back as
    // GMT: the device's wall-clock time cut to the pattern's precision.
    static std::optional<double> getNowDate(const std::string& pattern);
    // Whole days from end to begin (begin minus end), truncated toward zero.
    static long calcDaysFromBeginend(double begin, double end);
    // "1分钟内", "%ld分钟前", "%ld小时前", "%ld天前", "%ld个月前" or "%ld年前" for a
    // "yyyy-MM-dd HH:mm:ss" text read in the device's time zone.
    static std::string diffTimeWithCompareDate(const std::string& text);
    // Whole seconds since 1970 of the main loop's clock times 1000, in decimal.
    static std::string getTimestamp();
};

}  // namespace strido
