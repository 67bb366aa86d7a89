/*
 * Implements the shared service operations. Each builds a small parameter object and forwards it
 * to a shared client: callApp and the image upload use the application-service client, and
 * callAccount uses the account-service client.
 */
#include "core/service/VNBaseService.h"

#include "core/service/VNUpLoadImageService.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "platform/Device.h"

namespace strido {

std::string VNBaseService::appId() { return AppSettings::current().accountServiceAppId; }

std::string VNBaseService::startPictureType(double screenHeight) {
    // The comparison is exact, so 568 gives "1", 667 gives "2", and a height such as 736 or 667.5
    // gives "3".
    if (screenHeight == 568) return "1";
    if (screenHeight == 667) return "2";
    return "3";
}

void VNBaseService::queryForStartADImageUrlWithDeviceBlock(ResponseBlock block) {
    nlohmann::json parameters = {{"type", startPictureType(platform::Device::current().screenHeight)}};
    callApp(VNBaseHandle::kGET, "strido/common/startPic", parameters, std::move(block));
}

void VNBaseService::callApp(VNBaseHandle::Method method, const std::string& relativeURL, const nlohmann::json& parameters,
                            ResponseBlock block) {
    VNHttpsHandle::newInstance().callURLStringparameterscallback(method, relativeURL, parameters, std::move(block));
}

void VNBaseService::callAccount(VNBaseHandle::Method method, const std::string& relativeURL, const nlohmann::json& parameters,
                                ResponseBlock block) {
    VNUserHandle::newInstance().callURLStringparameterscallback(method, relativeURL, parameters, std::move(block));
}

// A record with no UUID sends an empty clientId.
std::string VNBaseService::clientId() { return VNUserModel::shareInstance().UUIDString().value_or(""); }

void VNUpLoadImageService::upLoadImageWithImagecallback(const std::string& jpegData, ResponseBlock block) {
    VNHttpsHandle::newInstance().callURLStringImageDatacallback("strido/userInfo/uploadHeadImg", jpegData,
                                                                std::move(block));
}

void VNUpLoadImageService::safetyAssuranceCallback(ResponseBlock block) {
    // Null parameters mean a POST with no body.
    callApp(VNBaseHandle::kPOST, "strido/common/safetyAssurance", nullptr, std::move(block));
}

void VNUpLoadImageService::getNotificationImageCallback(ResponseBlock block) {
    // Null parameters mean a GET with no query string.
    callApp(VNBaseHandle::kGET, "strido/common/getAd", nullptr, std::move(block));
}

}  // namespace strido
