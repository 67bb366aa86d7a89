#pragma once
// The JSON model helper: copies a model's own properties into a dictionary
// by name. A model lists the properties its own class declares (not those of
// its bases) through ModelReflecting.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace strido {

// A property's value as the model holds it: nothing (an absent object), a
// flag, an integer, a float, a double, a text, or a JSON value (a dictionary,
// a list, or a value as a reply gave it).
using ModelValue = std::variant<std::monostate, bool, std::int64_t, float, double, std::string, nlohmann::json>;

struct ModelProperty {
    std::string name;
    ModelValue value;
};

class ModelReflecting {
public:
    virtual ~ModelReflecting() = default;
    // The properties the model's own class declares, in declaration order.
    virtual std::vector<ModelProperty> modelProperties() const = 0;
};

class ModelJSON {
public:
    // Each property's value under its name: a dictionary or a list is copied,
    // any other value becomes its description text. A property holding
    // nothing is left out (a dictionary holds no absent value); no model
    // gives none.
    static std::optional<nlohmann::json> dictionaryWithModel(const ModelReflecting* model);

    // The description text of a value: a text is itself, a flag "1" or "0",
    // an integer in decimal, a float with 7 and a double with 16 significant
    // digits ("4.1", "0.37"), JSON null "<null>", and a JSON number or text
    // as the same kinds above.
    static std::string descriptionOf(const ModelValue& value);
};

}  // namespace strido
