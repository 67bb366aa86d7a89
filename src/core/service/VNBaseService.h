#pragma once
// The common base of the service classes: class operations only. Screens
// call one operation per request; each builds its parameters, sends them
// through one of the shared clients and hands the VNResponse to the block on
// the main loop. A block may be empty.

#include <functional>
#include <string>

#include "core/service/VNBaseHandle.h"
#include "core/service/VNResponse.h"
#include "core/service/VNServiceModels.h"

namespace strido {

class VNBaseService {
public:
    using ResponseBlock = std::function<void(const VNResponse&)>;

    // The id the account service knows this application by (a setting).
    static std::string appId();
    // The sign type the account calls send.
    static constexpr const char* kSignType = "B";

    // The start picture of the launch overlay: type "1" for a screen 568
    // points high, "2" for 667, "3" for any other height.
    static void queryForStartADImageUrlWithDeviceBlock(ResponseBlock block);
    static std::string startPictureType(double screenHeight);

    // The record's device id, sent as clientId.
    static std::string clientId();

protected:
    // One request on the application-service or the account-service client.
    static void callApp(VNBaseHandle::Method method, const std::string& relativeURL, const nlohmann::json& parameters,
                        ResponseBlock block);
    static void callAccount(VNBaseHandle::Method method, const std::string& relativeURL, const nlohmann::json& parameters,
                            ResponseBlock block);
};

}  // namespace strido
