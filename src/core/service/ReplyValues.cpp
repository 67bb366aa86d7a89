#include "core/service/ReplyValues.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace strido::net {

const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    static const nlohmann::json null;
    if (!object.is_object()) return null;
    auto it = object.find(key);
    return it == object.end() ? null : *it;
}

double doubleValue(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (!value.is_string()) return 0;
    const auto& text = value.get_ref<const std::string&>();
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + text.size();
    if (*begin == '+') ++begin;
    double v = 0;
    auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || !std::isfinite(v)) return 0;
    return v;
}

float floatValue(const nlohmann::json& value) {
    double v = doubleValue(value);
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(v > kMax ? kMax : v < -kMax ? -kMax : v);
}

std::int32_t intValue(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            auto u = value.get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                       ? std::numeric_limits<std::int32_t>::max()
                       : static_cast<std::int32_t>(u);
        }
        auto v = value.get<std::int64_t>();
        if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
        if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(v);
    }
    double v = std::trunc(doubleValue(value));
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::optional<std::string> textValue(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

void putText(nlohmann::json& parameters, const char* key, const std::optional<std::string>& text) {
    if (text) parameters[key] = *text;
}

}  // namespace strido::net
