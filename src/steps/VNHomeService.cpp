/*
 * Builds and sends the daily step report, and keeps for each user and each day the last count the
 * service accepted. The upload entry point first removes yesterday's stored count. For an
 * automatic report it then compares today's count with today's stored count and may answer the
 * block at once without sending anything. Otherwise it hands off to the sender, which wraps one
 * record in a JSON array, posts it, and stores the count only when the reply succeeds. Keys and
 * record fields come from the small static helpers, so the key that is written and the key that is
 * read back must be built from the same keyStep.
 */
#include "steps/VNHomeService.h"

#include <cstdio>

#include "core/store/VNSaveDataUtils.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "core/util/MD5Utils.h"
#include "core/util/NSStringWrapper.h"

namespace strido {

namespace {

std::string stepsText(std::int32_t steps) { return std::to_string(static_cast<long>(steps)); }

std::string calorieText(float kcal) {
    char buf[64];
    // A precision of zero with no digits prints no decimals and rounds, so 12.6 kcal is sent as
    // "13" and 12.4 kcal as "12".
    std::snprintf(buf, sizeof buf, "%.f", static_cast<double>(kcal));
    return buf;
}

}  // namespace

std::string VNHomeService::keyStepForMobile(const std::optional<std::string>& mobileNo) {
    return "step|" + mobileNo.value_or("");
}

std::string VNHomeService::perDayKey(const std::string& date, const std::string& keyStep) { return date + "|" + keyStep; }

std::string VNHomeService::stepCheckValue(const std::optional<std::string>& mobileNo, const std::string& steps) {
    const std::string part = Wrapper::substringFromIndextoIndex(mobileNo, 3, 7);
    return MD5Utils::encrypt(part + AppSettings::current().stepCheckFiller + steps).value_or("");
}

nlohmann::json VNHomeService::stepRecord(std::int32_t steps, const std::string& date, float kcal,
                                         const std::optional<std::string>& mobileNo) {
    // The same text goes into both "steps" and the check value, so the mac covers exactly the
    // string the service receives.
    const std::string text = stepsText(steps);
    return {{"steps", text}, {"date", date}, {"calorie", calorieText(kcal)}, {"mac", stepCheckValue(mobileNo, text)}};
}

VNResponse VNHomeService::reportNotNeededResponse() {
    VNResponse r;
    r.isSuccess = false;
    r.responseCode = kReportNotNeededCode;
    return r;
}

void VNHomeService::uploadUserStepsWithStepskcalcurrDateyesterdayDateisAutoUploadblock(
    std::int32_t steps, float kcal, const std::string& currDate, const std::string& yesterdayDate, bool isAutoUpload,
    ResponseBlock block) {
    auto& record = VNUserModel::shareInstance();
    const std::string keyStep = keyStepForMobile(record.mobileNo());
    // Only yesterday's key is removed, so stored counts do not pile up from one day to the next.
    VNSaveDataUtils::removeUserDefaultsForKey(perDayKey(yesterdayDate, keyStep));
    if (isAutoUpload) {
        const long long stored = VNSaveDataUtils::getUserDefaultsIntForKey(perDayKey(currDate, keyStep));
        // Example: stored 5000 and stepInterval 200. A count of 5150 gives 150, which is less than
        // 200, so the report is held back; 5200 gives 200 and is sent. A count below the stored
        // one gives a negative difference and is also held back while the interval is positive.
        if (static_cast<long long>(steps) - stored < record.stepInterval()) {
            // Nothing to send; the caller still hears back, so nothing waits for ever.
            if (block) block(reportNotNeededResponse());
            return;
        }
    }
    initParamsAndUploaddatekcalkeyStepblock(steps, currDate, kcal, keyStep, std::move(block));
}

void VNHomeService::initParamsAndUploaddatekcalkeyStepblock(std::int32_t steps, const std::string& date, float kcal,
                                                            const std::string& keyStep, ResponseBlock block) {
    const nlohmann::json content = nlohmann::json::array({stepRecord(steps, date, kcal, VNUserModel::shareInstance().mobileNo())});
    const std::string key = perDayKey(date, keyStep);
    callApp(VNBaseHandle::kPOST, "strido/sport/dailyReport", {{"content", content}},
            [steps, key, block = std::move(block)](const VNResponse& response) {
                // The count is stored only on success, so after a failed report the next automatic
                // check still measures from the last accepted count and sends again.
                if (response.isSuccess) VNSaveDataUtils::saveToUserDefaultsWithIntandKey(steps, key);
                if (block) block(response);
            });
}

}  // namespace strido
