/*
 * Money texts, text checks, Base64 and the device id. Amounts in fen become yuan text by reading
 * the number's digits as a decimal string and moving the point, so texts and integers go through
 * no binary rounding; formatterAmt then groups the integer part. The Base64 pair here uses
 * OpenSSL's plain standard form, with no spaces, unlike the Base64 class. genUUIDString keeps one
 * device id in the keychain under a mutex, holding an in-memory id while the keychain refuses it.
 */
#include "core/util/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "core/util/TextUnits.h"
#include "core/util/AppSettings.h"
#include "platform/Blank.h"
#include "platform/Keychain.h"
#include "platform/Sandbox.h"

namespace strido {

namespace {

// The keychain item name under which the device id is stored.
constexpr const char* kDeviceIdItem = "UUID";
// The most integer digits a fen amount may have; longer ones read as 0.
constexpr long long kMaxAmountDigits = 400;

// Count of decimal digits in the numeric value an integer text starts with
// (leading blanks and a sign skipped, leading zeros not counted).
std::size_t significantDigits(std::string_view text) {
    // Example: " -001234" skips the blank, the sign and two zeros, and counts 4 digits.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    std::size_t count = 0;
    while (i + count < text.size() && text[i + count] >= '0' && text[i + count] <= '9') ++count;
    return count;
}

std::string newUUID() {
    unsigned char b[16];
    // When OpenSSL cannot supply random bytes, each byte comes from random_device instead.
    if (RAND_bytes(b, sizeof b) != 1) {
        std::random_device rd;
        for (auto& byte : b) byte = static_cast<unsigned char>(rd());
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    char out[37];
    // 32 upper-case hex digits and four dashes fill 36 characters, plus the closing zero.
    std::snprintf(out, sizeof out,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11],
                  b[12], b[13], b[14], b[15]);
    return out;
}

}  // namespace

std::vector<std::string> StringUtils::formatterAmt(const std::string& amount) {
    std::string text = amount;
    // A text without a point gets ".00", so its fraction is "00". One with a point keeps its
    // fraction unpadded, and a second point cuts it: "1.2.3" gives "2".
    if (text.find('.') == std::string::npos) text += ".00";
    const std::size_t dot = text.find('.');
    std::string integer = text.substr(0, dot);
    std::string fraction = text.substr(dot + 1);
    fraction = fraction.substr(0, fraction.find('.'));

    std::size_t digits = significantDigits(integer);
    std::string grouped;
    // Example: "1234567.5" has 7 digits, so " 567" and then " 234" are split off, giving "1 234
    // 567" and "5". "-1234" gives "-1 234" since the sign is not counted, and "0001234" gives
    // "0001 234" since leading zeros are not.
    while (digits > 3 && integer.size() >= 3) {
        grouped = " " + integer.substr(integer.size() - 3) + grouped;
        integer.erase(integer.size() - 3);
        digits -= 3;
    }
    return {integer + grouped, fraction};
}

std::string StringUtils::convertAmt(std::int64_t fen) {
    // Goes through the text reader, so a 64-bit value loses no digits to a double.
    return convertAmt(std::string_view(std::to_string(fen)));
}

std::string StringUtils::convertAmt(std::string_view text) {
    // Read the leading decimal number: blanks, sign, digits, fraction and a
    // power of ten ("1.5e3" is 1500 fen).
    const auto isDigit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string digits;  // every digit of the number, the decimal point left out
    while (isDigit(i)) digits += text[i++];
    // Example: "12345" has digits "12345" and point 5, which later gives "123.45".
    long long point = static_cast<long long>(digits.size());  // digits before the decimal point
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (isDigit(i)) digits += text[i++];
    }
    // A text with no digit at all, such as "abc" or ".", is zero.
    if (digits.empty()) return "0.00";
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool down = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) down = text[j++] == '-';
        if (isDigit(j)) {
            // Beyond this the amount is too large or rounds to 0 fen either way.
            const long long limit = kMaxAmountDigits + static_cast<long long>(text.size());
            long long power = 0;
            // Clamping keeps power from overflowing, however many exponent digits follow.
            for (; isDigit(j); ++j) power = std::min(power * 10 + (text[j] - '0'), limit);
            // Example: "1.5e3" has digits "15" and point 1, moved to 4, so the whole fen are
            // "1500" and the result is "15.00".
            point += down ? -power : power;
        }
    }
    // When every digit is zero, find_first_not_of gives npos. It is clamped to the length, so
    // everything is erased.
    const std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
    digits.erase(0, lead);
    point -= static_cast<long long>(lead);
    // A negative point means the value is below a tenth of a fen and rounds to 0. Point 0 can
    // still round up: "0.6" leaves digits "6" and point 0, rounds the empty whole to "1" and gives
    // "0.01".
    if (digits.empty() || point < 0) return "0.00";
    if (point > kMaxAmountDigits) return "0.00";  // no amount is that large

    // Whole fen, rounded half away from zero.
    const auto wholeCount = static_cast<std::size_t>(point);
    std::string whole = digits.substr(0, wholeCount);
    // Missing digits are filled with zeros: digits "15" with point 4 give "1500".
    if (whole.size() < wholeCount) whole.append(wholeCount - whole.size(), '0');
    const bool roundUp = wholeCount < digits.size() && digits[wholeCount] >= '5';
    if (roundUp) {
        int k = static_cast<int>(whole.size()) - 1;
        while (k >= 0 && whole[k] == '9') whole[k--] = '0';
        if (k >= 0) ++whole[k]; else whole.insert(whole.begin(), '1');
    }
    // At least three digits, so "7" becomes "007" and then "0.07".
    if (whole.size() < 3) whole.insert(0, 3 - whole.size(), '0');
    std::string yuan = whole.substr(0, whole.size() - 2) + "." + whole.substr(whole.size() - 2);
    // A negative value that rounds to zero, such as "-0.4", loses its sign.
    if (negative && yuan != "0.00") yuan.insert(yuan.begin(), '-');
    return yuan;
}

