#pragma once
// The models behind the history, ranking and share screens, and the small
// rules they follow, apart from any view: a list row and a chart of one
// history page, the axis rounding and ruler texts, when a drag asks for an
// older page, how the bottom panel cuts the income figure, a ranking row and
// its texts, and the share link.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace strido {

// One row of the history list, every field a text ready to show.
class VNHistoryCellModel {
public:
    static std::shared_ptr<VNHistoryCellModel> initWithData(const nlohmann::json& item);

    std::string totolMoneyString;   // principal, "%.2f"
    std::string nowDateString;      // "MM-dd"
    std::string oldDateString;      // the date as received and " 00:00:00"
    std::string stepNumberString;   // steps as received
    std::string incomeString;       // income, "%.2f"
    std::string rateRuturn;         // apr as received
};

// The chart of one history page and one kind (0 steps, 1 income).
class VNHistoryColumnarMoudel {
public:
    static constexpr unsigned kSteps = 0;
    static constexpr unsigned kIncome = 1;

    static std::shared_ptr<VNHistoryColumnarMoudel> initWithDataandTheType(const nlohmann::json& payload,
                                                                           unsigned type);
    // Totals and the page's largest value, then the values oldest first,
    // then the axis maximum.
    void analysisStepsOrRate(const nlohmann::json& payload);
    void analysisMaxData();
    void analysisDate(const nlohmann::json& payload);

    unsigned theTypes = kSteps;
    float totleSteps = 0;       // the page's total of that kind
    float currentMaxSteps = 0;  // the page's largest value (0 read as 0.1)
    float MaxSteps = 0;         // the axis maximum
    std::vector<std::string> dataArray;  // values, oldest day first
    std::vector<std::string> dateArray;  // axis labels, oldest day first

    // The value of index i as a number.
    double valueAt(std::size_t i) const;
};

namespace historyrules {

// The axis maximum for a page's largest value (0 already read as 0.1).
float axisMaximum(unsigned type, float maximum);
// The ruler text of line i (5 at the top down to 1).
std::string rulerText(unsigned type, float axisMaximum, int i);
// The axis labels of dates "yyyy-MM-dd", oldest first: the first "MM月dd",
// the others "dd"; a date that cannot be read gives an empty label.
std::vector<std::string> dateLabels(const std::vector<std::string>& dates);
// "MM-dd" of a "yyyy-MM-dd" date, or empty when it cannot be read.
std::string monthDay(const std::string& date);
// A drag of the list that ended there asks for an older page.
bool dragAsksForOlderPage(double offsetY, double frameHeight, double contentHeight, std::size_t rows);
inline constexpr std::size_t kRowsBeforePaging = 7;
// The income figure cut in two: the text before the point with the point,
// and the digits after it ("123.45" -> "123.", "45"). A text without a point
// shows "00" after it; with several, the part between the first two.
std::pair<std::string, std::string> splitRate(const std::string& rate);
// The page's totals as the landscape panel's title shows them.
std::string incomeTotalText(float total);
std::string stepsTotalText(float total);

// The share page's address: base + "/strido/web/shareResult?user=..&date=..",
// the two values percent-encoded.
std::string shareLink(const std::string& baseURL, const std::string& userId, const std::string& date);
std::string percentEncode(const std::string& text);

}  // namespace historyrules

// One ranking row, from one item of the reply's rankList.
class VNRankingModel {
public:
    static std::shared_ptr<VNRankingModel> initWithData(const nlohmann::json& item);

    std::optional<std::string> headUrlString;
    std::string nameString;
    nlohmann::json value;            // steps or a sum in yuan, as sent
    long number = 0;                 // rank, 0 when missing or null

    // "今日步数 %@ 步" (kind 0: the value as a count of steps, "0.0" when it is
    // none) or "今日收益 %.2f 元" (kind 1: the value as a sum, 0 when none).
    std::string detailText(int kind) const;
    std::string rankText() const;
};

// The figures of the user's own banner, from a ranking reply.
struct RankingFigures {
    std::string value;  // the count of steps ("0" when none), or "%.2f" of the income ("0.00")
    std::string rank;   // "0" when null
    std::string nickname;
    static RankingFigures fromReply(const nlohmann::json& content, int kind);
};

}  // namespace strido
