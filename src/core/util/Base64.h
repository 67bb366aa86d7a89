#pragma once
// The app's own Base64 coder, used by the pay-password cipher: the standard
// alphabet with a space after every 60 characters, and a forgiving decoder.

#include <optional>
#include <string>
#include <string_view>

namespace strido {

class Base64 {
public:
    // Four characters per group of three bytes ("=" fill at the end), one
    // space after every fifteenth full group; nothing for empty data.
    static std::optional<std::string> encode(std::string_view data);
    // Blanks and control characters between groups are skipped; a trailing
    // group shorter than four characters is ignored; "=" ends the data.
    // Characters outside the alphabet count as -1 and give wrong bytes, as
    // the coder always has. Nothing for an empty text.
    static std::optional<std::string> decode(std::string_view text);
    // The decoder's table: "A"-"Z" 0-25, "a"-"z" 26-51, "0"-"9" 52-61,
    // "+" 62, "/" 63, "=" 0, anything else -1.
    static int char2Int(char c);
};

}  // namespace strido