std::string StringUtils::convertAmt(const nlohmann::json& fen) {
    // dump writes integers in plain decimal, with no exponent.
    if (fen.is_number_integer() || fen.is_number_unsigned()) return convertAmt(std::string_view(fen.dump()));
    if (fen.is_number_float()) {
        double value = fen.get<double>();
        if (!std::isfinite(value)) return "0.00";
        char text[400];  // the widest double written with "%.6f" takes 317 characters
        // Six decimals keep the digits below a fen for rounding: 12.5 becomes "12.500000" and then
        // "0.13".
        std::snprintf(text, sizeof text, "%.6f", value);
        return convertAmt(std::string_view(text));
    }
    if (fen.is_string()) return convertAmt(std::string_view(fen.get_ref<const std::string&>()));
    // Booleans, null, objects and arrays are all zero.
    return "0.00";
}

bool StringUtils::verifyStringregx(const std::optional<std::string>& text, const std::string& regx) {
    if (!text) return false;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(regx), 0, parseError, status));
    if (U_FAILURE(status) || !pattern) return false;
    const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(*text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
    if (U_FAILURE(status) || !matcher) return false;
    // The pattern is compiled on every call and must match the whole text, not just a part of it.
    // A pattern ICU cannot compile gives false.
    const bool whole = matcher->matches(status);
    return U_SUCCESS(status) && whole;
}

std::string StringUtils::base64FromString(const std::optional<std::string>& text) {
    if (!text || text->empty()) return "";
    // Standard alphabet without spaces. The extra byte holds the zero EVP_EncodeBlock writes,
    // which the resize drops.
    std::string out(4 * ((text->size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text->data()),
                                  static_cast<int>(text->size()));
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
}

namespace {

// Whole groups of the standard alphabet, "=" fill only in the last one or two places.
bool isStrictBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return false;
    // Any other "=" stays inside the loop's range and fails the alphabet test, so "===" at the end
    // or "=" in the middle is refused.
    const std::size_t fill = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    for (std::size_t i = 0; i < text.size() - fill; ++i) {
        const char c = text[i];
        const bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '+' || c == '/';
        if (!inAlphabet) return false;
    }
    return true;
}

}  // namespace

