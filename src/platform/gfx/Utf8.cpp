#include "platform/gfx/Utf8.h"

#include <glib.h>

namespace gfx {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// How many bytes of the start of bytes belong to one sequence, well-formed or not: a well-formed
// sequence's length, else the longest start of one that could still have become well-formed
// (at least one byte), which is replaced as a whole.
std::size_t prefixLength(std::string_view bytes, bool& wellFormed) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char c = at(0);
    wellFormed = true;
    if (c < 0x80) return 1;
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        need = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 3;
        if (c == 0xE0) lo = 0xA0;           // no overlong forms
        if (c == 0xED) hi = 0x9F;           // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 4;
        if (c == 0xF0) lo = 0x90;           // no overlong forms
        if (c == 0xF4) hi = 0x8F;           // nothing past U+10FFFF
    } else {
        wellFormed = false;
        return 1;
    }
    std::size_t i = 1;
    for (; i < need && i < bytes.size(); ++i) {
        unsigned char b = at(i);
        bool ok = i == 1 ? (b >= lo && b <= hi) : isContinuation(b);
        if (!ok) break;
    }
    wellFormed = i == need;
    return i;
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view bytes) {
    if (bytes.empty()) return 0;
    bool wellFormed = false;
    std::size_t n = prefixLength(bytes, wellFormed);
    return wellFormed ? n : 0;
}

bool isValidUtf8(std::string_view bytes) {
    // GLib's check is fast but stops at a NUL byte, which is text here: go on past it.
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const gchar* stop = nullptr;
        if (g_utf8_validate(p, end - p, &stop)) return true;
        if (stop >= end || *stop != '\0') return false;
        p = stop + 1;
    }
    return true;
}

std::string validUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    for (std::size_t i = 0; i < bytes.size();) {
        bool wellFormed = false;
        std::size_t n = prefixLength(bytes.substr(i), wellFormed);
        if (wellFormed) out.append(bytes.substr(i, n));
        else out.append(kReplacement);
        i += n;
    }
    return out;
}

}  // namespace gfx
