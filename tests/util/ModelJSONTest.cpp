/*
 * Checks how ModelJSON::dictionaryWithModel turns a model's reflected property list into a JSON
 * object: arrays and objects are copied unchanged, every other value becomes its text description,
 * and a property holding std::monostate is left out. WalkModel lists one property of each kind,
 * TodayModel shows that a subclass yields only its own list, and descriptionOf is checked on
 * numbers alone.
 */
#include <gtest/gtest.h>

#include "core/util/ModelJSON.h"

using nlohmann::json;
using strido::ModelJSON;
using strido::ModelProperty;
using strido::ModelValue;

namespace {

// A model with one property of every kind.
class WalkModel : public strido::ModelReflecting {
public:
    std::vector<ModelProperty> modelProperties() const override {
        return {
            {"steps", std::int64_t{8000}},
            {"rate", 4.1f},
            {"income", 0.37},
            {"name", std::string("小明")},
            {"shared", true},
            {"photo", std::monostate{}},
            {"days", json::array({1, "2"})},
            {"extra", json{{"a", nullptr}}},
            {"code", json(7)},
            {"status", json("1")},
            {"amount", json(12.5)},
            {"nothing", json(nullptr)},
        };
    }
};

// A subclass lists only what it declares itself.
class TodayModel : public WalkModel {
public:
    // Overriding replaces the list, so the base class's properties do not appear in its
    // dictionary.
    std::vector<ModelProperty> modelProperties() const override { return {{"today", std::int64_t{-3}}}; }
};

}  // namespace

TEST(ModelJSONTest, CopiesListsAndDictionariesAndDescribesTheRest) {
    WalkModel walk;
    const json want = {
        {"steps", "8000"},  {"rate", "4.1"},      {"income", "0.37"},    {"name", "小明"},
        {"shared", "1"},    {"days", {1, "2"}},   {"extra", {{"a", nullptr}}},
        {"code", "7"},      {"status", "1"},      {"amount", "12.5"},    {"nothing", "<null>"},
    };
    // true is described as "1" and a JSON null as "<null>"; the JSON string "1" stays "1".
    EXPECT_EQ(ModelJSON::dictionaryWithModel(&walk), want);  // "photo" holds nothing and is left out

    TodayModel today;
    EXPECT_EQ(ModelJSON::dictionaryWithModel(&today), (json{{"today", "-3"}}));
    // A null model yields nullopt rather than an empty object.
    EXPECT_EQ(ModelJSON::dictionaryWithModel(nullptr), std::nullopt);
}

TEST(ModelJSONTest, DescriptionsOfNumbers) {
    // A float is described in its shortest form, 12.35 rather than its widened double value; a
    // double keeps 16 significant digits; false is "0".
    const std::vector<std::pair<ModelValue, std::string>> cases = {
        {12.35f, "12.35"}, {0.1f, "0.1"}, {1e20f, "1e+20"}, {0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"},
        {false, "0"},      {std::int64_t{-9000000000}, "-9000000000"},  {json(1.5), "1.5"},
    };
    for (const auto& [value, want] : cases) EXPECT_EQ(ModelJSON::descriptionOf(value), want) << want;
}
