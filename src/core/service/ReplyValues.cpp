/*
 * Turns JSON reply values into exact money, counts, codes and decimal figures. Every numeric
 * reader starts from readFigure, which takes a number or a text, collects its digits, moves the
 * decimal point by the exponent and the scale, and splits the result into an integer whole part
 * and a string of fraction digits, without going through a double. amount rounds and range-checks
 * fen, countValue needs a zero fraction, and figureValue parses the validated text with
 * from_chars. The text readers return the sent text when isPlain accepts it and otherwise rebuild
 * the text from the digits.
 */
#include "core/service/ReplyValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace strido::net {

const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    // A static null, so the reference stays valid for a missing key and calls can be chained on
    // it.
    static const nlohmann::json null;
    if (!object.is_object()) return null;
    auto it = object.find(key);
    return it == object.end() ? null : *it;
}

std::optional<std::string> textValue(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    // A number is written in its JSON form, so 12 gives "12".
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

void putText(nlohmann::json& parameters, const char* key, const std::optional<std::string>& text) {
    // Absent text leaves the key out instead of sending null.
    if (text) parameters[key] = *text;
}

// ---- figures --------------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxFigureText = 64;   // no sane figure is longer
// Checked while the exponent is read, so the zero padding added below stays at most about forty
// characters.
constexpr long kMaxExponent = 40;            // beyond it nothing is in range
// 18 digits stay below 10^18, so adding one when rounding cannot leave uint64 or int64.
constexpr std::size_t kMaxWholeDigits = 18;  // fits an int64 with room to round

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A figure read exactly and moved `scale` decimal places up (2: yuan to fen).
struct Figure {
    bool negative = false;     // a minus sign before a value that is not zero
    std::uint64_t whole = 0;   // the digits above the point, as a number
    std::string fraction;      // the digits below it
    std::string text;          // the trimmed text as sent (a number's decimal form)
};

std::optional<std::string> sentText(const nlohmann::json& value) {
    // Unsigned is tested first because nlohmann also counts unsigned values as integers; this
    // keeps values above the int64 maximum exact.
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>())) return std::nullopt;
        return value.dump();  // the shortest text that reads back as the same double
    }
    if (value.is_string()) return value.get<std::string>();
    return std::nullopt;
}

std::optional<Figure> readFigure(const nlohmann::json& value, int scale) {
    const auto raw = sentText(value);
    if (!raw) return std::nullopt;
    std::string_view s(*raw);
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    // Also rejects texts longer than 64 characters, so the digit work stays small.
    if (s.empty() || s.size() > kMaxFigureText) return std::nullopt;
    Figure f;
    f.text = std::string(s);
    std::size_t i = 0;
    bool minus = false;
    if (s[i] == '-' || s[i] == '+') minus = s[i++] == '-';
    std::string digits;
    long point = -1;
    // Example "12.345" at scale 2: digits "12345", point 2, then 4 after the scale, giving whole
    // 1234 and fraction "5".
    for (; i < s.size() && (isDigit(s[i]) || s[i] == '.'); ++i) {
        if (s[i] == '.') {
            // A second point, as in "1.2.3", rejects the value.
            if (point >= 0) return std::nullopt;
            point = static_cast<long>(digits.size());
        } else {
            digits += s[i];
        }
    }
    // A bare ".", "-" or "e5" has no digits; ".5" and "5." pass.
    if (digits.empty()) return std::nullopt;
    if (point < 0) point = static_cast<long>(digits.size());
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negExp = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) negExp = s[i++] == '-';
        // "1e" and "1e+" are rejected: the exponent needs at least one digit.
        if (i >= s.size() || !isDigit(s[i])) return std::nullopt;
        long exp = 0;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            exp = exp * 10 + (s[i] - '0');
            if (exp > kMaxExponent) return std::nullopt;
        }
        point += negExp ? -exp : exp;
    }
    // Anything left over, such as "12abc" or "1 000", rejects the value.
    if (i != s.size()) return std::nullopt;
    point += scale;
    // A point moved left of all the digits is padded with zeros: "5e-3" at scale 0 gives point -2,
    // so "005" is split into whole "" and fraction "005".
    if (point < 0) {
        digits.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    }
    // "1.5e3" at scale 2 gives point 6, so "15" is padded to "150000", which is 150000 fen.
    if (point > static_cast<long>(digits.size())) digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    std::string whole = digits.substr(0, static_cast<std::size_t>(point));
    f.fraction = digits.substr(static_cast<std::size_t>(point));
    const auto first = whole.find_first_not_of('0');
    // Leading zeros are dropped first, so the 18-digit cap counts only significant digits and
    // "0012" reads as 12.
    whole = first == std::string::npos ? std::string() : whole.substr(first);
    if (whole.size() > kMaxWholeDigits) return std::nullopt;
    for (char c : whole) f.whole = f.whole * 10 + static_cast<std::uint64_t>(c - '0');
    // The sign counts only if some digit, whole or fraction, is nonzero, so "-0.00" is not
    // negative.
    f.negative = minus && digits.find_first_not_of('0') != std::string::npos;
    return f;
}

