#pragma once
// Reading reply values the way the screens expect: numbers that may come as
// texts, texts that may come as numbers, and anything missing as empty.
//
// Every number of the service - sums of money, counts, codes, rates, shares,
// seconds - goes through the readers below, by its kind, and nowhere else. A figure is a JSON number or a text holding a plain decimal number:
// blanks around it, an optional sign, digits with at most one point (a digit
// on at least one side), and an optional decimal exponent ("1.5e3"). It is
// read exactly, never through a double. Anything else - "NaN", "inf", hex,
// "1 000", "12abc", an empty text, null, true, an object - and any value out
// of the reader's range ("1e309", thirty digits, a negative balance) is no
// figure: the reader answers absent, and the screen does what it does for a
// missing value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace strido::net {

// A member of an object, or null when the value is not an object or lacks it.
const nlohmann::json& member(const nlohmann::json& object, const char* key);
// A text as sent, a number written in decimal; absent for anything else.
std::optional<std::string> textValue(const nlohmann::json& value);
// Adds key = text to the parameters when the text is present.
void putText(nlohmann::json& parameters, const char* key, const std::optional<std::string>& text);

// ---- money -------------------------------------------------------------------------------
using Fen = std::int64_t;
// The largest sum the app shows or sends: 999 999 999 999.99 yuan (twelve
// integer digits). Sums kept in the user record as floats (today's income,
// trial money) stay within kMaxFloatFen, where a float still holds every fen.
inline constexpr Fen kMaxFen = 99'999'999'999'999;
inline constexpr Fen kMaxFloatFen = 10'000'000;  // 100 000.00 yuan

// Balances, limits, available amounts, incomes, rewards and totals cannot be
// negative: a negative one reads as absent. Only a signed figure (a bill's
// change, an amount compared with a limit) may be.
enum class Sign { nonNegative, any };

// A sum sent in yuan, in whole fen, rounded half away from zero below the fen
// ("12.345" -> 1235). Absent unless it is a figure within [-max, max] (within
// [0, max] for a non-negative sum); -0 reads as 0.
std::optional<Fen> yuanFen(const nlohmann::json& value, Sign sign = Sign::nonNegative, Fen max = kMaxFen);
// The same for a sum sent in fen (100 is one yuan).
std::optional<Fen> fenAmount(const nlohmann::json& value, Sign sign = Sign::nonNegative, Fen max = kMaxFen);
// A yuan sum as a screen shows it: a text as sent (trimmed) when it holds a
// plain decimal with at most two decimals ("1234567.5", "12"), else the fen
// of yuanFen in two decimals (1500 -> "1500.00", "1.5e3" -> "1500.00",
// "12.345" -> "12.35"); absent when yuanFen is.
std::optional<std::string> yuanText(const nlohmann::json& value, Sign sign = Sign::nonNegative, Fen max = kMaxFen);
// A non-negative yuan sum for a float field of the user record, which holds
// every fen up to kMaxFloatFen ("%.2f" of it gives the fen back); 0 when
// yuanFen within kMaxFloatFen is absent.
float floatYuan(const nlohmann::json& value);
// Fen as yuan with two decimals ("%.2f"), exact for every fen: -5 -> "-0.05".
std::string fenText(Fen fen);
// Whether a signed yuan figure lies above limit fen, exactly: "1.001" is above
// 100, "0.996" is not. Absent when the value is no figure within kMaxFen.
std::optional<bool> yuanAbove(const nlohmann::json& value, Fen limit);

// ---- counts and rates ---------------------------------------------------------------------
// Steps, ranks, days, pages, times: whole numbers well inside 32 bits.
inline constexpr std::int64_t kMaxCount = 2'000'000'000;
// A whole number within [min, max] ("12", 12, 12.0, "1.2e1"); a fraction
// ("12.5") or anything that is no figure is absent.
std::optional<std::int64_t> countValue(const nlohmann::json& value, std::int64_t min = 0,
                                       std::int64_t max = kMaxCount);
// A count as a screen shows it: its decimal text ("0012" -> "12").
std::optional<std::string> countText(const nlohmann::json& value, std::int64_t min = 0,
                                     std::int64_t max = kMaxCount);

// Codes, flags, states and numbers naming something (a bank, a question):
// whole numbers within the int range, negative ones too ("-1" for none).
std::optional<std::int32_t> codeValue(const nlohmann::json& value);

// Figures with decimals: rates in percent a year (an expected yield, an
// annual rate) within [0, kMaxRate], shares of a whole in percent, seconds.
inline constexpr double kMaxRate = 1000;
// A screen shows a figure to at most this many decimals.
inline constexpr std::size_t kShownDecimals = 4;
// A figure within [min, max] as a number.
std::optional<double> figureValue(const nlohmann::json& value, double min, double max);
// A figure as a screen shows it: the text as sent (trimmed) when it is a
// plain decimal with at most kShownDecimals decimals ("7.20", "3.5"), else
// its exact decimal rounded half away from zero to kShownDecimals decimals,
// without trailing zeros ("1.25e1" -> "12.5", "0.00005" -> "0.0001",
// "0.000001" -> "0"); absent when figureValue is.
std::optional<std::string> figureText(const nlohmann::json& value, double min, double max);
// A rate within [0, kMaxRate]: figureValue and figureText of it.
std::optional<double> rateValue(const nlohmann::json& value);
std::optional<std::string> rateText(const nlohmann::json& value);

// A length of time in seconds, fractions allowed, within [0, kMaxSeconds]
// (about 194 days, within which a float holds every whole second); a
// negative or longer one is absent.
inline constexpr double kMaxSeconds = 16'777'216;
std::optional<double> secondsValue(const nlohmann::json& value);

}  // namespace strido::net
