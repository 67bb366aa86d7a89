#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/controls/TextRange.h"

namespace {

using ui::TextRange;

struct ReplaceCase {
    const char* text;
    TextRange range;
    const char* replacement;
    const char* expected;  // nullptr: refused
};

class TextRangeReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(TextRangeReplace, ReplacesUtf16Units) {
    const auto& c = GetParam();
    auto out = ui::text16::replace(c.text, c.range, c.replacement);
    if (c.expected) {
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(*out, c.expected);
    } else {
        EXPECT_FALSE(out.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextRangeReplace,
    ::testing::Values(
        ReplaceCase{"abc", {3, 0}, "d", "abcd"},
        ReplaceCase{"中文", {1, 1}, "国", "中国"},
        ReplaceCase{"a😀b", {1, 2}, "", "ab"},          // the emoji is two units
        ReplaceCase{"a😀b", {3, 1}, "c", "a😀c"},
        ReplaceCase{"a😀b", {2, 1}, "", nullptr},       // cuts the surrogate pair
        ReplaceCase{"abc", {2, 5}, "", nullptr},        // past the end
        ReplaceCase{"", {0, 0}, "步数", "步数"}));

TEST(TextRange, LengthAndComposedCharacters) {
    struct Case { const char* text; std::size_t length; TextRange last; const char* prefix4; };
    const Case cases[] = {
        {"", 0, {0, 0}, ""},
        {"abcdef", 6, {5, 1}, "abcd"},
        {"手机号码", 4, {3, 1}, "手机号码"},
        {"ab😀😀", 6, {4, 2}, "ab😀"},
        {"a👍🏽", 5, {1, 4}, "a"},           // skin tone modifier stays with its emoji
        {"🇨🇳x", 5, {4, 1}, "🇨🇳"},           // a flag is one character of four units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui::text16::length(c.text), c.length);
        EXPECT_EQ(ui::text16::lastComposedCharacter(c.text), c.last);
        EXPECT_EQ(ui::text16::prefix(c.text, 4), c.prefix4);
        // The editing form reads only the end of the text and finds the same character.
        std::string text = c.text;
        std::size_t start = ui::text16::lastCharacterStart(text);
        EXPECT_EQ(ui::text16::byteOffset(text, c.last.location, c.length), start);
    }
    EXPECT_EQ(ui::text16::lastCharacterStart("ab👨‍👩‍👧"), 2u);  // a family is one character
}

TEST(TextRange, ByteOffsetsWalkFromTheNearerEnd) {
    const std::string text = "a😀中b😀";  // units: a 0, 😀 1-2, 中 3, b 4, 😀 5-6; 7 in all
    struct Case { std::size_t units; std::optional<std::size_t> bytes; };
    const Case cases[] = {{0, 0}, {1, 1}, {2, std::nullopt}, {3, 5}, {4, 8}, {5, 9},
                          {6, std::nullopt}, {7, 13}, {8, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ui::text16::byteOffset(text, c.units, 7), c.bytes) << c.units;
}

}  // namespace
