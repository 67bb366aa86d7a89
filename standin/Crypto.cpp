// The low-level DES interface is what the app's cipher is built on; OpenSSL 3
// marks it deprecated but keeps it.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace standin::crypto {

namespace {

// Lowercase hex, high nibble first: byte 0x3f becomes "3f". fromHex() reads back only this
// lowercase form.
std::string toHex(const unsigned char* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

// Odd length or any character outside 0-9 and a-f, uppercase included, gives nothing.
std::optional<std::string> fromHex(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        auto val = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        int hi = val(hex[i]), lo = val(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

void randomBytes(unsigned char* p, int n) {
    if (RAND_bytes(p, n) != 1) throw std::runtime_error("random generator failed");
}

// EVP_Digest sets len to the digest's size, 32 bytes for SHA-256 and 16 for MD5, so the hex is 64
// or 32 characters.
std::string digest(const EVP_MD* md, const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), out, &len, md, nullptr);
    return toHex(out, len);
}

// PBKDF2-HMAC-SHA256 into 32 bytes, returned as 64 hex characters; the salt goes in as raw bytes,
// not as its hex.
std::string derive(const std::string& secret, const std::string& salt, int iterations) {
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                      iterations, EVP_sha256(), sizeof out, out);
    return toHex(out, sizeof out);
}

// Takes the first eight bytes of keyText as they are, so callers check its length first; the
// unchecked setup ignores the DES parity bits.
void setKey(const std::string& keyText, DES_key_schedule& ks) {
    DES_cblock key;
    std::memcpy(key, keyText.data(), 8);
    DES_set_key_unchecked(&key, &ks);
}

}  // namespace

std::string randomHex(int bytes) {
    std::vector<unsigned char> b(static_cast<size_t>(bytes));
    randomBytes(b.data(), bytes);
    return toHex(b.data(), b.size());
}

static std::string randomFrom(const char* alphabet, int n) {
    const size_t len = std::strlen(alphabet);
    std::string out;
    // Draws 32 bytes at a time until n characters are kept; n of zero or less returns empty text.
    while (static_cast<int>(out.size()) < n) {
        unsigned char b[32];
        randomBytes(b, sizeof b);
        for (unsigned char c : b) {
            // Rejection keeps every character equally likely.
            if (c >= 256 - 256 % len) continue;
            out.push_back(alphabet[c % len]);
            if (static_cast<int>(out.size()) == n) break;
        }
    }
    return out;
}

std::string randomAlnum(int n) {
    return randomFrom("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", n);
}

std::string randomDigits(int n) { return randomFrom("0123456789", n); }

std::string sha256Hex(const std::string& data) { return digest(EVP_sha256(), data); }
std::string md5Hex(const std::string& data) { return digest(EVP_md5(), data); }

// Iterations below 1 become 1. The 16-byte salt is stored as 32 hex characters but fed to derive()
// as raw bytes, which verifySecret() recovers with fromHex().
std::string hashSecret(const std::string& secret, int iterations) {
    if (iterations < 1) iterations = 1;
    std::string salt = randomHex(16);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + salt + "$" + derive(secret, *fromHex(salt), iterations);
}

bool verifySecret(const std::string& secret, const std::string& stored) {
    // pbkdf2-sha256$iter$salt$hash
    size_t a = stored.find('$');
    // Each '$' is searched only past the one before; a missing one carries npos forward, so c is
    // npos whenever fewer than three are present.
    size_t b = a == std::string::npos ? a : stored.find('$', a + 1);
    size_t c = b == std::string::npos ? b : stored.find('$', b + 1);
    if (c == std::string::npos || stored.substr(0, a) != "pbkdf2-sha256") return false;
    int iterations = 0;
    try {
        // A count that std::stoi cannot read, or that overflows int, throws and makes the stored
        // text unverifiable.
        iterations = std::stoi(stored.substr(a + 1, b - a - 1));
    } catch (...) {
        return false;
    }
    auto salt = fromHex(stored.substr(b + 1, c - b - 1));
    if (!salt || iterations < 1) return false;
    // Everything after the third '$' is the hash, compared in constant time with the one derived
    // now; a hash of another length fails at once.
    return sameText(derive(secret, *salt, iterations), stored.substr(c + 1));
}

