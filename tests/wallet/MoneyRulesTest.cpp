// The money account's rules on their own: typed amounts and service figures
// in fen, the bill rows, the card field, the identity checks, the prize of a
// reply and where back goes in the set-up chain.
#include <gtest/gtest.h>

#include "core/widgets/VNPopIndex.h"
#include "wallet/MoneyRules.h"

using namespace strido;
using namespace strido::money;

namespace {

TEST(MoneyRules, TypedAmountsAreDecimalNumbersWithAtMostTwoDecimals) {
    struct Case {
        const char* text;
        std::optional<Fen> fen;
    };
    const Case cases[] = {
        {"12", 1200},       {"12.5", 1250},      {"12.50", 1250},   {"0.01", 1},       {"0", 0},
        {"0.00", 0},        {"007", 700},        {"50000", 5000000}, {"1.001", {}},     {".", {}},
        {".5", {}},         {"12.", {}},         {"", {}},          {" 12", {}},       {"1e3", {}},
        {"-1", {}},         {"+1", {}},          {"1,000", {}},     {"12a", {}},       {"1.2.3", {}},
        {"1234567890123", {}},  // more than twelve integer digits
    };
    for (const auto& c : cases) EXPECT_EQ(parseTypedAmount(c.text), c.fen) << '"' << c.text << '"';
    EXPECT_EQ(amountText(1250), "12.50");
    EXPECT_EQ(amountText(1), "0.01");
}

TEST(MoneyRules, ServiceFiguresAreReadExactlyInFen) {
    struct Case {
        nlohmann::json value;
        std::optional<Fen> fen;
    };
    const Case cases[] = {
        {50000.0, 5000000}, {0.1, 10},        {1.005, 101},      {"12.34", 1234},  {"1.001", 100},
        {16777217.01, 1677721701},             {1, 100},          {"0.00", 0},      {-2.5, -250},
        {nullptr, {}},      {"abc", {}},      {nlohmann::json::object(), {}},     {true, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(replyFen(c.value), c.fen) << c.value.dump();
    // The balance test of the unbinding: above one yuan by any amount, even below a fen.
    EXPECT_EQ(replyAbove("1.00", 100), false);
    EXPECT_EQ(replyAbove("1.001", 100), true);
    EXPECT_EQ(replyAbove("1.01", 100), true);
    EXPECT_EQ(replyAbove(0.99, 100), false);
    EXPECT_EQ(replyAbove("-3", 100), false);
    EXPECT_EQ(replyAbove(nullptr, 100), std::nullopt);
    EXPECT_EQ(shortYuan(500), "5");
    EXPECT_EQ(shortYuan(550), "5.50");
}

TEST(MoneyRules, BillRowsShowTheirActionSignAndSplitAmount) {
    struct Case {
        int action;
        const char* amount;
        const char *icon, *title, *integer, *decimals;
        bool out;
    };
    const Case cases[] = {
        {1, "100.00", "into", "转入", "+100.", "00", false},
        {2, "12.5", "out", "转出", "-12.", "5", true},
        {3, "0.27", "bill_earnings", "收益", "+0.", "27", false},
        {4, "5.00", "bill_reward", "奖励", "+5.", "00", false},
        {7, "1234567.5", "bill_reward", "奖励", "+1 234 567.", "5", false},
    };
    for (const auto& c : cases) {
        const auto look = billRowLook(c.action);
        EXPECT_STREQ(look.icon, c.icon);
        EXPECT_STREQ(look.title, c.title);
        EXPECT_EQ(look.out, c.out);
        const auto [integer, decimals] = billAmountTexts(c.action, c.amount);
        EXPECT_EQ(integer, c.integer) << c.amount;
        EXPECT_EQ(decimals, c.decimals) << c.amount;
    }
    EXPECT_EQ(billTypeForTitle("全部"), "0");
    EXPECT_EQ(billTypeForTitle("转出"), "2");
    EXPECT_EQ(billTypeForTitle("奖励"), "4");
    EXPECT_EQ(billTypeForTitle("其他"), "4");
    EXPECT_STREQ(billKind("3").footerCaption, "收益合计：");
    EXPECT_STREQ(billKind("3").totalKey, "income");
    EXPECT_STREQ(billKind("9").emptyText, "暂无交易流水记录^o^");
}

TEST(MoneyRules, CardFieldGroupsInFoursUpToNineteenDigits) {
    struct Case {
        const char* current;
        std::size_t location, length;
        const char* typed;
        std::optional<std::string> result;
    };
    const Case cases[] = {
        {"", 0, 0, "6", "6"},
        {"6222", 4, 0, "0", "6222 0"},
        {"6222 0212 3456 7890 123", 23, 0, "4", {}},            // a 20th digit changes nothing
        {"6222 0212 3456 7890 12", 22, 0, "3", "6222 0212 3456 7890 123"},
        {"6222 0212", 9, 0, "", "6222 0212"},                   // nothing typed
        {"6222 0212", 8, 1, "", "6222 021"},                    // the delete key
        {"6222 0212 34", 2, 1, "", "6220 2123 4"},              // a digit in the middle goes, the rest regroups
        {"", 0, 0, "6222-0212", {}},                            // a paste joined by a hyphen is refused whole
        {"", 0, 0, "6222 0212 3456", "6222 0212 3456"},         // spaces in a paste are dropped
        {"", 0, 0, "12345678901234567890", {}},                 // a paste of twenty
        {"12", 2, 0, "a", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editedCardText(c.current, c.location, c.length, c.typed), c.result) << c.current << " + " << c.typed;
}

TEST(MoneyRules, IdentityRules) {
    for (const char* name : {"王小明", "Wang", "Li2", "欧阳娜娜"}) EXPECT_TRUE(validLegalName(name)) << name;
    for (const char* name : {"", "王 小明", "Mary Ann", "阿依·木拉提", "O'Neil", "Jean.Paul", "王-明"})
        EXPECT_FALSE(validLegalName(name)) << name;
    for (const char* id : {"11010519491231002X", "11010519491231002x", "110105491231002", "110105194912310021"})
        EXPECT_TRUE(validIdNumber(id)) << id;
    for (const char* id : {"1101051949123100", "11010519491231002", "1101051949123100211", "11010519491231002Y", ""})
        EXPECT_FALSE(validIdNumber(id)) << id;
    EXPECT_EQ(maskedIdNumber("11010519491231002X"), "110***********002X");
    EXPECT_EQ(maskedIdNumber("110***********002X"), "110***********002X");
}

TEST(MoneyRules, OnlyARealPrizeIsOne) {
    EXPECT_EQ(prizeOf({{"prizeType", 1}, {"prizeMoney", 5.0}}), 500);
    EXPECT_EQ(prizeOf({{"prizeType", 0}, {"prizeMoney", "2.50"}}), 250);
    EXPECT_EQ(prizeOf({{"prizeType", -1}, {"prizeMoney", 5.0}}), std::nullopt);
    EXPECT_EQ(prizeOf({{"prizeMoney", 5.0}}), std::nullopt);  // no prizeType: none
    EXPECT_EQ(prizeOf({{"prizeType", 1}}), std::nullopt);      // no amount to announce
    EXPECT_EQ(prizeOf({{"prizeType", 1}, {"prizeMoney", 0}}), std::nullopt);
    EXPECT_EQ(prizeOf({{"prizeType", "1"}, {"prizeMoney", 5}}), std::nullopt);
    EXPECT_EQ(prizeTypeOf({{"prizeType", 2}, {"prizeMoney", 5}}), 2);
    EXPECT_EQ(prizeTypeOf(nullptr), -1);
}

TEST(MoneyRules, BackInTheChainReturnsToTheScreenThatOpenedIt) {
    struct Case {
        std::size_t stack;
        int popIndex, target;
    };
    // [home, identity]: back to home; [home, identity, binding(1)]: home;
    // [home, set, questions, identity(2), binding(3)]: home; [home, info,
    // unbinding, identity(1)]: info; then binding(2) skips both.
    const Case cases[] = {{2, 0, 0}, {3, 1, 0}, {5, 3, 0}, {4, 1, 1}, {5, 2, 1}, {3, 0, 1}, {2, 5, 0}, {1, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(VNPopIndexScreen::backTargetIndex(c.stack, c.popIndex), c.target) << c.stack << "/" << c.popIndex;
}

}  // namespace
