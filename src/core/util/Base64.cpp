/*
 * Encodes with OpenSSL's one-block Base64 and then adds a space after each 60-character stretch of
 * full groups. Decodes by hand, four characters at a time, through char2Int.
 */
#include "core/util/Base64.h"

#include <openssl/evp.h>

namespace strido {

std::optional<std::string> Base64::encode(std::string_view data) {
    if (data.empty()) return std::nullopt;
    // Four characters for each started group of three bytes, plus one for the terminating zero
    // that EVP_EncodeBlock writes; the resize below drops that zero.
    std::string plain(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(plain.data()),
                                  reinterpret_cast<const unsigned char*>(data.data()),
                                  static_cast<int>(data.size()));
    if (n < 0) return std::nullopt;
    plain.resize(static_cast<std::size_t>(n));

    // A space follows every 60 characters of full groups.
    constexpr std::size_t kLine = 60;
    const std::size_t fullChars = data.size() / 3 * 4;
    std::string out;
    out.reserve(plain.size() + plain.size() / kLine + 1);
    for (std::size_t at = 0; at < plain.size(); at += kLine) {
        out.append(plain, at, kLine);
        // Example: 50 bytes give 68 characters, 64 of them in full groups, so one space follows
        // the first 60 and none follows the last 8. 45 bytes give exactly 60 characters and end
        // with a space.
        if (at + kLine <= fullChars) out += ' ';
    }
    return out;
}

std::optional<std::string> Base64::decode(std::string_view text) {
    // A text of blanks only is not empty, so it gives an empty string rather than nothing.
    if (text.empty()) return std::nullopt;
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) <= 32) {
            ++at;
            continue;
        }
        if (text.size() - at < 4) break;
        const char c2 = text[at + 2], c3 = text[at + 3];
        // Four 6-bit values packed into 24 bits: "QQ==" gives 0x410000, whose top byte is "A", and
        // the "=" in third place stops the loop there.
        const int value = char2Int(text[at]) * (1 << 18) + char2Int(text[at + 1]) * (1 << 12) +
                          char2Int(c2) * (1 << 6) + char2Int(c3);
        const auto bits = static_cast<unsigned>(value);
        out += static_cast<char>((bits >> 16) & 0xff);
        if (c2 == '=') break;
        out += static_cast<char>((bits >> 8) & 0xff);
        if (c3 == '=') break;
        out += static_cast<char>(bits & 0xff);
        at += 4;
    }
    return out;
}

int Base64::char2Int(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return 0;
    return -1;
}

}  // namespace strido