std::string base64Encode(const std::string& bytes) {
    // Four characters per started group of three bytes, plus one for the terminating zero
    // EVP_EncodeBlock writes; the count it returns leaves that zero out, so the resize drops it.
    // Five bytes give 8 characters.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::optional<std::string> base64Decode(const std::string& text) {
    std::string clean;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) clean.push_back(c);
    if (clean.empty() || clean.size() % 4) return std::nullopt;
    size_t pad = 0;
    for (size_t i = 0; i < clean.size(); ++i) {
        char c = clean[i];
        bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
        // '=' may only fill the last two places, and once one is seen only '=' may follow: "QQ=="
        // passes, "QQ=A" fails.
        if (c == '=') {
            if (i < clean.size() - 2) return std::nullopt;
            ++pad;
            continue;
        }
        if (!ok || pad) return std::nullopt;
    }
    std::string out(clean.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts three bytes for every four characters, padding included, so the
    // padding count is taken off: "QQ==" yields 3 less 2, one byte.
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::string payCipher(const std::string& plain, const std::string& keyText, const std::string& iv) {
    if (keyText.size() < 8 || iv.size() < 8) return {};
    DES_key_schedule ks;
    setKey(keyText, ks);
    // padLen runs from 1 to 8, so a length already a multiple of eight still gets a full block: 6
    // bytes get two bytes of value 2, 16 bytes get eight of value 8. payDecipher() always finds
    // padding to strip.
    size_t padLen = 8 - plain.size() % 8;
    std::string in = plain + std::string(padLen, static_cast<char>(padLen));
    std::string out(in.size(), '\0');
    DES_cblock ivec;
    std::memcpy(ivec, iv.data(), 8);
    // DES_ncbc_encrypt updates the vector it is given, hence the local copy of iv.
    DES_ncbc_encrypt(reinterpret_cast<const unsigned char*>(in.data()), reinterpret_cast<unsigned char*>(out.data()),
                     static_cast<long>(in.size()), &ks, &ivec, DES_ENCRYPT);
    std::string b64 = base64Encode(out), spaced;
    for (size_t i = 0; i < b64.size(); ++i) {
        spaced.push_back(b64[i]);
        // A space follows every 60th character except the last: 80 characters get one space after
        // the 60th, and exactly 60 get none.
        if ((i + 1) % 60 == 0 && i + 1 < b64.size()) spaced.push_back(' ');
    }
    return spaced;
}

std::optional<std::string> payDecipher(const std::string& cipherText, const std::string& keyText,
                                       const std::string& iv) {
    if (keyText.size() < 8 || iv.size() < 8) return std::nullopt;
    auto bytes = base64Decode(cipherText);
    // Empty text, a length that is not a multiple of eight, or more than 1024 bytes is refused
    // before deciphering.
    if (!bytes || bytes->empty() || bytes->size() % 8 || bytes->size() > 1024) return std::nullopt;
    DES_key_schedule ks;
    setKey(keyText, ks);
    std::string out(bytes->size(), '\0');
    DES_cblock ivec;
    std::memcpy(ivec, iv.data(), 8);
    DES_ncbc_encrypt(reinterpret_cast<const unsigned char*>(bytes->data()), reinterpret_cast<unsigned char*>(out.data()),
                     static_cast<long>(bytes->size()), &ks, &ivec, DES_DECRYPT);
    // The last byte gives the padding length, 1 to 8, and every padding byte must equal it;
    // anything else, as under a wrong key, gives nothing.
    unsigned char pad = static_cast<unsigned char>(out.back());
    if (pad < 1 || pad > 8) return std::nullopt;
    for (size_t i = out.size() - pad; i < out.size(); ++i)
        if (static_cast<unsigned char>(out[i]) != pad) return std::nullopt;
    out.resize(out.size() - pad);
    return out;
}

bool sameText(const std::string& a, const std::string& b) {
    // Only texts of equal length are compared, in time that does not depend on where they differ;
    // differing lengths fail at once.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace standin::crypto
