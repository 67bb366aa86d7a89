// Checking and repairing UTF-8 from outside (pages, replies, typed or pasted bytes) before it
// reaches text layout or a JSON document, both of which take only well-formed text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gfx {

// Length of the well-formed UTF-8 sequence at the start of bytes (1-4), or 0 when the first bytes
// are not one (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t utf8SequenceLength(std::string_view bytes);

bool isValidUtf8(std::string_view bytes);

// The text with every ill-formed stretch replaced by U+FFFD (one per maximal ill-formed part, as
// the phone's decoder does); well-formed text comes back unchanged.
std::string validUtf8(std::string_view bytes);

}  // namespace gfx
