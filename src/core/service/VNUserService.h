#pragma once
// Account-service calls that change or describe the login. The calls that
// change the login state apply the reply to the user record before the
// caller's block runs.

#include <functional>
#include <string>

#include "core/service/VNBaseService.h"

namespace strido {

class VNUserService : public VNBaseService {
public:
    using BoolBlock = std::function<void(bool)>;

    // Logs in; on success the record holds the token, its expiry, the login
    // time and the reply's access ticket, is logged in and saved.
    static void userLoginWithMobileNopasswordcallback(const std::string& mobile, const std::string& password,
                                                       ResponseBlock block);
    // Refreshes the token when it has expired. Answers true unless the
    // service said the login is no longer valid (9902): then a logout starts
    // and the answer is false at once. Logged out: nothing, no answer.
    static void autoLoginOfUpdateTokenWithBlock(BoolBlock block);
    // Logs out; the record is cleared whatever the answer, then the block runs.
    static void userLoginOutWithCallBack(ResponseBlock block);
    // Forwards; the registration screen applies the reply itself.
    static void userRegisterWithRegistMoudelcallBack(const VNRejisterMoudle& model, ResponseBlock block);
    // The SMS code; check type 100 (registration) also asks the service to
    // check that the number is not registered yet.
    static void setvirficationWithPhoneNumberandCheckTypecallBack(const std::string& mobile, int checkType,
                                                                   ResponseBlock block);
    // The key text of the pay-password cipher is the reply's content.
    static void getAESKeYCallBack(ResponseBlock block);
    // The user's profile; on success it is stored in the record and saved.
    static void getUserInforCallBack(ResponseBlock block);
    static void getUserIDCardInfoCallBack(ResponseBlock block);
    static void getShareDataCallBack(ResponseBlock block);
    static void uploadPushIdWithPushIdblock(const std::string& pushId, ResponseBlock block);
    static void clearUserLoginInfo();

    // The logout clearing of the record (saved; "kHistoryStepData" removed).
    void clearUserInfo();
    // Marks the record logged in for the mobile number and stores the
    // profile in the response's result; saves.
    void initUserInfophone(const VNResponse& response, const std::string& mobile);

    // The platform's advertising identifier as sent with a login. Without ad
    // tracking the platform gives the all-zero UUID.
    static std::string advertisingIdentifier();
    static void setAdvertisingIdentifier(const std::string& identifier);

    // The profile fields of a user-info result, written into the record.
    static void applyUserInfo(const nlohmann::json& result);
};

}  // namespace strido
