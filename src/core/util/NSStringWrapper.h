#pragma once
// Additions to every text value. A text the caller does not have (nullopt)
// answers false, 0 or an empty result, except where noted; code that must
// treat an absent text as empty uses StringUtils::isNullOrEmpty.
// Lengths and indexes count UTF-16 code units, as the phone does.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace strido::Wrapper {

using Text = std::optional<std::string>;

// true for JSON null, "" or spaces and tabs only (newlines count as content);
// false for an absent text.
bool isNullOrEmpty(const Text& text);
bool isNullOrEmpty(const std::string& text);
bool isNullOrEmpty(const char* text);
bool isNullOrEmpty(const nlohmann::json& value);
// true when the length is 0.
bool isEmpty(const Text& text);
// true when the value is JSON null.
bool isNULL(const nlohmann::json& value);

// Without leading and trailing whitespace and newlines.
std::string trim(const Text& text);
// Every occurrence of target replaced; an empty target changes nothing.
std::string replaceAllwith(const Text& text, std::string_view target, std::string_view replacement);
// The pieces between separators, empty pieces kept; an absent text has none.
std::vector<std::string> split(const Text& text, std::string_view separator);
std::string toLowerCase(const Text& text);
std::string toUpperCase(const Text& text);
bool equals(const Text& text, const Text& other);
// Units [from, to), clamped to the text; "" for a blank text or to <= from.
std::string substringFromIndextoIndex(const Text& text, long from, long to);
// "138****5678": the first three units, "****", then everything from unit 7
// on. A shorter text keeps what it has of its first three units.
std::string handlePhoneNumber(const Text& text);

// Pay-password rule on the trimmed text: six units that are not all equal,
// not rising by one and not falling by one.
bool checkPayForPWD(const Text& text);
// Login-password rule on the trimmed text: 0 acceptable, 1 length outside
// 8..16, 2 not letters and digits of both kinds, 3 holds a run of six.
// An absent text is judged as an empty one (1).
int checkLoginPWD(const Text& text);
// Every byte an ASCII letter or digit, and both kinds present.
bool isNumberAndCharCompelted(std::string_view bytes);
// No run of six or more bytes that are equal, or rise by one, or fall by one.
bool isComplexCompelted(std::string_view bytes);

}  // namespace strido::Wrapper
