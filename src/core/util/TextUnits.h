#pragma once
// Small text helpers shared by the utilities: UTF-8 checks, UTF-16 counts and
// the phone's notion of whitespace.

#include <string>
#include <string_view>

namespace strido::textunits {

bool isValidUTF8(std::string_view text);
// Length in UTF-16 code units, as the phone counts a text.
std::size_t utf16Length(std::string_view text);
// The UTF-16 units [from, to) of the text, clamped to its length.
std::string utf16Substring(std::string_view text, std::size_t from, std::size_t to);
// The text without leading and trailing whitespace and newlines (Unicode
// spaces, tab, line feeds, carriage return, U+0085 and the line separators).
std::string trimWhitespaceAndNewlines(std::string_view text);

}  // namespace strido::textunits
