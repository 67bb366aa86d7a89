/*
 * Wraps the account and app service calls for login, token refresh, logout, registration, SMS
 * codes and the user profile, and writes what a successful reply carries into the shared
 * VNUserModel record. Each call builds its parameters and sends them through callAccount, callApp
 * or the SMS-code handle. The reply handlers that change the record first update it inside one
 * update call, then save it with saveLoginUserInfo, and only then run the caller's block. The
 * advertising identifier is the one piece of state kept here; it sits behind a mutex and is read
 * into every login request.
 */
#include "core/service/VNUserService.h"

#include <mutex>

#include "core/service/ReplyValues.h"
#include "core/store/VNUserModel.h"
#include "core/util/NSDateUtils.h"
#include "core/util/StringUtils.h"

namespace strido {

using net::member;
using net::putText;
using net::textValue;

namespace {

// Both the stored token expiry and the current time are read with this one pattern, so the two
// dates compared in autoLoginOfUpdateTokenWithBlock come from the same format.
constexpr const char* kDatePattern = "yyyy-MM-dd HH:mm:ss";

// Every read and write of gAdvertisingIdentifier holds this lock, so a set and a read never
// overlap.
std::mutex gAdIdMutex;
std::string gAdvertisingIdentifier = "00000000-0000-0000-0000-000000000000";

// The token and its expiry from a login result.
void applyToken(VNUserModel::Fields& f, const nlohmann::json& result) {
    // Unlike renewToken, both fields are overwritten with whatever textValue gives, so a login
    // reply without them replaces the stored values.
    f.expireTime = textValue(member(result, "tokenExpireTime"));
    f.token = textValue(member(member(result, "userToken"), "token"));
}

// The same from an automatic-login result, for a user who stays logged in:
// a field that is missing or not a text keeps the stored value.
void renewToken(VNUserModel::Fields& f, const nlohmann::json& result) {
    // Only a field present as a string is copied. For example, a reply with a token but no
    // tokenExpireTime changes the token and keeps the old expiry.
    if (const auto& expiry = member(result, "tokenExpireTime"); expiry.is_string()) f.expireTime = expiry.get<std::string>();
    if (const auto& token = member(member(result, "userToken"), "token"); token.is_string()) f.token = token.get<std::string>();
}

}  // namespace

// The value is returned as a copy taken under the lock, so the caller keeps it unchanged even if
// the identifier is set again later.
std::string VNUserService::advertisingIdentifier() {
    std::lock_guard<std::mutex> lock(gAdIdMutex);
    return gAdvertisingIdentifier;
}

void VNUserService::setAdvertisingIdentifier(const std::string& identifier) {
    std::lock_guard<std::mutex> lock(gAdIdMutex);
    gAdvertisingIdentifier = identifier;
}

void VNUserService::userLoginWithMobileNopasswordcallback(const std::string& mobile, const std::string& password,
                                                          ResponseBlock block) {
    // The password goes out Base64-encoded, and the advertising identifier is read at the moment
    // the request is built.
    nlohmann::json parameters = {
        {"phone", mobile},
        {"password", StringUtils::base64FromString(password)},
        {"appId", appId()},
        {"signtype", kSignType},
        {"clientId", clientId()},
        {"adId", advertisingIdentifier()},
    };
    callAccount(
        VNBaseHandle::kPOST, "user/api/login", parameters, [block = std::move(block)](const VNResponse& response) {
            // Only a successful reply touches the record; on failure the record is unchanged and
            // the block still receives the response.
            if (response.isSuccess) {
                const auto& result = response.content();
                VNUserModel::shareInstance().update([&](VNUserModel::Fields& f) {
                    applyToken(f, result);
                    f.isLogined = true;
                    f.isNeedUploadSteps = true;
                    f.lastLoginTime = textValue(member(result, "lastLoginTime"));
                    // The reply was read while still logged out: keep its ticket here.
                    if (response.accessToken) f.accessToken = response.accessToken;
                });
                // The record is saved after the update so the stored file holds the new token, and
                // the caller's block runs after the save.
                VNUserModel::saveLoginUserInfo();
            }
            if (block) block(response);
        });
}

void VNUserService::autoLoginOfUpdateTokenWithBlock(BoolBlock block) {
    auto& record = VNUserModel::shareInstance();
    // A logged-out record returns at once, and the block is never called.
    if (!record.isLogined()) return;
    auto expiry = NSDateUtils::dateFromStringformatter(record.expireTime().value_or(""), kDatePattern);
    auto now = NSDateUtils::getNowDate(kDatePattern);
    // The refresh is skipped only when both dates parse and the expiry is still later than now.
    // For example, an expiry of tomorrow answers true without any request, while an expiry that
    // fails to parse falls through to the refresh.
    if (expiry && now && *expiry > *now) {
        record.setIsNeedUploadSteps(true);
        VNUserModel::saveLoginUserInfo();
        if (block) block(true);
        return;
    }
    // The refresh identifies the user by the stored mobile number and token; an absent value is
    // sent as an empty string.
    nlohmann::json parameters = {
        {"phone", record.mobileNo().value_or("")},
        {"appId", appId()},
        {"clientId", clientId()},
        {"userToken", record.token().value_or("")},
    };
    callAccount(
        VNBaseHandle::kPOST, "user/api/autoLogin", parameters, [block = std::move(block)](const VNResponse& response) {
            if (response.isSuccess) {
                VNUserModel::shareInstance().update([&](VNUserModel::Fields& f) {
                    f.isNeedUploadSteps = true;
                    // renewToken keeps the stored token when the reply lacks one, so a successful
                    // refresh never blanks the login.
                    renewToken(f, response.content());
                });
                VNUserModel::saveLoginUserInfo();
                if (block) block(true);
            } else if (response.responseCode == 9902) {
                // The logout's own reply is ignored, and block(false) is called right after the
                // logout call returns.
                userLoginOutWithCallBack([](const VNResponse&) {});
                if (block) block(false);
            } else {
                // Any other failure, such as a transport error, answers true: the user stays
                // logged in with the old token.
                if (block) block(true);
            }
        });
}

void VNUserService::userLoginOutWithCallBack(ResponseBlock block) {
    const std::string url = "user/api/logout?appId=" + StringUtils::percentEscape(appId()) +
                            "&clientId=" + StringUtils::percentEscape(clientId());
    callAccount(VNBaseHandle::kGET, url, nullptr,
                                                    [block = std::move(block)](const VNResponse& response) {
                                                        // clearUserInfo is an instance method, so a
                                                        // temporary VNUserService is made. The record is
                                                        // cleared whether or not the logout succeeded.
                                                        VNUserService().clearUserInfo();
                                                        if (block) block(response);
                                                    });
}

void VNUserService::userRegisterWithRegistMoudelcallBack(const VNRejisterMoudle& model, ResponseBlock block) {
    // The parameters start as an empty object so putText can add only the texts that are present.
    nlohmann::json parameters = nlohmann::json::object();
    putText(parameters, "phone", model.phone);
    putText(parameters, "verifyCode", model.verifyCode);
    if (model.password) {
        parameters["password"] = StringUtils::base64FromString(model.password);
        parameters["confrimPassword"] = StringUtils::base64FromString(model.password);
    }
    // signtype and agreement are always sent; agreement goes out as the model's integer, even when
    // it is 0.
    parameters["signtype"] = kSignType;
    parameters["agreement"] = model.agreement;
    putText(parameters, "appId", model.appId);
    putText(parameters, "clientId", model.clientId);
    callAccount(VNBaseHandle::kPOST, "user/api/register", parameters,
                                                    std::move(block));
}

void VNUserService::setvirficationWithPhoneNumberandCheckTypecallBack(const std::string& mobile, int checkType,
                                                                      ResponseBlock block) {
    std::string url = "user/api/getPhoneVerifyCode?phone=" + StringUtils::percentEscape(mobile) +
                      "&len=4";
    // Any check type other than 100 sends no checkUser flag.
    if (checkType == 100) url += "&checkUser=1";
    // The SMS code goes through its own handle rather than callAccount, as a GET with the whole
    // query in the URL.
    VNSmsCodeHandle::newInstance().callURLStringparameterscallback(VNBaseHandle::kGET, url, nullptr,
                                                                   std::move(block));
}

void VNUserService::getAESKeYCallBack(ResponseBlock block) {
    callAccount(VNBaseHandle::kGET, "user/api/getPwdKey", nullptr,
                                                    std::move(block));
}

// All profile fields change together inside one update. The mobile number and the login flag are
// set by the callers, not here.
void VNUserService::applyUserInfo(const nlohmann::json& result) {
    VNUserModel::shareInstance().update([&](VNUserModel::Fields& f) {
        f.headUrl = textValue(member(result, "headUrl"));
        f.userName = textValue(member(result, "name"));
        f.nickName = textValue(member(result, "nickName"));
        f.bankNo = textValue(member(result, "bankNo"));
        f.bankName = textValue(member(result, "bankName"));
        f.idNo = textValue(member(result, "idNo"));
        // A missing issueBank is stored as 0, and the count is narrowed to 32 bits.
        f.issueBank = static_cast<std::int32_t>(net::countValue(member(result, "issueBank")).value_or(0));
        f.bankVerfiy = net::codeValue(member(result, "bankVerfiy")).value_or(0);
    });
}

void VNUserService::getUserInforCallBack(ResponseBlock block) {
    callApp(
        VNBaseHandle::kGET, "strido/userInfo/baseInfo", nullptr, [block = std::move(block)](const VNResponse& response) {
            // A reply without a profile object leaves the stored profile alone.
            if (response.isSuccess && response.content().is_object()) {
                // The record's mobile number is replaced from the reply's phone field before the
                // other profile fields are applied.
                VNUserModel::shareInstance().setMobileNo(textValue(member(response.content(), "phone")));
                applyUserInfo(response.content());
                VNUserModel::saveLoginUserInfo();
            }
            if (block) block(response);
        });
}

void VNUserService::getUserIDCardInfoCallBack(ResponseBlock block) {
    callApp(VNBaseHandle::kGET, "strido/userInfo/idCardInfo", nullptr,
                                                std::move(block));
}

void VNUserService::getShareDataCallBack(ResponseBlock block) {
    callApp(VNBaseHandle::kGET, "strido/sport/preShare", nullptr,
                                                std::move(block));
}

void VNUserService::uploadPushIdWithPushIdblock(const std::string& pushId, ResponseBlock block) {
    nlohmann::json parameters = {{"pushId", pushId}, {"clientId", clientId()}, {"appId", appId()}};
    callAccount(VNBaseHandle::kPOST, "user/api/uploadPushId", parameters,
                                                    std::move(block));
}

void VNUserService::clearUserLoginInfo() { VNUserService().clearUserInfo(); }

void VNUserService::clearUserInfo() { VNUserModel::clearForLogout(); }

// The login flag and mobile number are set first, then the profile from the response's content,
// and the record is saved once at the end.
void VNUserService::initUserInfophone(const VNResponse& response, const std::string& mobile) {
    VNUserModel::shareInstance().update([&](VNUserModel::Fields& f) {
        f.isLogined = true;
        f.mobileNo = mobile;
    });
    applyUserInfo(response.content());
    VNUserModel::saveLoginUserInfo();
}

}  // namespace strido
