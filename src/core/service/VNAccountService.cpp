/*
 * Account service requests. Each method sends a GET or POST through callApp, with parameters built
 * from its arguments or the user record, and passes the reply to the caller's block. Some replies
 * are applied before the block runs: the income fields go into the record and are saved, the rate
 * and gauge settings are taken only from the newest query, and the unread flag goes into user
 * defaults. The card binding requests choose their fields by the record's bank verification state.
 */
#include "core/service/VNAccountService.h"

#include <cstdint>

#include "core/service/ReplyValues.h"
#include "core/store/VNUserModel.h"
#include "core/util/NSStringWrapper.h"
#include "core/util/NSDateUtils.h"
#include "core/util/NewestRequest.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

namespace strido {

using net::member;
using net::putText;
using net::textValue;

namespace {

// Short names for the request methods used in the callApp calls below.
constexpr int G = VNBaseHandle::kGET;
constexpr int P = VNBaseHandle::kPOST;

// A card bound afresh: no card (-1), or one already bound (1), which binds like a new one;
// only a card on file waiting for confirmation (0) is confirmed by the holder's name.
bool hasNoCard() { return VNUserModel::shareInstance().bankVerfiy() != 0; }

}  // namespace

void VNAccountService::rechargeWithAmountpwdtokencallback(const std::string& amount, const std::string& pwd,
                                                          const std::string& token, ResponseBlock block) {
    // The amount, password and token are sent as texts, as given.
    callApp(P, "strido/security/cash/recharge", {{"amt", amount}, {"pwd", pwd}, {"token", token}}, std::move(block));
}

void VNAccountService::rechargeLimitWithCallback(ResponseBlock block) {
    callApp(G, "strido/security/cash/rechargeInfo", nullptr, std::move(block));
}

void VNAccountService::bindBankCardcallback(const VNBankCardBindingModel& model, ResponseBlock block) {
    nlohmann::json parameters = nlohmann::json::object();
    // With a verification state other than 0, the holder's name, id number and card number go
    // along; otherwise a single "name" entry is sent before the phone and the code.
    if (hasNoCard()) {
        putText(parameters, "name", model.userName);
        putText(parameters, "idNo", model.idNo);
        putText(parameters, "cardNo", model.bankNumberString);
    } else {
        putText(parameters, "name", model.bankNumberString);
    }
    // putText leaves out absent fields instead of sending null.
    putText(parameters, "phone", model.phoneNumberString);
    putText(parameters, "verifyCode", model.veirificationString);
    callApp(P, "strido/security/cash/bindBank", parameters, std::move(block));
}

void VNAccountService::unbindBankCardCallback(ResponseBlock block) {
    callApp(P, "strido/security/cash/unbindBank", nullptr, std::move(block));
}

void VNAccountService::withdrawWithAmountpwdcallback(const std::string& amount, const std::string& pwd,
                                                     ResponseBlock block) {
    callApp(P, "strido/security/cash/withdraw", {{"amt", amount}, {"pwd", pwd}}, std::move(block));
}

void VNAccountService::withdrawLimitAmountWithCallback(ResponseBlock block) {
    callApp(G, "strido/security/cash/withdrawInfo", nullptr, std::move(block));
}

void VNAccountService::sendSmsCodeWithModelcallback(const VNBankCardBindingModel& model, ResponseBlock block) {
    nlohmann::json parameters = nlohmann::json::object();
    putText(parameters, "phone", model.phoneNumberString);
    putText(parameters, "name", model.userName);
    // The card and id numbers are sent only when binding afresh.
    if (hasNoCard()) {
        putText(parameters, "cardNo", model.bankNumberString);
        putText(parameters, "idNo", model.idNo);
    }
    callApp(P, "strido/security/cash/getPhoneVerifyCode", parameters, std::move(block));
}

void VNAccountService::feedbackWithContentcontactUscallback(const std::string& content, const std::string& contact,
                                                            ResponseBlock block) {
    callApp(P, "strido/common/commitAdvice", {{"content", content}, {"contactInfo", contact}}, std::move(block));
}

void VNAccountService::uploadUserStepsInfocallback(const nlohmann::json& stepRecords, ResponseBlock block) {
    // The step records are sent unchanged as the JSON value of "content".
    callApp(P, "strido/sport/dailyReport", {{"content", stepRecords}}, std::move(block));
}

void VNAccountService::getIncomeWithCallback(ResponseBlock block) {
    callApp(G, "strido/security/income/getIncome", nullptr, [block = std::move(block)](const VNResponse& response) {
        const auto& result = response.content();
        // Only a successful reply whose content is an object updates the record; the caller's
        // block runs in every case.
        if (response.isSuccess && result.is_object()) {
            // The time comes from the main loop's wall clock, so it records when the reply was
            // applied.
            const std::string now =
                NSDateUtils::stringFromDateformatter(platform::RunLoop::main().wallTime(), "yyyy-MM-dd HH:mm:ss");
            VNUserModel::shareInstance().update([&](VNUserModel::Fields& f) {
                f.lastComputingIncomeTime = now;
                // A figure that cannot be read is stored as missing (0 or
                // absent), so the home screen keeps its own.
                f.currRate = static_cast<float>(net::rateValue(member(result, "rate")).value_or(0));
                f.currIncome = net::floatYuan(member(result, "income"));
                // The rank is kept as text and becomes absent when unreadable; the balance keeps
                // its sent text when it is plain.
                f.currRank = net::countText(member(result, "rank"));
                f.balanceAmt = net::yuanText(member(result, "balance"));
                f.expAmt = net::floatYuan(member(result, "experienceMoney"));
            });
            // Saved once, after every field has been set in a single update.
            VNUserModel::saveLoginUserInfo();
        }
        if (block) block(response);
    });
}

void VNAccountService::applyRateResponse(const VNResponse& response) {
    auto& record = VNUserModel::shareInstance();
    const auto& result = response.content();
    auto& center = platform::NotificationCenter::defaultCenter();
    if (response.isSuccess && result.is_object()) {
        record.update([&](VNUserModel::Fields& f) {
            // A numeric activityNo is stored as its decimal text.
            f.activityNo = textValue(member(result, "activityNo"));
            // A pair the gauge cannot run between (either rate missing or no
            // rate) leaves the default pair, as a failed query does.
            const auto minRate = net::rateValue(member(result, "minRate"));
            const auto maxRate = net::rateValue(member(result, "maxRate"));
            const GaugeRates rates = minRate && maxRate ? usableGaugeRates(static_cast<float>(*minRate),
                                                                           static_cast<float>(*maxRate))
                                                        : kDefaultGaugeRates;
            f.minRate = rates.min;
            f.maxRate = rates.max;
            // An unreadable step interval is stored as 0, while a failed query stores 50.
            f.stepInterval = static_cast<std::int32_t>(net::countValue(member(result, "stepInterval")).value_or(0));
            // A grace time that is no length of time is stored as missing (0),
            // which the lock reads as its own default.
            f.timeInterval = static_cast<float>(net::secondsValue(member(result, "pwdOutTimeInterval")).value_or(0));
            // Kept as the raw JSON value, so both 1 and "1" trigger the menu refresh below.
            f.recommendStatue = member(result, "recommendStatus");
        });
        if (net::codeValue(record.recommendStatue()) == 1) center.post(kNotificationRefreshLeftMenu);
    } else {
        record.update([](VNUserModel::Fields& f) {
            // The defaults for a failed or non-object reply: activity "0", the default gauge pair,
            // a step interval of 50 and a grace time of 3600 seconds.
            f.activityNo.emplace("0");
            f.minRate = kDefaultGaugeRates.min;
            f.maxRate = kDefaultGaugeRates.max;
            f.stepInterval = 50;
            f.timeInterval = 3600.0f;
        });
    }
    // Posted after either branch, so listeners refresh whether or not the query succeeded.
    center.post(kNotificationRefreshMinRateAndMaxRate);
}

void VNAccountService::getMinRateAndMaxRate() {
    // Built and numbered on the main loop, in the order the queries were
    // asked for; only the newest query's reply is applied.
    auto send = [] {
        static NewestRequest queries;  // main loop only
        // Each call gets a new ticket from the shared NewestRequest.
        const NewestRequest::Ticket query = queries.replace();
        callApp(G, "strido/security/income/getRate", nullptr, [query](const VNResponse& r) {
            // A reply whose ticket take refuses is dropped whole: no record change and no
            // notifications.
            if (queries.take(query)) applyRateResponse(r);
        });
    };
    auto& loop = platform::RunLoop::main();
    if (loop.isMainThread())
        send();
    else
        loop.post(send);
}

void VNAccountService::getInfoListsWithLastTimeCallback(const std::optional<std::string>& lastTime,
                                                        ResponseBlock block) {
    nlohmann::json parameters = {{"appId", appId()}};
    // An absent, empty or all-blank lastTime leaves out the timestamp; otherwise the value is sent
    // as given, untrimmed.
    if (lastTime && !Wrapper::trim(*lastTime).empty()) parameters["timestamp"] = *lastTime;
    callApp(P, "strido/common/getPush", parameters, std::move(block));
}

void VNAccountService::getReadStatusCallback(ResponseBlock block) {
    callApp(G, "strido/common/hasReadMessage", {{"appId", appId()}}, [block = std::move(block)](const VNResponse& response) {
        if (response.isSuccess) {
            // A code of 1 stores true; any other or unreadable value stores false. A failed reply
            // leaves the stored flag unchanged.
            bool unread = net::codeValue(member(response.content(), "hasReadMessage")) == 1;
            platform::UserDefaults::standard().setBool(kInformationSetState, unread);
        }
        if (block) block(response);
    });
}

void VNAccountService::setPushStatusCallback(const std::string& messageId, ResponseBlock block) {
    // The message id is sent as a GET parameter.
    callApp(G, "strido/common/resetMessage", {{"id", messageId}}, std::move(block));
}

void VNAccountService::getActivityCallback(ResponseBlock block) {
    // A POST with no parameters; the reply goes straight to the block.
    callApp(P, "strido/common/getActivity", nullptr, std::move(block));
}

}  // namespace strido
