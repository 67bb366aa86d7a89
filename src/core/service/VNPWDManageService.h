#pragma once
// Calls that change credentials and profile data: the login password, the
// mobile number, the nickname and the pay-password family. Every operation
// forwards the reply; none touches the user record.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/service/VNBaseService.h"

namespace strido {

class VNPWDManageService : public VNBaseService {
public:
    static void modifyLoginCodecallback(const VNPWDManageMoudel& model, ResponseBlock block);
    static void modifyPhoneNumberandVerfiycationcallback(const std::string& mobile, const std::string& verifyCode,
                                                         ResponseBlock block);
    static void resetPWDWithDatacallback(const VNForgetPWDMoudle& model, ResponseBlock block);
    static void modifyNickNamecallback(const std::optional<std::string>& nickname, ResponseBlock block);
    // The reply code tells the pay-password status (9103, 9104, 9105).
    static void getStatueSettingPayPasswordCallback(ResponseBlock block);
    static void modifyPayforDatacallback(const VNPayForCodeModel& model, ResponseBlock block);
    static void getListOfquestionsCallback(ResponseBlock block);
    static void setPayPasswordQuestionsCallback(const nlohmann::json& parameters, ResponseBlock block);
    static void getListOfquestionsTitleCallback(ResponseBlock block);
    static void setPayPasswordQuestionsTitlesCallback(const nlohmann::json& parameters, ResponseBlock block);
    // The recovery token is not sent: the reset carries the new cipher only.
    static void reSetPayForPWDWithPasswordandTokenCallback(const std::string& cipher, const std::string& token,
                                                           ResponseBlock block);
    static void checkPayfoPWDCallback(const std::string& cipher, ResponseBlock block);
};

}  // namespace strido
