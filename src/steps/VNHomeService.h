#pragma once
// Today's step report. A daily report carries step records {steps, date,
// calorie, mac}; the check value `mac` lets the service see that a record was
// made by this app for this user (a consistency check over a filler from the
// settings file, not a secret). The per-day key remembers the count last
// reported for a day, so an automatic report goes out only when the count
// has grown enough.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/service/VNBaseService.h"

namespace strido {

class VNHomeService : public VNBaseService {
public:
    // The block of an automatic report that had nothing to send gets this
    // code with no text (the service's own codes are 0 and four digits).
    static constexpr int kReportNotNeededCode = 1;

    // Reports today's count. Drops the per-day key of yesterdayDate first;
    // an automatic report is held back (the block gets kReportNotNeededCode)
    // while the count is less than the record's stepInterval above the count
    // already reported for currDate. A manual one always goes out.
    static void uploadUserStepsWithStepskcalcurrDateyesterdayDateisAutoUploadblock(
        std::int32_t steps, float kcal, const std::string& currDate, const std::string& yesterdayDate,
        bool isAutoUpload, ResponseBlock block);
    // Builds the one record and sends the report; on success stores the count
    // under the day's per-day key. The block gets the reply either way.
    static void initParamsAndUploaddatekcalkeyStepblock(std::int32_t steps, const std::string& date, float kcal,
                                                        const std::string& keyStep, ResponseBlock block);

    // ---- the record and the keys ------------------------------------------------
    // "step|<mobile>".
    static std::string keyStepForMobile(const std::optional<std::string>& mobileNo);
    // "<date>|<keyStep>": the user-defaults key of a day's reported count.
    static std::string perDayKey(const std::string& date, const std::string& keyStep);
    // The lower-case hex MD5 of the mobile number's 4th to 7th digits, the
    // filler and the steps text exactly as sent.
    static std::string stepCheckValue(const std::optional<std::string>& mobileNo, const std::string& stepsText);
    // {steps: "%ld", date, calorie: "%.f", mac}.
    static nlohmann::json stepRecord(std::int32_t steps, const std::string& date, float kcal,
                                     const std::optional<std::string>& mobileNo);
    // A reply for the block of a report that was not needed.
    static VNResponse reportNotNeededResponse();
};

}  // namespace strido
