#pragma once
// Application-service calls of the money account, the income and rate
// figures, the step upload and the common calls of the message centre, the
// side menu and the feedback page.

#include <optional>
#include <string>

#include "core/service/VNBaseService.h"

namespace strido {

class VNAccountService : public VNBaseService {
public:
    static constexpr const char* kNotificationRefreshLeftMenu = "kNotificationRefreshLeftMenu";
    static constexpr const char* kNotificationRefreshMinRateAndMaxRate = "kNotificationRefreshMinRateAndMaxRate";
    // User default: unread messages exist.
    static constexpr const char* kInformationSetState = "kInformationSetState";

    static void rechargeWithAmountpwdtokencallback(const std::string& amount, const std::string& pwd,
                                                   const std::string& token, ResponseBlock block);
    static void rechargeLimitWithCallback(ResponseBlock block);
    static void bindBankCardcallback(const VNBankCardBindingModel& model, ResponseBlock block);
    static void unbindBankCardCallback(ResponseBlock block);
    static void withdrawWithAmountpwdcallback(const std::string& amount, const std::string& pwd, ResponseBlock block);
    static void withdrawLimitAmountWithCallback(ResponseBlock block);
    static void sendSmsCodeWithModelcallback(const VNBankCardBindingModel& model, ResponseBlock block);
    static void feedbackWithContentcontactUscallback(const std::string& content, const std::string& contact,
                                                     ResponseBlock block);
    // content = the array of step records.
    static void uploadUserStepsInfocallback(const nlohmann::json& stepRecords, ResponseBlock block);
    // On success stores rate, income, rank, balance and trial money, saves.
    static void getIncomeWithCallback(ResponseBlock block);
    // Sent from the main loop (from another thread, once the loop takes it
    // up); the newest query's reply stores the rate settings (or their
    // defaults on failure) without saving and posts the refresh notices; a
    // reply to an older query changes nothing.
    static void getMinRateAndMaxRate();
    static void getInfoListsWithLastTimeCallback(const std::optional<std::string>& lastTime, ResponseBlock block);
    // On success sets the user default "kInformationSetState".
    static void getReadStatusCallback(ResponseBlock block);
    static void setPushStatusCallback(const std::string& messageId, ResponseBlock block);
    static void getActivityCallback(ResponseBlock block);

    // What the rate query does with its response (main loop).
    static void applyRateResponse(const VNResponse& response);
};

}  // namespace strido
