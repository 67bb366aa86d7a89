/*
 * Keeps the text as shared UTF-8 bytes while every range and index counts UTF-16 code units, so
 * the helpers here walk the bytes by sequence length, counting a four-byte sequence as two units
 * and any other sequence as one. Attributes form an ordered list of spans: setters clip the range
 * and append, and lookups scan the whole list so the last matching span overrides the string's
 * defaults.
 */
#include "platform/gfx/AttributedString.h"

#include <algorithm>

namespace gfx {
namespace {

// Length of the UTF-8 sequence starting with byte c (1 for a stray continuation byte).
size_t seqLen(unsigned char c) {
    if (c < 0x80) return 1;
    // Lead bytes 110xxxxx give 2, 1110xxxx give 3 and 11110xxx give 4.
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xe) return 3;
    if ((c >> 3) == 0x1e) return 4;
    return 1;
}

}  // namespace

size_t utf16Length(const std::string& utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        // min stops a sequence cut off at the end from stepping past it; a lone 0xF0 as the last
        // byte counts as length 1 and one unit.
        size_t l = std::min(seqLen(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        // Four-byte sequences lie outside the basic plane, and UTF-16 writes them as a surrogate
        // pair: "a€😀" is 1+3+4 bytes and 1+1+2 = 4 units.
        n += (l == 4) ? 2 : 1;
        i += l;
    }
    return n;
}

AttributedString::AttributedString(std::string text, Font font)
    : text_(SharedText::make(std::move(text))), font_(std::move(font)) {}

AttributedString::AttributedString(std::string text, Font font, Color color)
    : text_(SharedText::make(std::move(text))), font_(std::move(font)), color_(color), ownColor_(true) {}

// A null pointer becomes the shared empty text, so text_ is never null.
AttributedString::AttributedString(SharedText::Ptr text, Font font)
    : text_(text ? std::move(text) : SharedText::empty()), font_(std::move(font)) {}

AttributedString::AttributedString(SharedText::Ptr text, Font font, Color color)
    : text_(text ? std::move(text) : SharedText::empty()), font_(std::move(font)), color_(color), ownColor_(true) {}

size_t AttributedString::byteOffset(size_t utf16Index) const {
    const std::string& text = string();
    size_t units = 0, i = 0;
    // Stops at the first sequence boundary at or past the index; index 1 inside the pair of "😀"
    // lands after all 4 bytes, at 4.
    while (i < text.size() && units < utf16Index) {
        size_t l = std::min(seqLen(static_cast<unsigned char>(text[i])), text.size() - i);
        units += (l == 4) ? 2 : 1;
        i += l;
    }
    return i;
}

Range AttributedString::clip(Range r) const {
    size_t loc = std::min(r.location, length());
    // loc is clipped first so length() - loc cannot underflow: with length 5, {3,10} gives {3,2}
    // and {8,1} gives {5,0}.
    size_t len = std::min(r.length, length() - loc);
    return {loc, len};
}

void AttributedString::addFont(const Font& font, Range r) {
    TextAttributes a;
    a.font = font;
    spans_.push_back({clip(r), a});
}
void AttributedString::addColor(const Color& color, Range r) {
    TextAttributes a;
    a.color = color;
    spans_.push_back({clip(r), a});
}
void AttributedString::addBackgroundColor(const Color& color, Range r) {
    TextAttributes a;
    a.backgroundColor = color;
    spans_.push_back({clip(r), a});
}
void AttributedString::addUnderline(Range r) {
    TextAttributes a;
    a.underline = true;
    spans_.push_back({clip(r), a});
}
void AttributedString::addStrikethrough(Range r) {
    TextAttributes a;
    a.strikethrough = true;
    spans_.push_back({clip(r), a});
}

void AttributedString::addAttributes(const TextAttributes& attrs, Range r) { spans_.push_back({clip(r), attrs}); }

void AttributedString::append(const AttributedString& other) {
    size_t base = length();
    text_ = SharedText::make(string() + other.string());
    // The other string's defaults become explicit attributes of its stretch.
    TextAttributes defaults;
    // Without this span the appended stretch would take this string's font and colour instead of
    // the other's.
    defaults.font = other.font_;
    defaults.color = other.color_;
    spans_.push_back({{base, other.length()}, defaults});
    // The other string's spans shift by base and come after its defaults span, so they still take
    // precedence.
    for (const auto& s : other.spans_) spans_.push_back({{base + s.range.location, s.range.length}, s.attrs});
}

void AttributedString::append(const std::string& text, const TextAttributes& attrs) {
    size_t base = length();
    text_ = SharedText::make(string() + text);
    // The span length is the difference in UTF-16 units, not the byte count of text.
    spans_.push_back({{base, length() - base}, attrs});
}

Font AttributedString::fontAt(size_t index) const {
    Font f = font_;
    for (const auto& s : spans_)
        if (s.attrs.font && index >= s.range.location && index < s.range.end()) f = *s.attrs.font;
    return f;
}

Color AttributedString::colorAt(size_t index) const {
    Color c = color_;
    for (const auto& s : spans_)
        if (s.attrs.color && index >= s.range.location && index < s.range.end()) c = *s.attrs.color;
    return c;
}

}  // namespace gfx