// An empty fraction counts as zero.
bool fractionIsZero(const Figure& f) { return f.fraction.find_first_not_of('0') == std::string::npos; }

std::optional<Fen> amount(const nlohmann::json& value, int scale, Sign sign, Fen max) {
    const auto f = readFigure(value, scale);
    if (!f) return std::nullopt;
    if (f->negative && sign == Sign::nonNegative) return std::nullopt;
    // Rounds the magnitude half away from zero using only the first fraction digit: "-0.005" yuan
    // gives whole 0 and fraction "5", so the result is -1 fen.
    const std::uint64_t magnitude = f->whole + (!f->fraction.empty() && f->fraction[0] >= '5' ? 1 : 0);
    // A negative max rejects every value.
    if (max < 0 || magnitude > static_cast<std::uint64_t>(max)) return std::nullopt;
    // The magnitude is at most max, so it fits in Fen and can be negated.
    const auto fen = static_cast<Fen>(magnitude);
    return f->negative ? -fen : fen;
}

// "12", "0.5", "1234567.25": no sign, no blanks, no leading zero, no
// exponent, and at most maxDecimals digits after a point that has digits.
bool isPlain(const std::string& text, std::size_t maxDecimals) {
    const auto dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    // A single "0" is allowed ("0.5"), but "012" is not.
    if (whole.empty() || (whole.size() > 1 && whole[0] == '0')) return false;
    for (char c : whole)
        if (!isDigit(c)) return false;
    if (dot == std::string::npos) return true;
    const std::string fraction = text.substr(dot + 1);
    // "12." fails, and so does a text with more decimals than allowed; such values are reformatted
    // by the caller.
    if (fraction.empty() || fraction.size() > maxDecimals) return false;
    for (char c : fraction)
        if (!isDigit(c)) return false;
    return true;
}

}  // namespace

std::optional<Fen> yuanFen(const nlohmann::json& value, Sign sign, Fen max) { return amount(value, 2, sign, max); }

std::optional<Fen> fenAmount(const nlohmann::json& value, Sign sign, Fen max) { return amount(value, 0, sign, max); }

std::optional<std::string> yuanText(const nlohmann::json& value, Sign sign, Fen max) {
    const auto fen = yuanFen(value, sign, max);
    if (!fen) return std::nullopt;
    // Only a text keeps its sent form; a JSON number 1500 becomes "1500.00" through fenText.
    if (value.is_string()) {
        const auto f = readFigure(value, 2);
        // A signed text such as "-1.5" (with Sign::any) fails isPlain and comes out as "-1.50".
        if (f && isPlain(f->text, 2)) return f->text;
    }
    return fenText(*fen);
}

float floatYuan(const nlohmann::json& value) {
    const auto fen = yuanFen(value, Sign::nonNegative, kMaxFloatFen);
    // Anything unreadable, negative or above 100 000.00 yuan gives 0.
    return fen ? static_cast<float>(static_cast<double>(*fen) / 100.0) : 0.0f;
}

std::string fenText(Fen fen) {
    const bool negative = fen < 0;
    // The magnitude in unsigned arithmetic, so the smallest int64 is exact too.
    const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(fen) : static_cast<std::uint64_t>(fen);
    // -5 gives m = 5, whole part 0 and cents 5, so the result is "-0.05".
    const std::uint64_t cents = m % 100;
    std::string out = negative ? "-" : "";
    out += std::to_string(m / 100);
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    out += static_cast<char>('0' + cents % 10);
    return out;
}

