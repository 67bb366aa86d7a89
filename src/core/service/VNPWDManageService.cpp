/*
 * Implements the credential and profile calls. The login password, the phone number and the
 * password reset go to the account service; the nickname and the pay-password calls go to the
 * application service. Each call forwards the reply to the block unchanged.
 */
#include "core/service/VNPWDManageService.h"

#include "core/service/ReplyValues.h"

namespace strido {

using net::putText;

namespace {

// Kept as int through ServiceMethod's conversion; these still compile back into methods at each
// call only because they are constant 0 and 1.
constexpr int G = VNBaseHandle::kGET;
constexpr int P = VNBaseHandle::kPOST;

}  // namespace

void VNPWDManageService::modifyLoginCodecallback(const VNPWDManageMoudel& model, ResponseBlock block) {
    nlohmann::json parameters = nlohmann::json::object();
    putText(parameters, "oldPwd", model.oldPwd);
    putText(parameters, "newPwd", model.theNewPwd);
    // The confirmation is filled from the same new password, so the two fields sent always match.
    putText(parameters, "confirmPwd", model.theNewPwd);
    // The sign type goes only with the two account-service password calls; modifyPhone sends none.
    parameters["signtype"] = kSignType;
    callAccount(P, "user/api/modifyPwd", parameters, std::move(block));
}

void VNPWDManageService::modifyPhoneNumberandVerfiycationcallback(const std::string& mobile,
                                                                  const std::string& verifyCode, ResponseBlock block) {
    callAccount(P, "user/api/modifyPhone", {{"phone", mobile}, {"verifyCode", verifyCode}}, std::move(block));
}

void VNPWDManageService::resetPWDWithDatacallback(const VNForgetPWDMoudle& model, ResponseBlock block) {
    nlohmann::json parameters = nlohmann::json::object();
    putText(parameters, "phone", model.phoneNumberStr);
    putText(parameters, "verfiyCode", model.verificationStr);
    putText(parameters, "newPwd", model.PWDStr);
    putText(parameters, "confirmPwd", model.PWDStr);
    // Only the reset carries the application id among these calls.
    parameters["appId"] = appId();
    parameters["signtype"] = kSignType;
    callAccount(P, "user/api/resetPwd", parameters, std::move(block));
}

void VNPWDManageService::modifyNickNamecallback(const std::optional<std::string>& nickname, ResponseBlock block) {
    // An absent nickname is sent as an empty text, not left out.
    callApp(P, "strido/userInfo/updateNickname", {{"nickname", nickname.value_or("")}}, std::move(block));
}

void VNPWDManageService::getStatueSettingPayPasswordCallback(ResponseBlock block) {
    callApp(G, "strido/security/trading/checkStatus", nullptr, std::move(block));
}

void VNPWDManageService::modifyPayforDatacallback(const VNPayForCodeModel& model, ResponseBlock block) {
    nlohmann::json parameters = nlohmann::json::object();
    putText(parameters, "oldPwd", model.oldPwdStr);
    putText(parameters, "newPwd", model.pwdString);
    putText(parameters, "confirmPwd", model.pwdString);
    // Unlike the login-password change, the pay-password change goes to the application service
    // without a sign type.
    callApp(P, "strido/security/trading/modifyPwd", parameters, std::move(block));
}

void VNPWDManageService::getListOfquestionsCallback(ResponseBlock block) {
    callApp(G, "strido/security/trading/questions", nullptr, std::move(block));
}

void VNPWDManageService::setPayPasswordQuestionsCallback(const nlohmann::json& parameters, ResponseBlock block) {
    callApp(P, "strido/security/trading/setSecuQuestion", parameters, std::move(block));
}

void VNPWDManageService::getListOfquestionsTitleCallback(ResponseBlock block) {
    callApp(G, "strido/security/trading/myQuestions", nullptr, std::move(block));
}

void VNPWDManageService::setPayPasswordQuestionsTitlesCallback(const nlohmann::json& parameters, ResponseBlock block) {
    callApp(P, "strido/security/trading/answerQuestion", parameters, std::move(block));
}

void VNPWDManageService::reSetPayForPWDWithPasswordandTokenCallback(const std::string& cipher, const std::string&,
                                                                    ResponseBlock block) {
    // The new cipher fills both fields; the unnamed token parameter is not used.
    callApp(P, "strido/security/trading/resetPwd", {{"newPwd", cipher}, {"confirmPwd", cipher}}, std::move(block));
}

void VNPWDManageService::checkPayfoPWDCallback(const std::string& cipher, ResponseBlock block) {
    callApp(P, "strido/security/trading/checkPwd", {{"pwd", cipher}}, std::move(block));
}

}  // namespace strido
