#include "steps/HistoryModels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/service/ReplyValues.h"
#include "steps/HistoryTexts.h"

namespace strido {

namespace {

using net::member;

// A sum in yuan as the lists show it, "%.2f" exactly; the fallback when it is
// missing or no figure.
std::string yuanOr(const nlohmann::json& value, const std::string& fallback) {
    const auto fen = net::yuanFen(value);
    return fen ? net::fenText(*fen) : fallback;
}

// A sum or a count for a chart, as a float, which holds each of them whole;
// 0 when it is no figure.
constexpr std::int64_t kMaxFloatCount = 1 << 24;
float chartValue(const nlohmann::json& value, bool income) {
    if (income) return net::floatYuan(value);
    return static_cast<float>(net::countValue(value, 0, kMaxFloatCount).value_or(0));
}

std::string fixed2(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", std::isfinite(v) ? v : 0.0);
    return buf;
}

// A whole number as "%d" does: truncated toward zero, within the int range.
std::string truncated(double v) {
    if (!std::isfinite(v)) v = 0;
    const double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return std::to_string(static_cast<int>(std::trunc(std::clamp(v, lo, hi))));
}

// A text value, or the fallback when it is null, missing or not a text or number.
std::string textOr(const nlohmann::json& value, const std::string& fallback) {
    auto t = net::textValue(value);
    return t ? *t : fallback;
}

// "yyyy-MM-dd" read strictly: four, two and two digits and a real day.
bool readDate(const std::string& text, int& y, int& m, int& d) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    y = std::stoi(text.substr(0, 4));
    m = std::stoi(text.substr(5, 2));
    d = std::stoi(text.substr(8, 2));
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return !(m == 2 && d == 29 && !leap);
}

std::string two(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

const nlohmann::json& listOf(const nlohmann::json& payload) {
    const auto& list = member(payload, "list");
    static const nlohmann::json empty = nlohmann::json::array();
    return list.is_array() ? list : empty;
}

}  // namespace

// ---- list row ----------------------------------------------------------------------

std::shared_ptr<VNHistoryCellModel> VNHistoryCellModel::initWithData(const nlohmann::json& item) {
    auto m = std::make_shared<VNHistoryCellModel>();
    const auto& principal = member(item, "principal");
    m->totolMoneyString = yuanOr(principal, "0.00");
    const auto date = net::textValue(member(item, "date"));
    m->nowDateString = date ? historyrules::monthDay(*date) : std::string();
    m->oldDateString = date ? *date + " 00:00:00" : std::string();
    m->stepNumberString = net::countText(member(item, "steps")).value_or("0");
    m->incomeString = yuanOr(member(item, "income"), "0.00");
    m->rateRuturn = net::rateText(member(item, "apr")).value_or("0.00");
    return m;
}

// ---- chart model ---------------------------------------------------------------------

std::shared_ptr<VNHistoryColumnarMoudel> VNHistoryColumnarMoudel::initWithDataandTheType(
    const nlohmann::json& payload, unsigned type) {
    auto m = std::make_shared<VNHistoryColumnarMoudel>();
    m->theTypes = type == kIncome ? kIncome : kSteps;
    m->analysisStepsOrRate(payload);
    m->analysisMaxData();
    m->analysisDate(payload);
    return m;
}

void VNHistoryColumnarMoudel::analysisStepsOrRate(const nlohmann::json& payload) {
    const bool income = theTypes == kIncome;
    totleSteps = chartValue(member(payload, income ? "totalIncome" : "totalStep"), income);
    currentMaxSteps = chartValue(member(payload, income ? "maxIncome" : "maxStep"), income);
    if (!(currentMaxSteps > 0) && !(currentMaxSteps < 0)) currentMaxSteps = 0.1f;
    dataArray.clear();
    const auto& list = listOf(payload);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        dataArray.push_back(income ? net::yuanText(member(*it, "income")).value_or("0.0")
                                   : net::countText(member(*it, "steps")).value_or("0"));
}

void VNHistoryColumnarMoudel::analysisMaxData() { MaxSteps = historyrules::axisMaximum(theTypes, currentMaxSteps); }

void VNHistoryColumnarMoudel::analysisDate(const nlohmann::json& payload) {
    std::vector<std::string> dates;
    const auto& list = listOf(payload);
    for (auto it = list.rbegin(); it != list.rend(); ++it) dates.push_back(textOr(member(*it, "date"), ""));
    dateArray = historyrules::dateLabels(dates);
}

double VNHistoryColumnarMoudel::valueAt(std::size_t i) const {
    if (i >= dataArray.size()) return 0;
    // The texts were read as sums or counts already; read again as the same.
    const nlohmann::json text = dataArray[i];
    if (theTypes == kIncome) return static_cast<double>(net::yuanFen(text).value_or(0)) / 100.0;
    return static_cast<double>(net::countValue(text).value_or(0));
}

// ---- rules ---------------------------------------------------------------------------------

namespace historyrules {

float axisMaximum(unsigned type, float maximum) {
    if (!std::isfinite(maximum) || maximum <= 0) return 0.1f;
    if (maximum >= 1e15f) return maximum;  // beyond any whole count the rounding can see
    if (type == VNHistoryColumnarMoudel::kSteps) {
        const long long whole = static_cast<long long>(maximum);
        if (whole % 5 == 0) return maximum;
        return static_cast<float>(5 * (whole / 5) + 5);
    }
    // The maximum in hundredths, rounded up from six thousandths (a hair
    // added so that 1.23 read as 1.2299999 is still 1230 thousandths).
    const long long n = static_cast<long long>(static_cast<double>(maximum) * 1000 + 1e-3);
    const long long c = n / 10 + (n % 10 >= 6 ? 1 : 0);
    if (c % 5 == 0) return maximum;
    return static_cast<float>(0.25 * std::ceil(static_cast<double>(c) / 25.0));
}

std::string rulerText(unsigned type, float axisMax, int i) {
    const double v = static_cast<double>(axisMax) / 5 * i;
    return type == VNHistoryColumnarMoudel::kSteps ? truncated(v) : fixed2(v);
}

std::vector<std::string> dateLabels(const std::vector<std::string>& dates) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < dates.size(); ++i) {
        int y = 0, m = 0, d = 0;
        if (!readDate(dates[i], y, m, d)) {
            out.emplace_back();
            continue;
        }
        if (i == 0) {
            char buf[32];
            std::snprintf(buf, sizeof buf, historytexts::kMonthDayLabel, two(m).c_str(), two(d).c_str());
            out.emplace_back(buf);
        } else {
            out.push_back(two(d));
        }
    }
    return out;
}

