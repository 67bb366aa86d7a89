#pragma once
// Reading reply values the way the screens expect: numbers that may come as
// texts, texts that may come as numbers, and anything missing as empty.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace strido::net {

// A member of an object, or null when the value is not an object or lacks it.
const nlohmann::json& member(const nlohmann::json& object, const char* key);
// A number, or the leading number of a text ("12.5%" -> 12.5); 0 otherwise.
double doubleValue(const nlohmann::json& value);
float floatValue(const nlohmann::json& value);
// The whole part of doubleValue, clamped to the int range.
std::int32_t intValue(const nlohmann::json& value);
// A text as sent, a number written in decimal; absent for anything else.
std::optional<std::string> textValue(const nlohmann::json& value);
// Adds key = text to the parameters when the text is present.
void putText(nlohmann::json& parameters, const char* key, const std::optional<std::string>& text);

}  // namespace strido::net
