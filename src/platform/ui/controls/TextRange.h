#pragma once
// Text ranges counted in UTF-16 code units, as the phone's text system counts
// them: an emoji outside the basic plane is two units, a Chinese character one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/AttributedString.h"

namespace ui {

// {location, length} in UTF-16 code units (the drawing layer's range).
using TextRange = gfx::Range;

namespace text16 {

// Length of UTF-8 text in UTF-16 code units (malformed bytes count as one
// replacement character each).
std::size_t length(std::string_view utf8);

// The text with the units of `range` replaced by `replacement`; nothing when the
// range reaches past the end or cuts a surrogate pair in half.
std::optional<std::string> replace(std::string_view utf8, TextRange range, std::string_view replacement);

// The units of `range` as UTF-8; nothing when the range is out of bounds or
// cuts a surrogate pair.
std::optional<std::string> substring(std::string_view utf8, TextRange range);

// The range of the last user-perceived character (an emoji with its modifiers,
// a flag, a letter with its accents); empty at location 0 for empty text.
TextRange lastComposedCharacter(std::string_view utf8);

// The user-perceived characters of the text, in order.
std::vector<std::string> characters(std::string_view utf8);

// The longest start of the text that fits in maxUnits UTF-16 units without
// cutting a user-perceived character.
std::string prefix(std::string_view utf8, std::size_t maxUnits);

// ---- for editing long text: these read only what an edit touches ----------
// They take well-formed UTF-8 (gfx::validUtf8 repairs text from outside).

// The byte offset of a UTF-16 offset, walked from whichever end of the text is
// nearer (totalUnits: the text's length in units); nothing when the offset is
// past the end or falls between the two halves of a surrogate pair.
std::optional<std::size_t> byteOffset(std::string_view utf8, std::size_t units, std::size_t totalUnits);

// The byte offset at which the last user-perceived character starts (0 for
// empty text); only the end of the text is read.
std::size_t lastCharacterStart(std::string_view utf8);

}  // namespace text16
}  // namespace ui
