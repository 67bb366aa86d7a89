/*
 * Implements the Text helpers over optional strings. Most of them test for an absent text first,
 * hand blank tests to StringUtils and count UTF-16 units through textunits. The password rules
 * instead look at raw bytes, through longestRun and the ASCII class tests.
 */
#include "core/util/NSStringWrapper.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/util/StringUtils.h"
#include "core/util/TextUnits.h"

namespace strido::Wrapper {

namespace {

// Length of a pay password, and the shortest run a login password may not contain.
constexpr std::size_t kRun = 6;

std::string convertCase(const Text& text, bool upper) {
    if (!text) return "";
    icu::UnicodeString units = icu::UnicodeString::fromUTF8(*text);
    // The root locale applies no language-specific case rules.
    if (upper) units.toUpper(icu::Locale::getRoot()); else units.toLower(icu::Locale::getRoot());
    std::string out;
    units.toUTF8String(out);
    return out;
}

// Longest stretch of bytes where each differs from the one before by step.
std::size_t longestRun(std::string_view bytes, int step) {
    // Example: "123456" has a run of 6 with step 1, "654321" has one with step -1 and "111111" has
    // one with step 0. Empty bytes give 0.
    std::size_t best = bytes.empty() ? 0 : 1, current = best;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        const int diff = static_cast<unsigned char>(bytes[i]) - static_cast<unsigned char>(bytes[i - 1]);
        current = diff == step ? current + 1 : 1;
        best = std::max(best, current);
    }
    return best;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// An absent text answers false here, unlike in StringUtils, where it counts as empty. The char*
// overload does the same for a null pointer, while JSON null answers true.
bool isNullOrEmpty(const Text& text) { return text && StringUtils::isNullOrEmpty(*text); }
bool isNullOrEmpty(const std::string& text) { return StringUtils::isNullOrEmpty(text); }
bool isNullOrEmpty(const char* text) { return text && StringUtils::isNullOrEmpty(text); }
bool isNullOrEmpty(const nlohmann::json& value) { return StringUtils::isNullOrEmpty(value); }
bool isEmpty(const Text& text) { return text && text->empty(); }
bool isNULL(const nlohmann::json& value) { return value.is_null(); }

std::string trim(const Text& text) { return text ? textunits::trimWhitespaceAndNewlines(*text) : ""; }

std::string replaceAllwith(const Text& text, std::string_view target, std::string_view replacement) {
    if (!text) return "";
    // An empty target would be found at the same place forever, so the text comes back whole.
    if (target.empty()) return *text;
    std::string out;
    std::size_t at = 0;
    // Matches do not overlap and go left to right: "aaa" with target "aa" keeps the last "a".
    for (std::size_t hit; (hit = text->find(target, at)) != std::string::npos; at = hit + target.size()) {
        out.append(*text, at, hit - at);
        out.append(replacement);
    }
    out.append(*text, at);
    return out;
}

std::vector<std::string> split(const Text& text, std::string_view separator) {
    if (!text) return {};
    if (separator.empty()) return {*text};
    std::vector<std::string> pieces;
    std::size_t at = 0;
    for (std::size_t hit; (hit = text->find(separator, at)) != std::string::npos; at = hit + separator.size())
        pieces.push_back(text->substr(at, hit - at));
    // The piece after the last separator is always added: "a,,b" split on "," gives "a", "" and
    // "b", and "" gives one empty piece.
    pieces.push_back(text->substr(at));
    return pieces;
}

std::string toLowerCase(const Text& text) { return convertCase(text, false); }
std::string toUpperCase(const Text& text) { return convertCase(text, true); }

// Two absent texts are not equal.
bool equals(const Text& text, const Text& other) { return text && other && *text == *other; }

std::string substringFromIndextoIndex(const Text& text, long from, long to) {
    // A negative from starts at unit 0; a text of spaces and tabs only gives "".
    if (!text || StringUtils::isNullOrEmpty(*text) || to <= from || to <= 0) return "";
    return textunits::utf16Substring(*text, static_cast<std::size_t>(std::max(from, 0L)),
                                     static_cast<std::size_t>(to));
}

std::string handlePhoneNumber(const Text& text) {
    if (!text) return "";
    const std::size_t length = textunits::utf16Length(*text);
    // Example: "13812345678" (11 units) gives "138", then "****", then units 7 to 11, "5678".
    return textunits::utf16Substring(*text, 0, 3) + "****" + textunits::utf16Substring(*text, 7, length);
}

bool checkPayForPWD(const Text& text) {
    if (!text) return false;
    const std::string pwd = textunits::trimWhitespaceAndNewlines(*text);
    // The length is counted in UTF-16 units but runs are counted over bytes, so only six one-byte
    // characters can fill a run. "123456" fails and "123457" passes.
    if (textunits::utf16Length(pwd) != kRun) return false;
    for (int step : {0, 1, -1})
        if (longestRun(pwd, step) == pwd.size()) return false;
    return true;
}

int checkLoginPWD(const Text& text) {
    const std::string pwd = textunits::trimWhitespaceAndNewlines(text.value_or(""));
    const std::size_t length = textunits::utf16Length(pwd);
    // Length is checked first, then character kinds, then runs: "abcdef12" passes the first two
    // checks and gives 3.
    if (length < 8 || length > 16) return 1;
    if (!isNumberAndCharCompelted(pwd)) return 2;
    if (!isComplexCompelted(pwd)) return 3;
    return 0;
}

bool isNumberAndCharCompelted(std::string_view bytes) {
    bool letter = false, digit = false;
    for (char c : bytes) {
        if (isAsciiLetter(c)) letter = true;
        else if (isAsciiDigit(c)) digit = true;
        else return false;
    }
    return letter && digit;
}

bool isComplexCompelted(std::string_view bytes) {
    for (int step : {0, 1, -1})
        if (longestRun(bytes, step) >= kRun) return false;
    return true;
}

}  // namespace strido::Wrapper
