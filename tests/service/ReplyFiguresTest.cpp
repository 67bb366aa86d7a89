// Amounts, counts and rates read from replies: exact, within range, and
// absent for anything that is not a figure.

#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/service/ReplyValues.h"

using namespace strido::net;
using nlohmann::json;

namespace {

// The JSON a reply body holds, parsed as the reply reader parses it.
json parsed(const char* text) { return json::parse(text); }

}  // namespace

// Each value is read twice by yuanFen: once with the default sign rule, which refuses negatives,
// and once with Sign::any. An absent result means the value is not an amount of fen in range.
TEST(ReplyFigures, MoneyInYuanIsExactFenOrAbsent) {
    struct Case {
        json value;
        std::optional<Fen> nonNegative;  // a balance, limit, income, total
        std::optional<Fen> signedFen;    // a signed figure
    };
    // Rounding is decided on the decimal digits as written, half away from zero: "12.345" gives
    // 1235, "-12.345" gives -1235 and "12.344" gives 1234. The largest amount is
    // "999999999999.99". "999999999999.995" would round one fen past it and is refused rather than
    // clamped. A JSON double is read through its shortest text, so 1.005 yields 101 even though
    // its binary value lies just below 1.005.
    const Case cases[] = {
        {0, 0, 0},
        {"0", 0, 0},
        {"0.00", 0, 0},
        {"12.34", 1234, 1234},
        {"12.345", 1235, 1235},  // half away from zero below the fen
        {"12.344", 1234, 1234},
        {"-12.345", {}, -1235},
        {" 7.10 ", 710, 710},  // blanks around the figure
        {"\t8\n", 800, 800},
        {"+5", 500, 500},
        {".5", 50, 50},
        {"12.", 1200, 1200},
        {"007", 700, 700},
        {parsed("12.5"), 1250, 1250},
        {parsed("1.005"), 101, 101},  // the double's shortest text, not its binary value
        {parsed("16777217.01"), 1677721701, 1677721701},
        {"999999999999.99", kMaxFen, kMaxFen},  // the largest sum
        {"999999999999.994", kMaxFen, kMaxFen},
        {"999999999999.995", {}, {}},  // rounds just over
        {"1000000000000", {}, {}},
        {"-999999999999.99", {}, -kMaxFen},
        {"-1000000000000", {}, {}},
        {"-0", 0, 0},  // negative zero is zero
        {"-0.00", 0, 0},
        {parsed("-0.0"), 0, 0},
        {"-0.001", {}, 0},  // below zero, though it rounds to it
        {"-5", {}, -500},
        {-50001, {}, -5000100},
        {"1.5e3", 150000, 150000},  // exponent forms
        {"15E-1", 150, 150},
        {parsed("1e3"), 100000, 100000},
        {parsed("1.5e-7"), 0, 0},
        {"1e309", {}, {}},
        {parsed("1e308"), {}, {}},
        {"1e", {}, {}},
        {"e5", {}, {}},
        {"123456789012345678901234567890", {}, {}},  // thirty digits
        {parsed("123456789012345678901234567890"), {}, {}},  // a double in JSON
        {parsed("18446744073709551615"), {}, {}},  // JSON unsigned
        {parsed("9223372036854775807"), {}, {}},
        {parsed("-9223372036854775808"), {}, {}},
        {json(std::numeric_limits<std::uint64_t>::max()), {}, {}},
        {json(std::numeric_limits<double>::infinity()), {}, {}},
        {json(std::numeric_limits<double>::quiet_NaN()), {}, {}},
        {"NaN", {}, {}},
        {"nan", {}, {}},
        {"inf", {}, {}},
        {"-Infinity", {}, {}},
        {"0x10", {}, {}},
        {"1 000", {}, {}},
        {"1,000", {}, {}},
        {"12abc", {}, {}},
        {"1.2.3", {}, {}},
        {".", {}, {}},
        {"-", {}, {}},
        {"", {}, {}},
        {"   ", {}, {}},
        {"１２", {}, {}},  // full-width digits
        {nullptr, {}, {}},
        {true, {}, {}},
        {json::object(), {}, {}},
        {json::array({1}), {}, {}},
        {std::string(100, '1'), {}, {}},
    };
    // "-0.001" shows that the sign check applies before rounding: it is refused as non-negative,
    // yet gives 0 with Sign::any.
    for (const auto& c : cases) {
        EXPECT_EQ(yuanFen(c.value), c.nonNegative) << c.value.dump();
        EXPECT_EQ(yuanFen(c.value, Sign::any), c.signedFen) << c.value.dump();
    }
    // A narrower range for sums kept as floats.
    EXPECT_EQ(yuanFen("100000.00", Sign::nonNegative, kMaxFloatFen), kMaxFloatFen);
    EXPECT_EQ(yuanFen("100000.01", Sign::nonNegative, kMaxFloatFen), std::nullopt);
}

