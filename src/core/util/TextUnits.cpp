/*
 * Checks and slices UTF-8 text with ICU. Validity and trimming step through the bytes one code
 * point at a time with U8_NEXT and U8_PREV. UTF-16 lengths and slices come from converting the
 * whole text to an icu::UnicodeString, so each call converts afresh. The whitespace test is left
 * to the platform's set, and the functions share no state.
 */
#include "core/util/TextUnits.h"

#include "platform/Blank.h"

#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace strido::textunits {

namespace {

// U8_NEXT and U8_PREV report an ill-formed sequence as a negative code point; the c >= 0 test
// keeps such values from being cast to char32_t and tested as whitespace.
bool isWhitespaceOrNewline(UChar32 c) { return c >= 0 && platform::isWhitespaceOrNewline(static_cast<char32_t>(c)); }

}  // namespace

bool isValidUTF8(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i past one code point, or past the bad bytes, and sets c negative for an
        // ill-formed sequence, so a single bad sequence fails the whole text; the empty text is
        // valid.
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

std::size_t utf16Length(std::string_view text) {
    // Characters outside the Basic Multilingual Plane take two UTF-16 units, so an emoji counts 2
    // while "é" counts 1.
    return static_cast<std::size_t>(
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))).length());
}

std::string utf16Substring(std::string_view text, std::size_t from, std::size_t to) {
    const icu::UnicodeString units =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    const auto length = static_cast<std::size_t>(units.length());
    // A to past the end is clamped to the end, and a from at or past to (even past the end) gives
    // "": "abc" with [1, 10) gives "bc".
    if (to > length) to = length;
    std::string out;
    if (from >= to) return out;
    // tempSubString takes a start and a length, hence to - from.
    units.tempSubString(static_cast<int32_t>(from), static_cast<int32_t>(to - from)).toUTF8String(out);
    return out;
}

std::string trimWhitespaceAndNewlines(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    // The scan stops at the first code point that is not whitespace, and also at an ill-formed
    // sequence, so bad bytes are kept rather than trimmed past.
    while (begin < length) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        if (c < 0 || !isWhitespaceOrNewline(c)) break;
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        // U8_PREV steps back one code point but never before begin, so the two scans cannot cross;
        // an all-whitespace text leaves begin == end == length and gives "".
        U8_PREV(s, begin, previous, c);
        if (c < 0 || !isWhitespaceOrNewline(c)) break;
        end = previous;
    }
    // begin and end are byte offsets that lie on code-point boundaries, so the result never splits
    // a multi-byte character.
    return std::string(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

}  // namespace strido::textunits