std::optional<bool> yuanAbove(const nlohmann::json& value, Fen limit) {
    const auto f = readFigure(value, 2);
    // "1.001" at scale 2 gives whole 100 and fraction "1", so it is above a limit of 100; "0.996"
    // gives 99 and is not. The whole part is capped at kMaxFen so the cast and the negation fit.
    if (!f || f->whole > static_cast<std::uint64_t>(kMaxFen)) return std::nullopt;
    const auto whole = static_cast<Fen>(f->whole);
    // Below the fen the value lies a little further from zero than whole.
    if (f->negative) return -whole > limit;
    return whole > limit || (whole == limit && !fractionIsZero(*f));
}

std::optional<std::int64_t> countValue(const nlohmann::json& value, std::int64_t min, std::int64_t max) {
    const auto f = readFigure(value, 0);
    // A nonzero fraction rejects the value ("12.5"), but 12.0 and "1.2e1" pass; the int64 cap lets
    // the cast and the negation fit.
    if (!f || !fractionIsZero(*f) || f->whole > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    const auto whole = static_cast<std::int64_t>(f->whole);
    // "-0" has negative unset, so it reads as 0.
    const std::int64_t v = f->negative ? -whole : whole;
    if (v < min || v > max) return std::nullopt;
    return v;
}

std::optional<std::string> countText(const nlohmann::json& value, std::int64_t min, std::int64_t max) {
    const auto v = countValue(value, min, max);
    if (!v) return std::nullopt;
    return std::to_string(*v);
}

std::optional<std::int32_t> codeValue(const nlohmann::json& value) {
    // Negative codes such as -1 are kept; values outside int32 are absent.
    const auto v = countValue(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!v) return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::optional<double> figureValue(const nlohmann::json& value, double min, double max) {
    const auto f = readFigure(value, 0);
    if (!f) return std::nullopt;
    std::string_view t(f->text);
    // std::from_chars rejects a leading '+', so it is stripped; readFigure has already checked the
    // grammar, so "inf" and hex never reach the parse.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    if (v == 0) v = 0;  // no negative zero
    if (v < min || v > max) return std::nullopt;
    return v;
}

std::optional<std::string> figureText(const nlohmann::json& value, double min, double max) {
    if (!figureValue(value, min, max)) return std::nullopt;
    // figureValue succeeded, so this read succeeds too and f is used without a check.
    const auto f = readFigure(value, 0);
    // A plain text is returned as sent, trailing zeros included: "7.20" stays "7.20".
    if (isPlain(f->text, kShownDecimals)) return f->text;
    // Written out exactly from its digits ("1.25e1" -> "12.5"), rounded at
    // the last decimal shown: the carry runs up through the fraction's digits
    // into the whole part.
    std::string fraction = f->fraction.substr(0, std::min(f->fraction.size(), kShownDecimals));
    std::uint64_t whole = f->whole;
    // "0.99996": the fraction "9999" is followed by 6, so every 9 turns to 0 and the carry makes
    // the whole part 1, giving "1".
    if (f->fraction.size() > kShownDecimals && f->fraction[kShownDecimals] >= '5') {
        std::size_t i = fraction.size();
        while (i > 0 && fraction[i - 1] == '9') fraction[--i] = '0';
        if (i > 0)
            ++fraction[i - 1];
        else
            ++whole;  // below 10^18 + 1: readFigure keeps at most 18 whole digits
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // A value that rounds to zero loses its sign: "-0.00001" gives "0".
    const bool negative = f->negative && (whole != 0 || !fraction.empty());
    std::string out = (negative ? "-" : "") + std::to_string(whole);
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

std::optional<double> rateValue(const nlohmann::json& value) { return figureValue(value, 0, kMaxRate); }

std::optional<std::string> rateText(const nlohmann::json& value) { return figureText(value, 0, kMaxRate); }

// A negative value or one above kMaxSeconds is absent.
std::optional<double> secondsValue(const nlohmann::json& value) { return figureValue(value, 0, kMaxSeconds); }

}  // namespace strido::net
