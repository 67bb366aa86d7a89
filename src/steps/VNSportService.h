#pragma once
// The ranking and history queries of the ranking and history screens. Each
// passes the reply on unchanged.

#include <cstdint>
#include <optional>
#include <string>

#include "core/service/VNBaseService.h"

namespace strido {

class VNSportService : public VNBaseService {
public:
    // The ranking by steps (type "0") and by income (type "1").
    static void getRankingStepsDataCallback(ResponseBlock block);
    static void getRankingRateDataCallback(ResponseBlock block);
    // A page of the history, older than the cursor; the first page without one.
    static void getHistoryDataByCallback(const std::optional<std::string>& timestamp, ResponseBlock block);
    // The totals of the history (principal and steps).
    static void getHistoryRateAndStepsCallback(ResponseBlock block);
};

// One day's figures as the history shows them.
class VNSportModel {
public:
    std::int32_t steps() const { return steps_; }
    void setSteps(std::int32_t v) { steps_ = v; }
    const std::string& date() const { return date_; }
    void setDate(const std::string& v) { date_ = v; }
    float kcal() const { return kcal_; }
    void setKcal(float v) { kcal_ = v; }
    float currRate() const { return currRate_; }
    void setCurrRate(float v) { currRate_ = v; }
    float incomeAmt() const { return incomeAmt_; }
    void setIncomeAmt(float v) { incomeAmt_ = v; }
    float expAmt() const { return expAmt_; }
    void setExpAmt(float v) { expAmt_ = v; }

private:
    std::int32_t steps_ = 0;
    std::string date_;
    float kcal_ = 0, currRate_ = 0, incomeAmt_ = 0, expAmt_ = 0;
};

}  // namespace strido
