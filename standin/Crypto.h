#pragma once
// The service's cryptography: random tokens, digests, salted slow hashes and
// the pay-password cipher the app sends (DES-CBC, PKCS#7, Base64).

#include <optional>
#include <string>

namespace standin::crypto {

// Hex text of n random bytes from the OpenSSL generator.
std::string randomHex(int bytes);
// Random text of n characters from [0-9A-Za-z].
std::string randomAlnum(int n);
// n random decimal digits.
std::string randomDigits(int n);

std::string sha256Hex(const std::string& data);
std::string md5Hex(const std::string& data);

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"
std::string hashSecret(const std::string& secret, int iterations);
bool verifySecret(const std::string& secret, const std::string& stored);

// Standard Base64; the decoder skips every blank first and answers nothing
// for text that is not Base64.
std::string base64Encode(const std::string& bytes);
std::optional<std::string> base64Decode(const std::string& text);

// The pay-password cipher as the app writes it: DES-CBC with PKCS#7 under the
// first eight bytes of keyText and the app's fixed vector; Base64 with a
// space after every 60 characters.
std::string payCipher(const std::string& plain, const std::string& keyText, const std::string& iv);
// Its inverse; nothing when the text is not Base64, the key is short or the
// padding is wrong.
std::optional<std::string> payDecipher(const std::string& cipherText, const std::string& keyText,
                                       const std::string& iv);

// Constant-time comparison of two texts.
bool sameText(const std::string& a, const std::string& b);

}  // namespace standin::crypto