std::string StringUtils::stringFromBase64String(const std::optional<std::string>& base64) {
    if (!base64 || !isStrictBase64(*base64)) return "";
    // Three bytes for each group of four characters.
    std::string out(base64->size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(base64->data()),
                                  static_cast<int>(base64->size()));
    if (n < 0) return "";
    // EVP_DecodeBlock counts the "=" fill as zero bytes; drop them.
    std::size_t size = static_cast<std::size_t>(n);
    const std::size_t pad = base64->ends_with("==") ? 2 : base64->ends_with("=") ? 1 : 0;
    size -= std::min(size, pad);
    out.resize(size);
    // Bytes that are not UTF-8 give "", as does any input refused above.
    return textunits::isValidUTF8(out) ? out : "";
}

// Only spaces and tabs are blank here: a newline is content to this test
// (platform::isBlank, which the device id goes by, takes every white space).
bool StringUtils::isNullOrEmpty(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// A null pointer counts as empty here, while the Wrapper version answers false.
bool StringUtils::isNullOrEmpty(const char* text) { return !text || isNullOrEmpty(std::string(text)); }

bool StringUtils::isNullOrEmpty(const std::optional<std::string>& text) { return !text || isNullOrEmpty(*text); }

bool StringUtils::isNullOrEmpty(const nlohmann::json& value) {
    if (value.is_null()) return true;
    // Any JSON other than null or a string, numbers included, is not empty.
    return value.is_string() && isNullOrEmpty(value.get_ref<const std::string&>());
}

std::string StringUtils::genRandomString(int count) {
    // One engine per thread, seeded once from random_device.
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> below100(0, 99);
    std::string out;
    // Each draw is written without padding, so the text has between count and 2*count digits. A
    // count of 0 or less gives "".
    for (int i = 0; i < count; ++i) out += std::to_string(below100(engine));
    return out;
}

std::string StringUtils::genUUIDString() { return genUUIDString(std::nullopt); }

std::string StringUtils::genUUIDString(const std::optional<std::string>& knownId) {
    // A new id the keychain refused is kept for the rest of the run, per data
    // folder, and offered to the keychain again on every later call.
    static std::mutex mutex;
    static unsigned runOnlyGeneration = 0;
    static std::string runOnlyId;
    // The lock makes concurrent calls read and write the keychain item and the kept id one at a
    // time.
    std::lock_guard<std::mutex> lock(mutex);

    const std::string group = AppSettings::current().keychainAccessGroup();
    const auto stored = platform::Keychain::lookupGenericPassword(kDeviceIdItem, group);
    // An id of nothing but white space is no id: it would reach the service empty.
    if (stored.value && !platform::isBlank(*stored.value)) return *stored.value;
    // When the keychain reports damage, a caller-supplied id that is not blank is written back and
    // returned, whatever the write's result.
    if (stored.keychainDamaged && knownId && !platform::isBlank(*knownId)) {
        platform::Keychain::setGenericPassword(kDeviceIdItem, *knownId, group);
        return *knownId;
    }
    const unsigned generation = platform::Sandbox::generation();
    // The kept id is reused only while the sandbox generation is unchanged; otherwise a fresh one
    // is made.
    std::string id = (!runOnlyId.empty() && runOnlyGeneration == generation) ? runOnlyId : newUUID();
    if (platform::Keychain::setGenericPassword(kDeviceIdItem, id, group)) {
        // Once the keychain holds the id, the kept copy is no longer needed.
        runOnlyId.clear();
    } else {
        runOnlyId = id;
        runOnlyGeneration = generation;
    }
    return id;
}

std::string StringUtils::percentEscape(const std::string& text, std::string_view kept) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // The RFC 3986 unreserved characters (ASCII letters, digits and "-._~") always stay.
        // Everything else is escaped byte by byte, so a space becomes "%20" and each byte of a
        // multi-byte UTF-8 character gets its own escape.
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || kept.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The reserved delimiters and "%" are kept, so "a b" becomes "a%20b", while an escape already
// present, such as "%20", is not escaped again.
std::string StringUtils::escapeURL(const std::string& url) { return percentEscape(url, ":/?#[]@!$&'()*+,;=%"); }

}  // namespace strido
