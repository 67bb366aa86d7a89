#pragma once
// Class operations on texts shared by the whole app: money texts, the
// regular-expression test, Base64 of a text, the null test, random digits and
// the device id kept in the keychain.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace strido {

class StringUtils {
public:
    // Groups the integer part of an amount text in threes from the right with
    // single spaces: {"1 234 567", "8"}; "987" gives {"987", "00"}.
    // Works on the text itself, so any number of digits is exact.
    static std::vector<std::string> formatterAmt(const std::string& amount);

    // Fen to yuan with two decimals: 12345 -> "123.45", 16777217 -> "167772.17".
    // Exact for every amount (decimal arithmetic, never floating point); a
    // fraction of a fen rounds half away from zero. A text is read like a
    // number's text: leading blanks, sign, digits, fraction and an exponent
    // ("1.5e3" is 1500 fen); whatever follows is ignored. Unreadable text,
    // JSON null, other non-numbers and amounts of more than 400 integer digits
    // count as 0.
    static std::string convertAmt(std::int64_t fen);
    static std::string convertAmt(std::string_view fenText);
    static std::string convertAmt(const std::string& fenText) { return convertAmt(std::string_view(fenText)); }
    static std::string convertAmt(const char* fenText) { return convertAmt(std::string_view(fenText ? fenText : "")); }
    static std::string convertAmt(const nlohmann::json& fen);
    // A floating amount is read at its exact decimal value, never truncated.
    template <std::floating_point F>
    static std::string convertAmt(F fen) { return convertAmt(nlohmann::json(static_cast<double>(fen))); }

    // True when the whole text matches the ICU regular expression; false for
    // an absent text or a pattern that does not compile.
    static bool verifyStringregx(const std::optional<std::string>& text, const std::string& regx);

    // Standard Base64 of the text's UTF-8 bytes on one line; "" for absent or empty.
    static std::string base64FromString(const std::optional<std::string>& text);
    // The UTF-8 text a standard Base64 text holds; "" for absent, empty,
    // malformed Base64 or bytes that are not UTF-8.
    static std::string stringFromBase64String(const std::optional<std::string>& base64);

    // True for an absent value, JSON null, "" or a text of spaces and tabs only
    // (newlines count as content). Numbers and other JSON values are content.
    static bool isNullOrEmpty(const std::string& text);
    static bool isNullOrEmpty(const char* text);
    static bool isNullOrEmpty(const std::optional<std::string>& text);
    static bool isNullOrEmpty(const nlohmann::json& value);

    // count random numbers in 0..99 written in decimal and joined; "" below 1.
    static std::string genRandomString(int count);

    // The device id: the keychain item "UUID" when it is not blank, else a new
    // upper-case 36-character UUID written there. When the keychain refuses
    // the write, the new id stays in use for this run (and this data folder).
    static std::string genUUIDString();
    // The same, but when the keychain's file could not be read or was spoiled
    // (so the item may be lost, not never made) a known id that is not blank,
    // the one the user record holds, is kept instead of a new one, and put
    // back into the keychain.
    static std::string genUUIDString(const std::optional<std::string>& knownId);

    // Percent-escapes every byte but the unreserved ones (letters, digits,
    // "-._~") and those in kept.
    static std::string percentEscape(const std::string& text, std::string_view kept = "");
    // A whole URL made safe to send: its own delimiters and escapes stay.
    static std::string escapeURL(const std::string& url);
};

}  // namespace strido
