/*
 * Builds the body for the first pay-password setting from the model and posts it through the base
 * service's callApp to the setPassword path.
 */
#include "wallet/VNBandingService.h"

#include "core/service/ReplyValues.h"

namespace strido {

nlohmann::json VNBandingService::parametersFor(const VNPayForModel& model) {
    // Starting from object() keeps the body {} even when putText adds nothing; a default json
    // value would be null.
    nlohmann::json parameters = nlohmann::json::object();
    net::putText(parameters, "phone", model.phoneString);
    net::putText(parameters, "verifyCode", model.verifyCodeString);
    net::putText(parameters, "password", model.passwordString);
    net::putText(parameters, "confirmPwd", model.passwordString);
    return parameters;
}

void VNBandingService::setPayPasswordQuestionsCallback(const VNPayForModel& model, ResponseBlock block) {
    callApp(VNBaseHandle::kPOST, "strido/security/trading/setPassword", parametersFor(model), std::move(block));
}

}  // namespace strido
