/*
 * Wallet money rules as plain functions: parsing a typed yuan amount into fen, formatting fen,
 * reading reply amounts, looking up a bill kind by type code, index or menu title, and picking a
 * row's look by trade type. It also groups typed bank-card digits, checks and masks identity
 * numbers, and reads a prize from a reply. Bill lookups use the fixed kKinds table; unknown inputs
 * fall back to its first entry or to the reward kind.
 */
#include "wallet/MoneyRules.h"

#include <cstdio>

#include "core/service/ReplyValues.h"
#include "core/util/StringUtils.h"
#include "core/util/TextUnits.h"
#include "wallet/MoneyTexts.h"

namespace strido::money {

namespace {

// At most 12 digits before the decimal point are accepted.
constexpr std::size_t kMaxIntegerDigits = 12;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const BillKind kKinds[kBillKindCount] = {
    {"0", kMenuAll, "all", "money", "账户金额：", "balance", "暂无交易流水记录^o^"},
    {"1", kMenuIn, "into", "into", "转入合计：", "rechargeAmt", "暂无转入流水记录^o^"},
    {"2", kMenuOut, "out", "out", "转出合计：", "withrawAmt", "暂无转出流水记录^o^"},
    {"3", kMenuEarnings, "bill_earnings", "bill_earnings", "收益合计：", "income", "暂无收益流水记录^o^"},
    {"4", kMenuReward, "bill_reward", "bill_reward_total", "奖励合计：", "rewardAmt", "暂无奖励流水记录^o^"},
};

}  // namespace

// Accepts only digits with an optional point followed by one or two digits. "12.5" passes, while
// "12.", ".5", "1,000", "12.345" and "" all give nullopt.
std::optional<Fen> parseTypedAmount(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i])) ++i;
    const std::size_t integerDigits = i;
    if (integerDigits == 0 || integerDigits > kMaxIntegerDigits) return std::nullopt;
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++fractionDigits;
        if (fractionDigits == 0 || fractionDigits > 2) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    // A plain decimal of at most two places: the reply reader gives its fen exactly.
    return net::yuanFen(nlohmann::json(text));
}

std::string amountText(Fen fen) { return StringUtils::convertAmt(fen); }

std::optional<Fen> replyFen(const nlohmann::json& value) { return net::yuanFen(value, net::Sign::any); }

std::optional<bool> replyAbove(const nlohmann::json& value, Fen limit) { return net::yuanAbove(value, limit); }

// Whole yuan drop the decimals: 500 fen gives "5", while 550 fen goes through amountText.
std::string shortYuan(Fen fen) {
    if (fen % 100 == 0) return std::to_string(fen / 100);
    return amountText(fen);
}

// A type code not in the table falls back to the first kind, "0".
const BillKind& billKind(const std::string& type) {
    for (const auto& k : kKinds)
        if (type == k.type) return k;
    return kKinds[0];
}

// An index outside 0 to kBillKindCount − 1 also falls back to the first kind.
const BillKind& billKindAt(int index) {
    if (index < 0 || index >= kBillKindCount) return kKinds[0];
    return kKinds[index];
}

// Only the first four titles are searched; any other title, the reward title included, maps to
// "4".
std::string billTypeForTitle(const std::string& title) {
    for (int i = 0; i < 4; ++i)
        if (title == kKinds[i].menuTitle) return kKinds[i].type;
    return "4";
}

// Types 1 to 3 have their own look; every other value, 4 or unknown, takes the reward look. Only
// the out type gets "-" and true.
BillRowLook billRowLook(int tradeType) {
    switch (tradeType) {
        case 1: return {"into", kMenuIn, "+", false};
        case 2: return {"out", kMenuOut, "-", true};
        case 3: return {"bill_earnings", kMenuEarnings, "+", false};
        default: return {"bill_reward", kMenuReward, "+", false};
    }
}

// Missing parts from formatterAmt default to "0" and "00". If type 2 with "12.30" splits into "12"
// and "30", the result is "-12." and "30".
std::pair<std::string, std::string> billAmountTexts(int tradeType, const std::string& tradeAmount) {
    auto parts = StringUtils::formatterAmt(tradeAmount);
    std::string integer = parts.empty() ? std::string("0") : parts[0];
    std::string decimals = parts.size() > 1 ? parts[1] : std::string("00");
    return {std::string(billRowLook(tradeType).sign) + integer + ".", decimals};
}

std::string digitsOnly(const std::string& text) {
    std::string out;
    for (char c : text)
        if (isDigit(c)) out += c;
    return out;
}

// Spaces are removed from the typed text, and anything other than digits and '\b' rejects the
// edit. The typed digits replace the clamped range, then all digits are regrouped in fours. Typing
// "9" at 9 in "1234 5678" gives "1234 5678 9". A '\b' passes the check but digitsOnly drops it, so
// the edit only deletes the range.
std::optional<std::string> editedCardText(const std::string& current, std::size_t location, std::size_t length,
                                          const std::string& replacement) {
    std::string typed;
    for (char c : replacement)
        if (c != ' ') typed += c;
    for (char c : typed)
        if (!isDigit(c) && c != '\b') return std::nullopt;
    // The field only ever holds digits and spaces, so its units are its bytes.
    if (location > current.size()) return std::nullopt;
    length = std::min(length, current.size() - location);
    std::string next = current.substr(0, location) + digitsOnly(typed) + current.substr(location + length);
    const std::string digits = digitsOnly(next);
    // An edit that would exceed kCardMaxDigits is rejected as a whole, and the field keeps its
    // text.
    if (digits.size() > static_cast<std::size_t>(kCardMaxDigits)) return std::nullopt;
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && i % 4 == 0) grouped += ' ';
        grouped += digits[i];
    }
    return grouped;
}

bool validLegalName(const std::string& name) { return StringUtils::verifyStringregx(name, kNamePattern); }

// Besides matching kIdNoPattern, the number must be exactly 15 or 18 UTF-16 units long.
bool validIdNumber(const std::string& idNo) {
    if (!StringUtils::verifyStringregx(idNo, kIdNoPattern)) return false;
    const auto units = textunits::utf16Length(idNo);
    return units == 15 || units == 18;
}

// Keeps the first 3 and last 4 characters and stars the rest; an 18-character number gets 11
// stars. Texts of 7 or fewer, or ones already holding '*', are returned unchanged.
std::string maskedIdNumber(const std::string& idNo) {
    if (idNo.size() <= 7 || idNo.find('*') != std::string::npos) return idNo;
    return idNo.substr(0, 3) + std::string(idNo.size() - 7, '*') + idNo.substr(idNo.size() - 4);
}

// A prize needs an object whose prizeType is a JSON integer other than -1, and whose prizeMoney
// reads as a positive fen amount.
std::optional<Fen> prizeOf(const nlohmann::json& content) {
    if (!content.is_object()) return std::nullopt;
    // The prize type is a code sent as a JSON whole number; -1 is none.
    auto type = content.find("prizeType");
    if (type == content.end() || !type->is_number_integer()) return std::nullopt;
    const auto code = net::codeValue(*type);
    if (!code || *code == -1) return std::nullopt;
    auto money = content.find("prizeMoney");
    if (money == content.end()) return std::nullopt;
    auto fen = replyFen(*money);
    if (!fen || *fen <= 0) return std::nullopt;
    return fen;
}

// Gives -1 whenever prizeOf finds no prize, so the type is reported only with a valid amount.
int prizeTypeOf(const nlohmann::json& content) {
    if (!prizeOf(content)) return -1;
    return net::codeValue(net::member(content, "prizeType")).value_or(-1);
}

}  // namespace strido::money
