#pragma once
// The pay-password cipher: single DES in CBC mode with PKCS#7 padding, the
// build's fixed initialisation vector and the first eight bytes of the key
// text as key; the cipher bytes travel in the app's own Base64.

#include <optional>
#include <string>
#include <string_view>

namespace strido {

class DESLock {
public:
    // Base64 of the cipher bytes, or nothing when the key text is shorter
    // than eight bytes, the vector is not eight bytes, or the plain text is
    // longer than 1016 bytes (the cipher output holds at most 1024).
    static std::optional<std::string> encryptUseDESkey(std::string_view plain, std::string_view key);
    // The plain text, or nothing for a short key, bad Base64 length, wrong
    // padding (a wrong key) or bytes that are not UTF-8.
    static std::optional<std::string> decryptUseDESkey(std::string_view base64, std::string_view key);
};

}  // namespace strido
