/*
 * Turns a model's reflected properties into a JSON object. dictionaryWithModel walks
 * modelProperties and copies objects and arrays as they are. Every other value becomes text
 * through descriptionOf, which formats JSON scalars through describeJSON the same way as native
 * ones.
 */
#include "core/util/ModelJSON.h"

#include <cstdio>

namespace strido {

using nlohmann::json;

namespace {

std::string formatted(const char* format, double v) {
    char buf[64];
    // 64 bytes hold any double written with 16 significant digits, exponent included.
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string describeJSON(const json& v) {
    switch (v.type()) {
        case json::value_t::string: return v.get<std::string>();
        case json::value_t::boolean: return v.get<bool>() ? "1" : "0";
        case json::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
        case json::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
        case json::value_t::number_float: return formatted("%0.16g", v.get<double>());
        case json::value_t::null: return "<null>";
        // Objects, arrays and any other kind are written as compact JSON.
        default: return v.dump();
    }
}

}  // namespace

std::string ModelJSON::descriptionOf(const ModelValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return "";
            else if constexpr (std::is_same_v<T, bool>) return v ? "1" : "0";
            else if constexpr (std::is_same_v<T, std::int64_t>) return std::to_string(v);
            else if constexpr (std::is_same_v<T, float>) return formatted("%0.7g", static_cast<double>(v));
            else if constexpr (std::is_same_v<T, double>) return formatted("%0.16g", v);
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else return describeJSON(v);
        },
        value);
}

std::optional<json> ModelJSON::dictionaryWithModel(const ModelReflecting* model) {
    if (!model) return std::nullopt;
    json dictionary = json::object();
    for (const auto& property : model->modelProperties()) {
        const ModelValue& value = property.value;
        // Absent values are skipped here, so the empty text descriptionOf gives them never reaches
        // the dictionary.
        if (std::holds_alternative<std::monostate>(value)) continue;
        // A JSON number or string falls to the else branch and is stored as text: JSON 5 becomes
        // "5", JSON true becomes "1".
        if (const auto* j = std::get_if<json>(&value); j && (j->is_object() || j->is_array()))
            dictionary[property.name] = *j;
        else
            dictionary[property.name] = descriptionOf(value);
    }
    return dictionary;
}

}  // namespace strido
