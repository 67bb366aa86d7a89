/*
 * Keeps the two pattern slots: the first drawing only in a process-wide optional in memory, and
 * the confirmed pattern only as a salted PBKDF2-SHA256 digest in the keychain. Every read or write
 * of the confirmed slot, and every first-drawing save, first runs
 * moveStoredPatternsOutOfTheDefaults. That way clear text left in the user defaults is digested
 * and removed before anything is compared. A digest is the text scheme$iterations$salt$hash:
 * digestForGesture writes it, and digestMatches parses it back and re-derives the hash with the
 * stored salt and count.
 */
#include "account/PCCircleViewConst.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

#include "platform/Keychain.h"
#include "platform/UserDefaults.h"

namespace strido {

namespace {

constexpr const char* kDigestScheme = "pbkdf2-sha256";
constexpr int kIterations = 20000;
// 16 salt bytes and 32 hash bytes become 32 and 64 hex characters, so a digest reads
// "pbkdf2-sha256$20000$" followed by those two hex runs joined by '$'.
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// The keychain item of the confirmed pattern's digest (the app's own group).
constexpr const char* kKeychainItem = "strido.gesture.digest";

// The first drawing, while a pattern is being set (main loop only).
std::optional<std::string>& firstDrawing() {
    // Built on first use and shared by every caller for the life of the process; nothing here
    // writes it to disk.
    static std::optional<std::string> drawing;
    return drawing;
}

std::string hex(const unsigned char* bytes, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // High nibble first, then low nibble: the byte 0xA7 gives "a" then "7".
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::optional<std::vector<unsigned char>> unhex(const std::string& text) {
    // An odd length cannot form whole bytes, and only lowercase hex digits pass, so uppercase text
    // is refused as well.
    if (text.size() % 2) return std::nullopt;
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            char c = text[i + k];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        out.push_back(static_cast<unsigned char>(v));
    }
    return out;
}

std::optional<std::vector<unsigned char>> stretch(const std::string& gesture, const std::vector<unsigned char>& salt,
                                                  int iterations) {
    std::vector<unsigned char> out(kHashBytes);
    // Returns nothing when OpenSSL's PBKDF2 reports failure, so callers never compare against an
    // unfilled buffer.
    if (PKCS5_PBKDF2_HMAC(gesture.data(), static_cast<int>(gesture.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
        return std::nullopt;
    return out;
}

// An older build kept both drawings in clear in the user defaults: the
// confirmed one moves into the keychain as a digest, and both leave the defaults.
void moveStoredPatternsOutOfTheDefaults() {
    auto& defaults = platform::UserDefaults::standard();
    // The first drawing is never carried over, only dropped.
    if (defaults.hasKey(kGestureOneSaveKey)) defaults.removeObject(kGestureOneSaveKey);
    if (!defaults.hasKey(kGestureFinalSaveKey)) return;
    auto old = defaults.stringForKey(kGestureFinalSaveKey);
    // The clear key goes only after the keychain has taken the digest; when that write fails the
    // key stays and the next call tries again. An empty stored value is dropped with nothing
    // written.
    if (old && !old->empty() && platform::Keychain::setGenericPassword(kKeychainItem, PCCircleViewConst::digestForGesture(*old)))
        defaults.removeObject(kGestureFinalSaveKey);
    else if (!old || old->empty())
        defaults.removeObject(kGestureFinalSaveKey);
    defaults.synchronize();
}

}  // namespace

std::string PCCircleViewConst::digestForGesture(const std::string& gesture) {
    std::vector<unsigned char> salt(kSaltBytes);
    // An empty string means no digest could be made (no random salt or no hash), and
    // saveGestureKey treats it as a failure.
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return std::string();
    auto hash = stretch(gesture, salt, kIterations);
    if (!hash) return std::string();
    return std::string(kDigestScheme) + "$" + std::to_string(kIterations) + "$" + hex(salt.data(), salt.size()) + "$" +
           hex(hash->data(), hash->size());
}

bool PCCircleViewConst::digestMatches(const std::string& digest, const std::string& gesture) {
    // scheme$iterations$salt$hash
    std::vector<std::string> parts;
    std::size_t from = 0;
    // Splits on every '$', so a digest with extra separators yields more than four parts and is
    // refused below.
    for (std::size_t at; (at = digest.find('$', from)) != std::string::npos; from = at + 1)
        parts.push_back(digest.substr(from, at - from));
    parts.push_back(digest.substr(from));
    if (parts.size() != 4 || parts[0] != kDigestScheme) return false;
    int iterations = 0;
    for (char c : parts[1]) {
        // The cap is checked before the next digit is added, so the largest count read is
        // 10,000,000 × 10 + 9, which still fits an int. An empty count stays 0 and fails the
        // at-least-one check.
        if (c < '0' || c > '9' || iterations > 10000000) return false;
        iterations = iterations * 10 + (c - '0');
    }
    auto salt = unhex(parts[2]);
    auto expected = unhex(parts[3]);
    if (iterations < 1 || !salt || !expected || expected->size() != kHashBytes) return false;
    auto hash = stretch(gesture, *salt, iterations);
    // CRYPTO_memcmp compares all 32 bytes no matter where they first differ.
    return hash && CRYPTO_memcmp(hash->data(), expected->data(), kHashBytes) == 0;
}

bool PCCircleViewConst::saveGestureKey(const std::optional<std::string>& gesture, const std::string& key) {
    if (key == kGestureOneSaveKey) {
        // Overwrites any earlier first drawing, and a nullopt clears it.
        firstDrawing() = gesture;
        moveStoredPatternsOutOfTheDefaults();
        return true;
    }
    if (key == kGestureFinalSaveKey) {
        moveStoredPatternsOutOfTheDefaults();
        // Removal counts as done when the keychain deleted the item, or when the slot holds
        // nothing afterwards.
        if (!gesture) return platform::Keychain::deleteItem(kKeychainItem) || !getGestureWithKey(key);
        std::string digest = digestForGesture(*gesture);
        return !digest.empty() && platform::Keychain::setGenericPassword(kKeychainItem, digest);
    }
    // No other key holds a pattern.
    return false;
}

std::optional<std::string> PCCircleViewConst::getGestureWithKey(const std::string& key) {
    if (key == kGestureOneSaveKey) return firstDrawing();
    if (key == kGestureFinalSaveKey) {
        moveStoredPatternsOutOfTheDefaults();
        return platform::Keychain::genericPassword(kKeychainItem);
    }
    return std::nullopt;
}

bool PCCircleViewConst::gestureMatchesKey(const std::string& gesture, const std::string& key) {
    // The first drawing is compared as plain text; the confirmed pattern is compared only through
    // its digest.
    if (key == kGestureOneSaveKey) return firstDrawing() && *firstDrawing() == gesture;
    auto digest = getGestureWithKey(key);
    return digest && digestMatches(*digest, gesture);
}

}  // namespace strido
