#pragma once
// What counts as a blank text, app-wide: nothing but white space (or nothing
// at all). White space is the phone's "whitespace and newlines": tab, line
// feed to carriage return, U+0085, and the Unicode space, line and paragraph
// separators (the no-break and ideographic spaces among them). Bytes that are
// not UTF-8 are content.

#include <string_view>

namespace platform {

// One code point of white space or a newline.
bool isWhitespaceOrNewline(char32_t c);
bool isBlank(std::string_view text);

}  // namespace platform