// fenAmount reads a value already in fen, so "0.5" rounds to 1, and negatives or anything past
// kMaxFen are absent. fenText builds yuan text from the integer itself, so values beyond a
// double's exact integers, and the minimum Fen, still print exactly.
TEST(ReplyFigures, MoneyInFenAndItsText) {
    EXPECT_EQ(fenAmount(500), 500);
    EXPECT_EQ(fenAmount("500"), 500);
    EXPECT_EQ(fenAmount("0.5"), 1);
    EXPECT_EQ(fenAmount(kMaxFen), kMaxFen);
    EXPECT_EQ(fenAmount(kMaxFen + 1), std::nullopt);
    EXPECT_EQ(fenAmount(-1), std::nullopt);
    EXPECT_EQ(fenAmount("NaN"), std::nullopt);

    EXPECT_EQ(fenText(0), "0.00");
    EXPECT_EQ(fenText(5), "0.05");
    EXPECT_EQ(fenText(-5), "-0.05");
    EXPECT_EQ(fenText(12345), "123.45");
    EXPECT_EQ(fenText(kMaxFen), "999999999999.99");
    EXPECT_EQ(fenText(9'007'199'254'740'993), "90071992547409.93");  // beyond a double's whole numbers
    EXPECT_EQ(fenText(std::numeric_limits<Fen>::min()), "-92233720368547758.08");

    struct Case {
        json value;
        std::optional<std::string> text;
    };
    // yuanText keeps a plain decimal string as sent once blanks are trimmed. Numbers, exponent
    // forms, leading zeros, signs and text with over two decimals are rewritten with two decimals.
    // Negatives are absent unless Sign::any is passed.
    const Case texts[] = {
        {"1234567.5", "1234567.5"},  // a plain decimal stays as sent
        {"12", "12"},
        {" 12.30 ", "12.30"},
        {parsed("12.5"), "12.50"},  // a number has no text as sent
        {1500, "1500.00"},
        {"1.5e3", "1500.00"},
        {"12.345", "12.35"},
        {"007", "7.00"},
        {".5", "0.50"},
        {"-0", "0.00"},
        {"+5", "5.00"},
        {"-5", std::nullopt},
        {"1e309", std::nullopt},
        {"NaN", std::nullopt},
        {"123456789012345678901234567890", std::nullopt},
    };
    for (const auto& c : texts) EXPECT_EQ(yuanText(c.value), c.text) << c.value.dump();
    EXPECT_EQ(yuanText("-5", Sign::any), "-5.00");
}

// The comparison uses the exact decimal, not the rounded fen. "1.001" counts as above 100 even
// though it rounds to 100, and "0.996" does not. A negative amount is never above the limit, and a
// non-figure gives nullopt.
TEST(ReplyFigures, AmountAboveALimitIsExact) {
    EXPECT_EQ(yuanAbove("1.00", 100), false);
    EXPECT_EQ(yuanAbove("1.001", 100), true);
    EXPECT_EQ(yuanAbove("0.996", 100), false);
    EXPECT_EQ(yuanAbove(-3, 100), false);
    EXPECT_EQ(yuanAbove("-0.001", 0), false);
    EXPECT_EQ(yuanAbove("1e309", 100), std::nullopt);
    EXPECT_EQ(yuanAbove("NaN", 100), std::nullopt);
    EXPECT_EQ(yuanAbove(nullptr, 100), std::nullopt);
}

// Counts accept integers, decimals with a zero fraction and exponent forms, from 0 to kMaxCount by
// default. Fractions, negatives and non-figures are absent. Explicit bounds allow -3 within -10 to
// 10, and countText gives the canonical text, so "0012" becomes "12".
TEST(ReplyFigures, CountsAreWholeNumbersInRange) {
    struct Case {
        json value;
        std::optional<std::int64_t> count;
    };
    const Case cases[] = {
        {0, 0},
        {"0", 0},
        {12, 12},
        {"12", 12},
        {" 12 ", 12},
        {parsed("12.0"), 12},
        {"12.00", 12},
        {"1.2e1", 12},
        {"-0", 0},
        {kMaxCount, kMaxCount},
        {kMaxCount + 1, std::nullopt},
        {"12.5", std::nullopt},
        {-1, std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {"1e309", std::nullopt},
        {json(std::numeric_limits<double>::infinity()), std::nullopt},
        {"123456789012345678901234567890", std::nullopt},
        {parsed("18446744073709551615"), std::nullopt},
        {"0x1F", std::nullopt},
        {"1 2", std::nullopt},
        {nullptr, std::nullopt},
        {false, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(countValue(c.value), c.count) << c.value.dump();
    EXPECT_EQ(countValue(-3, -10, 10), -3);
    EXPECT_EQ(countText("0012"), "12");
    EXPECT_EQ(countText("NaN"), std::nullopt);
}

// figureText takes an explicit range, here from 0 to kMaxRate, and returns normalised text:
// "1.25e1" becomes "12.5" and blanks are trimmed. "1000" lies in range while "1000.01" does not.
// rateText keeps "7.20" as sent, and figureValue turns "-0" into 0.
TEST(ReplyFigures, RatesAreFiniteAndInRange) {
    struct Case {
        json value;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"4", "4"},
        {"5.125", "5.125"},
        {parsed("6.5"), "6.5"},
        {"1.25e1", "12.5"},
        {" 7 ", "7"},
        {"0", "0"},
        {"1000", "1000"},
        {"1000.01", std::nullopt},
        {"-1", std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {"1e309", std::nullopt},
        {parsed("1e308"), std::nullopt},
        {"12%", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(figureText(c.value, 0, kMaxRate), c.text) << c.value.dump();
    EXPECT_EQ(rateText("7.20"), "7.20");
    EXPECT_EQ(rateValue("4.5"), 4.5);
    EXPECT_EQ(figureValue("4.5", 0, kMaxRate), 4.5);
    EXPECT_EQ(figureValue("-0", 0, kMaxRate), 0.0);
    EXPECT_EQ(figureValue("-2", -5, 5), -2.0);
}

// A rate is shown to at most four decimals, rounded exactly from the digits
// sent, however long its text: it never runs across the screen.
TEST(ReplyFigures, RatesAreShownToFourDecimals) {
    // tiny is "0." followed by sixty zeros and a 1, and it rounds to "0" at four decimals. Three
    // more zeros make the text too long to read as a figure, so it is absent.
    const std::string tiny = "0." + std::string(60, '0') + "1";
    // Text with more than four decimals is rounded half up at the fifth decimal, carrying into
    // whole units ("9.99995" gives "10"), and trailing zeros are then dropped. Shorter text such
    // as "7.20" stays as sent.
    const std::pair<json, std::optional<std::string>> cases[] = {
        {tiny, "0"},
        {"5.12345", "5.1235"},
        {"5.12344999", "5.1234"},
        {"0.00005", "0.0001"},
        {"9.99995", "10"},
        {"999.99995", "1000"},
        {"7.2000000", "7.2"},
        {"1.23456e1", "12.3456"},
        {"-0.000001", std::nullopt},  // below 0, however little
        {parsed("0.1234567"), "0.1235"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(rateText(value), text) << value.dump();
    EXPECT_EQ(rateText("0." + std::string(63, '0') + "1"), std::nullopt);  // longer than any figure
}

// Accepts numbers and numeric text from 0 to kMaxSeconds. One more than that, negatives, 1e29,
// trailing junk, null and booleans are all absent.
TEST(ReplyFigures, SecondsAreFiniteAndNotNegative) {
    const std::pair<json, std::optional<double>> cases[] = {
        {600, 600.0},
        {"600", 600.0},
        {"1.5", 1.5},
        {"0", 0.0},
        {kMaxSeconds, kMaxSeconds},
        {kMaxSeconds + 1, std::nullopt},
        {"-5", std::nullopt},
        {-5, std::nullopt},
        {"12abc", std::nullopt},
        {"123456789012345678901234567890", std::nullopt},
        {parsed("1e29"), std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {nullptr, std::nullopt},
        {true, std::nullopt},
    };
    for (const auto& [value, seconds] : cases) EXPECT_EQ(secondsValue(value), seconds) << value.dump();
}
