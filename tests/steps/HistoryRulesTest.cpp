// The rules under the history, ranking and share screens, as tables: axis
// rounding and rulers, day labels, when a drag asks for an older page, the
// bottom panel's cut of the income, a row's texts for present and missing
// values, and the share link.

#include <tuple>

#include <gtest/gtest.h>

#include "steps/HistoryModels.h"

using namespace strido;
using namespace strido::historyrules;

namespace {

// Steps round up to a multiple of 5 (12347 to 12350, 3 to 5) and stay when already on one. A zero
// maximum gives 0.1 for either type, so neither axis is zero high.
TEST(HistoryRules, AxisMaximumRoundsUpToTheGrid) {
    const struct {
        unsigned type;
        float maximum, axis;
    } cases[] = {
        {0, 12347, 12350}, {0, 12345, 12345}, {0, 3, 5},       {0, 0, 0.1f},
        {1, 1.23f, 1.25f}, {1, 1.26f, 1.5f},  {1, 1.30f, 1.30f}, {1, 1.25f, 1.25f},
        {1, 0, 0.1f},      {1, 0.016f, 0.25f}, {1, 0.015f, 0.25f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(axisMaximum(c.type, c.maximum), c.axis) << c.type << " " << c.maximum;
}

// Ruler i of 5 reads axis × i / 5, whole for steps and with two decimals for income: 12350 × 4 / 5
// = 9880 and 1.25 × 3 / 5 = 0.75.
TEST(HistoryRules, RulersFromTopToBottom) {
    std::vector<std::string> steps, income;
    for (int i = 5; i >= 1; --i) {
        steps.push_back(rulerText(0, 12350, i));
        income.push_back(rulerText(1, 1.25f, i));
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"12350", "9880", "7410", "4940", "2470"}));
    EXPECT_EQ(income, (std::vector<std::string>{"1.25", "1.00", "0.75", "0.50", "0.25"}));
}

// Only the first label carries its month; the others show just the day, even where the month
// changes, and the leap day 2016-02-29 is read as a day.
TEST(HistoryRules, DayLabelsAcrossTheMonthsEnd) {
    EXPECT_EQ(dateLabels({"2016-02-25", "2016-02-26", "2016-02-27", "2016-02-28", "2016-02-29", "2016-03-01",
                          "2016-03-02"}),
              (std::vector<std::string>{"02月25", "26", "27", "28", "29", "01", "02"}));
    EXPECT_EQ(dateLabels({"2015-12-31", "2016-01-01"}), (std::vector<std::string>{"12月31", "01"}));
    // What cannot be read gives an empty label and takes nothing else with it.
    EXPECT_EQ(dateLabels({"2015-02-29", "", "2016-1-5", "2016-01-06"}), (std::vector<std::string>{"", "", "", "06"}));
}

// The list arrives newest first and the model reverses it. A null income becomes "0.0" and a null
// step count "0". Type 1 takes income and type 0 steps from the same payload.
TEST(HistoryRules, ChartModelTakesTheListOldestFirst) {
    nlohmann::json payload = {{"list",
                               {{{"date", "2016-03-02"}, {"steps", "9000"}, {"income", nullptr}},
                                {{"date", "2016-03-01"}, {"steps", nullptr}, {"income", "1.5"}}}},
                              {"totalIncome", "1.50"}, {"maxIncome", 0}, {"totalStep", 9000}, {"maxStep", nullptr}};
    auto income = VNHistoryColumnarMoudel::initWithDataandTheType(payload, 1);
    auto steps = VNHistoryColumnarMoudel::initWithDataandTheType(payload, 0);
    EXPECT_EQ(income->dataArray, (std::vector<std::string>{"1.5", "0.0"}));
    EXPECT_EQ(steps->dataArray, (std::vector<std::string>{"0", "9000"}));
    EXPECT_EQ(steps->dateArray, (std::vector<std::string>{"03月01", "02"}));
    EXPECT_FLOAT_EQ(income->MaxSteps, 0.1f);  // no maximum: never a division by zero
    EXPECT_FLOAT_EQ(steps->MaxSteps, 0.1f);
    // totleSteps holds totalIncome for type 1 and totalStep for type 0.
    EXPECT_EQ(incomeTotalText(income->totleSteps), "1.50");
    EXPECT_EQ(stepsTotalText(steps->totleSteps), "9000");
    // An empty page is an empty chart.
    auto empty = VNHistoryColumnarMoudel::initWithDataandTheType({{"list", nlohmann::json::array()}}, 0);
    EXPECT_TRUE(empty->dataArray.empty());
    EXPECT_TRUE(empty->dateArray.empty());
}

// A drag asks when there are at least seven rows and offset plus frame passes the content height:
// 200 + 500 = 700 does not pass 700, while 201 + 500 does.
TEST(HistoryRules, ADragAsksForAnOlderPageFromSevenRows) {
    const struct {
        double offset, frame, content;
        std::size_t rows;
        bool asks;
    } cases[] = {
        {0, 500, 420, 6, false},   // fewer rows than the trigger, whatever the drag
        {0, 500, 490, 7, true},    // exactly enough, all on screen
        {200, 500, 700, 10, false},  // not at the end yet
        {201, 500, 700, 10, true},   // past the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(dragAsksForOlderPage(c.offset, c.frame, c.content, c.rows), c.asks) << c.rows << " " << c.offset;
}

// splitRate keeps the point on the whole part and gives "00" for missing cents. For "1.2.3" only
// the part up to the second point is taken as cents, and an empty text gives "." and "00".
TEST(HistoryRules, IncomeFigureCutAtItsPoint) {
    const struct {
        const char* text;
        const char* whole;
        const char* cents;
    } cases[] = {{"123.45", "123.", "45"}, {"0.00", "0.", "00"}, {"98765", "98765.", "00"},
                 {"1.2.3", "1.", "2"},      {"", ".", "00"},     {"5.", "5.", "00"}};
    for (const auto& c : cases) {
        const auto [whole, cents] = splitRate(c.text);
        EXPECT_EQ(whole, c.whole) << c.text;
        EXPECT_EQ(cents, c.cents) << c.text;
    }
}

// The principal and the income are shown to two decimals, whether they arrive as text or number;
// the date is shown as month and day and kept with a midnight time for sorting.
TEST(HistoryRules, ListRowTextsForPresentAndMissingValues) {
    auto full = VNHistoryCellModel::initWithData(
        {{"principal", "5000"}, {"date", "2016-03-02"}, {"steps", "8123"}, {"income", 1.1}, {"apr", "7.20"}});
    EXPECT_EQ(full->totolMoneyString, "5000.00");
    EXPECT_EQ(full->nowDateString, "03-02");
    EXPECT_EQ(full->oldDateString, "2016-03-02 00:00:00");
    EXPECT_EQ(full->stepNumberString, "8123");
    EXPECT_EQ(full->incomeString, "1.10");
    EXPECT_EQ(full->rateRuturn, "7.20");
    // Null values give the defaults: 0.00 for sums, 0 for steps, and empty date texts.
    auto nulls = VNHistoryCellModel::initWithData(
        {{"principal", nullptr}, {"date", nullptr}, {"steps", nullptr}, {"income", nullptr}, {"apr", nullptr}});
    EXPECT_EQ(nulls->totolMoneyString, "0.00");
    EXPECT_EQ(nulls->incomeString, "0.00");
    EXPECT_EQ(nulls->rateRuturn, "0.00");
    EXPECT_EQ(nulls->stepNumberString, "0");
    EXPECT_EQ(nulls->nowDateString, "");
    EXPECT_EQ(nulls->oldDateString, "");
}

TEST(HistoryRules, RankingTextsForPresentAndNullValues) {
    auto present = VNRankingModel::initWithData({{"nickname", "走路王"}, {"value", "3.5"}, {"rank", 2}, {"headImg", "h"}});
    EXPECT_EQ(present->nameString, "走路王");
    EXPECT_EQ(present->detailText(1), "今日收益 3.50 元");
    // The same value feeds both texts: steps need a whole count, and the income is shown to the
    // fen.
    EXPECT_EQ(present->detailText(0), "今日步数 0.0 步");  // steps are whole: 3.5 is none
    // Steps are a count, income a sum in yuan, read from the same value.
    const std::tuple<nlohmann::json, std::string, std::string> values[] = {
        {"3500", "今日步数 3500 步", "今日收益 3500.00 元"},
        {3500, "今日步数 3500 步", "今日收益 3500.00 元"},
        {"0.005", "今日步数 0.0 步", "今日收益 0.01 元"},
        {"0." + std::string(60, '0') + "1", "今日步数 0.0 步", "今日收益 0.00 元"},
        {"12abc", "今日步数 0.0 步", "今日收益 0.00 元"},
    };
    for (const auto& [value, steps, income] : values) {
        const auto row = VNRankingModel::initWithData({{"value", value}});
        EXPECT_EQ(row->detailText(0), steps) << value.dump();
        EXPECT_EQ(row->detailText(1), income) << value.dump();
    }
    // The banner's step figure, like a row's, takes only whole counts: 0.005 gives "0" and 8000
    // stays.
    EXPECT_EQ(RankingFigures::fromReply({{"value", "0.005"}}, 0).value, "0");
    EXPECT_EQ(RankingFigures::fromReply({{"value", "8000"}}, 0).value, "8000");
    EXPECT_EQ(present->rankText(), "2");
    auto nulls = VNRankingModel::initWithData({{"nickname", nullptr}, {"value", nullptr}, {"rank", nullptr}});
    EXPECT_EQ(nulls->nameString, "");
    EXPECT_EQ(nulls->detailText(0), "今日步数 0.0 步");
    EXPECT_EQ(nulls->number, 0);  // a null place reads as 0: no crown, never a crash
    EXPECT_EQ(VNRankingModel::initWithData(nlohmann::json::object())->number, 0);

    // Null value and rank give "0" for the step banner, and an income figure with no reply at all
    // gives "0.00".
    const auto steps = RankingFigures::fromReply({{"value", nullptr}, {"rank", nullptr}, {"nickname", "A"}}, 0);
    EXPECT_EQ(steps.value, "0");
    EXPECT_EQ(steps.rank, "0");
    EXPECT_EQ(RankingFigures::fromReply({{"value", 3.5}, {"rank", "7"}}, 1).value, "3.50");
    EXPECT_EQ(RankingFigures::fromReply(nlohmann::json(), 1).value, "0.00");
}

// The link is the base, the share path, and the user and date as query values; characters such as
// &, = and space are percent-encoded, and a non-ASCII character is encoded byte by byte from its
// UTF-8 form in upper-case hex.
TEST(HistoryRules, ShareLinkEncodesItsValues) {
    EXPECT_EQ(shareLink("https://h/stridoApp", "U123", "2016-03-02"),
              "https://h/stridoApp/strido/web/shareResult?user=U123&date=2016-03-02");
    EXPECT_EQ(shareLink("https://h/stridoApp", "a&b=c d", ""),
              "https://h/stridoApp/strido/web/shareResult?user=a%26b%3Dc%20d&date=");
    EXPECT_EQ(percentEncode("走"), "%E8%B5%B0");
}

}  // namespace
