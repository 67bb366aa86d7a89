#pragma once
// MD5 digest of a text, as the request signature and the step check value use it.

#include <optional>
#include <string>
#include <string_view>

namespace strido {

class MD5Utils {
public:
    // The MD5 digest of the text's bytes up to the first zero byte, as 32
    // lower-case hexadecimal digits; nothing for an empty text (a text that
    // starts with a zero byte is not empty: it gives the digest of no bytes).
    static std::optional<std::string> encrypt(std::string_view text);
};

}  // namespace strido
