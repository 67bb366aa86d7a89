/*
 * Turns a day's steps into a yearly rate and a principal into a day's income. It also converts fen
 * to and from yuan text, and epoch seconds to calendar day numbers and date texts. Every amount is
 * an integer, and only the Number helpers give doubles.
 */
#include "Rules.h"

#include <chrono>
#include <cstdio>

namespace standin::rules {

// The steps are clamped to 0..15000 and then interpolated with integer division. So 7500 steps
// give 400 + 800*7500/15000 = 800 (8.00 %), and 20000 steps give 1200.
int rateForSteps(int64_t steps) {
    if (steps < 0) steps = 0;
    if (steps > kStepsForMaxRate) steps = kStepsForMaxRate;
    return kMinRate + static_cast<int>((kMaxRate - kMinRate) * steps / kStepsForMaxRate);
}

// The division truncates, so 500000 fen at 800 gives 500000*800/3650000 = 109 fen. A zero or
// negative principal or rate earns nothing.
int64_t dailyIncome(int64_t principalFen, int rate) {
    if (principalFen <= 0 || rate <= 0) return 0;
    return principalFen * rate / (10000 * 365);
}

std::string yuan(int64_t fen) {
    // The sign is written apart from the magnitude, so -5 fen becomes "-0.05" and not "0.-5".
    const char* sign = fen < 0 ? "-" : "";
    int64_t a = fen < 0 ? -fen : fen;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", sign, static_cast<long long>(a / 100),
                  static_cast<long long>(a % 100));
    return buf;
}

double yuanNumber(int64_t fen) { return static_cast<double>(fen) / 100.0; }

// Rates are hundredths too, so 720 prints as "7.20".
std::string rateText(int rate) { return yuan(rate); }
double rateNumber(int rate) { return rate / 100.0; }

// Only digits and one point pass, with at most ten whole digits and two decimals, so the sums
// below cannot overflow. One decimal is scaled: "100.5" gives frac 5, times 10, so 10050 fen. A
// leading or trailing point is refused, and so are zero and anything above 100000000000 fen.
std::optional<int64_t> parseYuan(const std::string& text) {
    int64_t whole = 0;
    int digits = 0, decimals = 0, frac = 0;
    bool point = false;
    for (char c : text) {
        if (c == '.') {
            if (point || digits == 0) return std::nullopt;
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (point) {
                if (++decimals > 2) return std::nullopt;
                frac = frac * 10 + (c - '0');
            } else {
                if (++digits > 10) return std::nullopt;
                whole = whole * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || (point && decimals == 0)) return std::nullopt;
    if (decimals == 1) frac *= 10;
    int64_t fen = whole * 100 + frac;
    if (fen <= 0 || fen > 100000000000LL) return std::nullopt;
    return fen;
}

// This floors rather than truncates for times before the epoch. For s = -1, (-1 - 86399) / 86400 =
// -1, the day before day 0.
int64_t dayOf(int64_t epochSeconds, int utcOffsetSeconds) {
    int64_t s = epochSeconds + utcOffsetSeconds;
    return s >= 0 ? s / 86400 : (s - 86399) / 86400;
}

std::string dayText(int64_t day) {
    std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{day}}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

// Every digit position is checked before stoi sees the text. year_month_day::ok then refuses dates
// such as 2023-02-30.
std::optional<int64_t> parseDay(const std::string& text) {
    int y = 0;
    unsigned m = 0, d = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    y = std::stoi(text.substr(0, 4));
    m = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
    d = static_cast<unsigned>(std::stoi(text.substr(8, 2)));
    std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!ymd.ok()) return std::nullopt;
    return std::chrono::sys_days{ymd}.time_since_epoch().count();
}

std::string dateTimeText(int64_t epochSeconds, int utcOffsetSeconds) {
    int64_t day = dayOf(epochSeconds, utcOffsetSeconds);
    // These are the seconds into the local day, within 0..86399 because dayOf floors.
    int64_t sec = epochSeconds + utcOffsetSeconds - day * 86400;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d", dayText(day).c_str(), static_cast<int>(sec / 3600),
                  static_cast<int>(sec / 60 % 60), static_cast<int>(sec % 60));
    return buf;
}

}  // namespace standin::rules
