#pragma once
// The money account's rules, free of screens: amounts in integer fen from the
// reply to the screen and back, the bill kinds and rows, the card-number
// grouping, the identity checks and the prize of a reply.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace strido::money {

using Fen = std::int64_t;

// A typed amount: a plain decimal number with at most two decimals ("12",
// "12.5", "12.50", "0.01"); anything else (blank, ".", "1.001", "1e3", "-1",
// "12.", letters, more than 12 integer digits) is no amount.
std::optional<Fen> parseTypedAmount(const std::string& text);
// The text sent for an amount: yuan with two decimals ("12.50").
std::string amountText(Fen fen);
// A signed figure of the service in yuan, in fen (net::yuanFen with any
// sign): rounded half away from zero at the fen; nothing when absent,
// unreadable or beyond twelve integer digits. Sums that cannot be negative
// are read with net::yuanFen itself.
std::optional<Fen> replyFen(const nlohmann::json& value);
// An amount text of the service compared exactly with a limit in fen:
// true when it is above it ("1.001" is above 100 fen); nothing when it is no
// figure (net::yuanAbove).
std::optional<bool> replyAbove(const nlohmann::json& value, Fen limit);
// Yuan for a notice: "5" for a whole amount, "5.50" otherwise.
std::string shortYuan(Fen fen);

// ---- bill kinds -------------------------------------------------------------------
struct BillKind {
    const char* type;        // the kind as it travels: "0".."4"
    const char* menuTitle;   // "全部" ...
    const char* menuIcon;
    const char* footerIcon;
    const char* footerCaption;
    const char* totalKey;    // the key of getHistoryIncome's payload
    const char* emptyText;
};
// The kind's row; anything other than "1".."4" is "0".
const BillKind& billKind(const std::string& type);
const BillKind& billKindAt(int index);  // 0..4, in the menu's order
inline constexpr int kBillKindCount = 5;
// The kind a menu title chooses: "0" for "全部", ..., "4" for any other title.
std::string billTypeForTitle(const std::string& title);

// How a bill row shows its action.
struct BillRowLook {
    const char* icon;
    const char* title;
    const char* sign;  // "+" or "-"
    bool out;          // drawn in the transfer-out colours
};
BillRowLook billRowLook(int tradeType);
// The row's amount label and decimal label texts: {"+1 234 567.", "5"}.
std::pair<std::string, std::string> billAmountTexts(int tradeType, const std::string& tradeAmount);

// ---- the card number ------------------------------------------------------------------
inline constexpr int kCardMaxDigits = 19;
// What the card field holds after an edit of range [location, location+length)
// (UTF-16 units of the current text) by the replacement, or nothing when the
// edit is refused: only digits (spaces dropped) may be typed or pasted; the
// digits are regrouped in fours and kept only while they are at most 19.
std::optional<std::string> editedCardText(const std::string& current, std::size_t location, std::size_t length,
                                          const std::string& replacement);
std::string digitsOnly(const std::string& text);

// ---- identity ---------------------------------------------------------------------------
bool validLegalName(const std::string& name);
bool validIdNumber(const std::string& idNo);
// "110***********002X": the first three and last four characters shown.
std::string maskedIdNumber(const std::string& idNo);

// ---- a reply's prize ------------------------------------------------------------------------
// The prize a recharge or binding reply grants: only a present, integer
// prizeType other than -1 with a positive prizeMoney is one; its amount in fen.
std::optional<Fen> prizeOf(const nlohmann::json& content);
// The prize type as kept on the screen: -1 when there is none.
int prizeTypeOf(const nlohmann::json& content);

}  // namespace strido::money
