// The password rules, masks, substrings and the other text additions.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/NSStringWrapper.h"

using namespace strido;

namespace {

using Wrapper::Text;

// The answer is 0 when the password passes the rule. It is 1 when the length after trimming is
// outside 8 to 16: "abc1234" has 7 characters and the 17-character case fails, while the
// 16-character one passes. It is 2 when the text lacks either letters or digits, or holds a space,
// a symbol or a non-ASCII character. It is 3 for six or more consecutive ascending, descending or
// equal characters, as in "123456", "654321", "aaaaaa" or "abcdefg". "abc12345" passes because its
// longest run, "12345", has only five characters.
TEST(Wrapper, LoginPasswordRule) {
    const std::pair<Text, int> cases[] = {
        {"abc12345", 0}, {"  abc12345\n", 0}, {"a1b2c3d4e5f6g7h8", 0}, {"12345ab6", 0},
        {"abc1234", 1}, {"a1b2c3d4e5f6g7h8i", 1}, {"", 1}, {std::nullopt, 1},
        {"abcdefgh", 2}, {"12345678", 2}, {"abc 12345", 2}, {"abc1234!", 2}, {"密码abc12345", 2},
        {"ab123456", 3}, {"ab654321", 3}, {"x1aaaaaa", 3}, {"1abcdefg", 3}, {"abc123456789", 3},
        {"ab12345c", 0},
    };
    for (const auto& [pwd, answer] : cases) EXPECT_EQ(Wrapper::checkLoginPWD(pwd), answer) << pwd.value_or("(absent)");
}

// The text must be exactly six digits after trimming. All-equal digits and the straight runs
// "123456" and "654321" are refused, but "112233" shows that repeated pairs are allowed.
TEST(Wrapper, PayPasswordRule) {
    const std::pair<Text, bool> cases[] = {
        {"135790", true}, {" 802413 ", true}, {"112233", true},
        {"111111", false}, {"123456", false}, {"654321", false}, {"12345", false}, {"1357902", false},
        {std::nullopt, false},
    };
    for (const auto& [pwd, ok] : cases) EXPECT_EQ(Wrapper::checkPayForPWD(pwd), ok) << pwd.value_or("(absent)");
}

// The first check needs a letter and a digit together. The second fails "zzfedcba" because of the
// six-letter descending run "fedcba", yet passes "12345a", whose run has only five characters.
TEST(Wrapper, PartsOfTheLoginRule) {
    EXPECT_FALSE(Wrapper::isNumberAndCharCompelted(""));
    EXPECT_TRUE(Wrapper::isNumberAndCharCompelted("a1"));
    EXPECT_TRUE(Wrapper::isComplexCompelted("12345a"));
    EXPECT_FALSE(Wrapper::isComplexCompelted("zzfedcba"));
}

// The result is the first three characters, then four asterisks, then whatever remains from the
// eighth character on. Shorter input takes only what exists: "13" gives "13****". An empty text
// gives "****", but an absent one gives "".
TEST(Wrapper, MasksMobileNumbersWithoutReadingPastTheEnd) {
    const std::pair<Text, std::string> cases[] = {
        {"13812345678", "138****5678"}, {"1381234", "138****"}, {"13", "13****"}, {"", "****"},
        {std::nullopt, ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Wrapper::handlePhoneNumber(in), out) << in.value_or("(absent)");
}

// Indices count UTF-16 units. In "步数𝄞x", 步 is 0, 数 is 1 and 𝄞 fills 2 and 3 as a surrogate pair,
// so the range 1 to 4, end excluded, gives "数𝄞". The range is clamped to the text: a negative
// start becomes 0 and an end past the text stops at its end. Reversed or empty ranges give "", and
// so does a text of spaces only.
TEST(Wrapper, SubstringsCountUtf16UnitsAndStayInsideTheText) {
    struct Case { Text text; long from, to; std::string out; };
    const Case cases[] = {
        {"13812345678", 3, 7, "1234"}, {"13812345678", 4, 4, ""}, {"13812345678", 5, 2, ""},
        {"13812345678", 7, 40, "5678"}, {"13812345678", 20, 40, ""}, {"13812345678", -2, 3, "138"},
        {"步数𝄞x", 1, 4, "数𝄞"}, {"  ", 0, 1, ""}, {std::nullopt, 0, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wrapper::substringFromIndextoIndex(c.text, c.from, c.to), c.out) << c.from << ".." << c.to;
}

TEST(Wrapper, EverydayTextAdditions) {
    // Trimming removes ASCII whitespace and the ideographic space U+3000 from both ends, but keeps
    // the space inside.
    EXPECT_EQ(Wrapper::trim(" \t\n 步 数\u3000\r\n"), "步 数");
    EXPECT_EQ(Wrapper::trim(std::nullopt), "");
    EXPECT_EQ(Wrapper::replaceAllwith("a-b--c", "-", "+"), "a+b++c");
    // An empty search text leaves the input unchanged.
    EXPECT_EQ(Wrapper::replaceAllwith("abc", "", "x"), "abc");
    // Empty fields are kept, including the one after a trailing comma. "" splits into one empty
    // field, while an absent text gives no fields.
    EXPECT_EQ(Wrapper::split("a,,b,", ","), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(Wrapper::split("", ","), (std::vector<std::string>{""}));
    EXPECT_TRUE(Wrapper::split(std::nullopt, ",").empty());
    // Case mapping is full Unicode, so "ß" upper-cases to the two letters "SS".
    EXPECT_EQ(Wrapper::toUpperCase("straße ä"), "STRASSE Ä");
    EXPECT_EQ(Wrapper::toLowerCase("ÄBC"), "äbc");
    EXPECT_TRUE(Wrapper::equals("x", "x"));
    // Two absent texts are not equal.
    EXPECT_FALSE(Wrapper::equals(std::nullopt, std::nullopt));
}

// Unlike StringUtils::isNullOrEmpty, an absent Text answers false here, while a json null still
// answers true. isEmpty counts only a zero-length text, so " " is not empty. isNullOrEmpty also
// takes spaces and tabs, but not a newline.
TEST(Wrapper, NullTestsAnswerNoForAnAbsentText) {
    EXPECT_FALSE(Wrapper::isNullOrEmpty(Text()));
    EXPECT_FALSE(Wrapper::isEmpty(Text()));
    EXPECT_TRUE(Wrapper::isNullOrEmpty(" \t"));
    EXPECT_FALSE(Wrapper::isNullOrEmpty("\n"));
    EXPECT_TRUE(Wrapper::isNullOrEmpty(nlohmann::json(nullptr)));
    EXPECT_TRUE(Wrapper::isEmpty(Text("")));
    EXPECT_FALSE(Wrapper::isEmpty(Text(" ")));
    EXPECT_TRUE(Wrapper::isNULL(nlohmann::json(nullptr)));
    EXPECT_FALSE(Wrapper::isNULL(nlohmann::json("")));
}

}  // namespace