std::string monthDay(const std::string& date) {
    int y = 0, m = 0, d = 0;
    if (!readDate(date, y, m, d)) return {};
    return two(m) + "-" + two(d);
}

bool dragAsksForOlderPage(double offsetY, double frameHeight, double contentHeight, std::size_t rows) {
    return offsetY + frameHeight > contentHeight && rows >= kRowsBeforePaging;
}

std::pair<std::string, std::string> splitRate(const std::string& rate) {
    const auto dot = rate.find('.');
    if (dot == std::string::npos) return {rate + ".", "00"};
    const auto next = rate.find('.', dot + 1);
    std::string fraction = rate.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
    if (fraction.empty()) fraction = "00";
    return {rate.substr(0, dot + 1), fraction};
}

std::string incomeTotalText(float total) { return fixed2(total); }
std::string stepsTotalText(float total) { return truncated(total); }

std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string shareLink(const std::string& baseURL, const std::string& userId, const std::string& date) {
    return baseURL + historytexts::kShareResultPath + "?user=" + percentEncode(userId) + "&date=" + percentEncode(date);
}

}  // namespace historyrules

// ---- ranking -------------------------------------------------------------------------------

std::shared_ptr<VNRankingModel> VNRankingModel::initWithData(const nlohmann::json& item) {
    auto m = std::make_shared<VNRankingModel>();
    m->headUrlString = net::textValue(member(item, "headImg"));
    m->nameString = textOr(member(item, "nickname"), "");
    // The value is steps or a sum in yuan, by the list's kind: kept as sent
    // and read as its kind when shown.
    m->value = member(item, "value");
    // A rank that is null, missing or no count reads as 0 (no crown).
    m->number = static_cast<long>(net::countValue(member(item, "rank")).value_or(0));
    return m;
}

std::string VNRankingModel::detailText(int kind) const {
    char buf[160];
    if (kind == 1) {
        // "%.2f" of the sum, done exactly.
        const std::string yuan = net::fenText(net::yuanFen(value).value_or(0));
        std::snprintf(buf, sizeof buf, historytexts::kRowIncome, yuan.c_str());
    } else {
        // A whole count of steps; anything else reads as a missing value.
        const std::string steps = net::countText(value).value_or("0.0");
        std::snprintf(buf, sizeof buf, historytexts::kRowSteps, steps.c_str());
    }
    return buf;
}

std::string VNRankingModel::rankText() const { return std::to_string(number); }

RankingFigures RankingFigures::fromReply(const nlohmann::json& content, int kind) {
    RankingFigures f;
    const auto& value = member(content, "value");
    if (kind == 1)
        f.value = yuanOr(value, "0.00");
    else
        f.value = net::countText(value).value_or("0");
    f.rank = net::countText(member(content, "rank")).value_or("0");
    f.nickname = textOr(member(content, "nickname"), "");
    return f;
}

}  // namespace strido
