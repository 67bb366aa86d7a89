/*
 * Decides blankness by walking the UTF-8 code points and testing each with ICU character types.
 */
#include "Blank.h"

#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace platform {

bool isWhitespaceOrNewline(char32_t c) {
    // These controls are tested directly; ICU's separator types do not include them.
    if (c == 0x09 || (c >= 0x0a && c <= 0x0d) || c == 0x85) return true;
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool isBlank(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // Malformed bytes (c < 0) make the text non-blank; an empty text skips the loop and is
        // blank.
        if (c < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(c))) return false;
    }
    return true;
}

}  // namespace platform
