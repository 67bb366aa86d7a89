/*
 * Maps between UTF-8 strings and UTF-16 unit offsets, and splits text into user-perceived
 * characters with ICU's character break iterator. Most functions convert to an icu::UnicodeString,
 * reject ranges whose ends split a surrogate pair, work there and convert back. byteOffset instead
 * walks the UTF-8 bytes directly, and lastCharacterStart runs the break iterator over the UTF-8
 * bytes. When no break iterator can be made, boundaries fall back to code points.
 */
#include "platform/ui/controls/TextRange.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

namespace ui::text16 {
namespace {

icu::UnicodeString fromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// True when the offset falls between the two halves of a surrogate pair.
bool splitsPair(const icu::UnicodeString& s, int32_t offset) {
    // Offsets at either end of the string cannot split a pair.
    if (offset <= 0 || offset >= s.length()) return false;
    return U16_IS_LEAD(s.charAt(offset - 1)) && U16_IS_TRAIL(s.charAt(offset));
}

bool validRange(const icu::UnicodeString& s, TextRange r) {
    auto len = static_cast<std::size_t>(s.length());
    if (r.location > len || r.length > len - r.location) return false;
    return !splitsPair(s, static_cast<int32_t>(r.location)) && !splitsPair(s, static_cast<int32_t>(r.end()));
}

// Offsets of the user-perceived character boundaries, from 0 to the length.
template <typename Visit>
void forEachBoundary(const icu::UnicodeString& s, Visit visit) {
    // Visits every boundary from 0 through the length in order, stopping early when visit returns
    // false. A new iterator is made per call; the fallback steps by code point and stops after
    // visiting the length.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        for (int32_t i = 0; i <= s.length(); i = s.moveIndex32(i, 1)) {
            if (!visit(i) || i == s.length()) return;
        }
        return;
    }
    it->setText(s);
    for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next()) {
        if (!visit(b)) return;
    }
}

// One character break iterator per thread, made once (making one costs far more than using it).
icu::BreakIterator* sharedCharacterIterator() {
    // One iterator per thread because setText changes its state. It is left null if creation
    // fails, and callers check for that.
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return it.get();
}

// UTF-8 continuation bytes have the form 10xxxxxx.
bool isTrail(unsigned char c) { return (c & 0xC0) == 0x80; }

// UTF-16 units of the well-formed sequence led by c.
std::size_t unitsOfLead(unsigned char c) { return c >= 0xF0 ? 2 : 1; }

}  // namespace

// Walks from whichever end is nearer, counting 2 units for a four-byte sequence and 1 for others.
// For "a😀b" (6 bytes, 4 units): 1 gives byte 1, 3 walks back from the end to byte 5, and 2 falls
// inside the emoji's pair, giving nullopt.
std::optional<std::size_t> byteOffset(std::string_view utf8, std::size_t units, std::size_t totalUnits) {
    if (units > totalUnits) return std::nullopt;
    if (units <= totalUnits - units) {  // nearer the start
        std::size_t i = 0, at = 0;
        while (at < units && i < utf8.size()) {
            std::size_t n = unitsOfLead(static_cast<unsigned char>(utf8[i]));
            if (at + n > units) return std::nullopt;  // between the halves of a pair
            at += n;
            ++i;
            while (i < utf8.size() && isTrail(static_cast<unsigned char>(utf8[i]))) ++i;
        }
        // at stays short of units when the bytes run out, meaning totalUnits overstated the text.
        return at == units ? std::optional(i) : std::nullopt;
    }
    std::size_t i = utf8.size(), at = totalUnits;
    while (at > units && i > 0) {
        --i;
        while (i > 0 && isTrail(static_cast<unsigned char>(utf8[i]))) --i;
        std::size_t n = unitsOfLead(static_cast<unsigned char>(utf8[i]));
        if (at - units < n) return std::nullopt;  // between the halves of a pair
        at -= n;
    }
    return at == units ? std::optional(i) : std::nullopt;
}

// The iterator reads the UTF-8 bytes in place, so the boundary before the last one is the byte
// where the final user-perceived character starts.
std::size_t lastCharacterStart(std::string_view utf8) {
    if (utf8.empty()) return 0;
    icu::BreakIterator* it = sharedCharacterIterator();
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    std::size_t start = 0;
    if (it && U_SUCCESS(status)) {
        it->setText(text, status);
        // Native offsets of a UTF-8 text are its byte offsets; the iterator backs
        // up from the end only as far as the last character needs.
        int32_t last = it->last();
        int32_t previous = it->previous();
        if (U_SUCCESS(status) && previous != icu::BreakIterator::DONE && previous < last)
            start = static_cast<std::size_t>(previous);
    }
    // Without an iterator, or on an ICU error, it falls back to the start of the last code point.
    if (!it || U_FAILURE(status)) {  // no break rules: the last code point
        start = utf8.size() - 1;
        while (start > 0 && isTrail(static_cast<unsigned char>(utf8[start]))) --start;
    }
    utext_close(text);
    return start;
}

std::size_t length(std::string_view utf8) { return static_cast<std::size_t>(fromUtf8(utf8).length()); }

std::optional<std::string> replace(std::string_view utf8, TextRange range, std::string_view replacement) {
    icu::UnicodeString s = fromUtf8(utf8);
    if (!validRange(s, range)) return std::nullopt;
    s.replace(static_cast<int32_t>(range.location), static_cast<int32_t>(range.length), fromUtf8(replacement));
    return toUtf8(s);
}

std::optional<std::string> substring(std::string_view utf8, TextRange range) {
    icu::UnicodeString s = fromUtf8(utf8);
    if (!validRange(s, range)) return std::nullopt;
    return toUtf8(s.tempSubString(static_cast<int32_t>(range.location), static_cast<int32_t>(range.length)));
}

// Returns the UTF-16 range of the final user-perceived character, or an empty range for empty
// text.
TextRange lastComposedCharacter(std::string_view utf8) {
    icu::UnicodeString s = fromUtf8(utf8);
    if (s.isEmpty()) return {};
    int32_t previous = 0;
    forEachBoundary(s, [&](int32_t b) {
        if (b < s.length()) previous = b;
        return true;
    });
    return {static_cast<std::size_t>(previous), static_cast<std::size_t>(s.length() - previous)};
}

std::vector<std::string> characters(std::string_view utf8) {
    icu::UnicodeString s = fromUtf8(utf8);
    std::vector<std::string> out;
    int32_t start = 0;
    forEachBoundary(s, [&](int32_t b) {
        // Skips the boundary at 0 and slices between each pair of neighbouring boundaries.
        if (b > start) out.push_back(toUtf8(s.tempSubString(start, b - start)));
        start = b;
        return true;
    });
    return out;
}

// Cuts at the last boundary within maxUnits, so a pair or cluster is never split. For "a😀" with 2
// units, the boundaries are 0, 1 and 3, giving "a".
std::string prefix(std::string_view utf8, std::size_t maxUnits) {
    icu::UnicodeString s = fromUtf8(utf8);
    if (static_cast<std::size_t>(s.length()) <= maxUnits) return toUtf8(s);
    int32_t cut = 0;
    forEachBoundary(s, [&](int32_t b) {
        if (static_cast<std::size_t>(b) > maxUnits) return false;
        cut = b;
        return true;
    });
    return toUtf8(s.tempSubString(0, cut));
}

}  // namespace ui::text16
