#pragma once
// The first setting of the pay password on the application service.
#include "core/service/VNBaseService.h"
#include "wallet/VNPayForModel.h"

namespace strido {

class VNBandingService : public VNBaseService {
public:
    // Posts "phone", "verifyCode", "password" and "confirmPwd" (the same
    // cipher twice) to security/trading/setPassword, leaving out each value
    // the model does not hold, and hands the reply to the block (if any).
    static void setPayPasswordQuestionsCallback(const VNPayForModel& model, ResponseBlock block);
    // The parameters that call sends.
    static nlohmann::json parametersFor(const VNPayForModel& model);
};

}  // namespace strido
