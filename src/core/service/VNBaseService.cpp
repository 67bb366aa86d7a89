#include "core/service/VNBaseService.h"

#include "core/service/VNUpLoadImageService.h"
#include "core/store/VNUserModel.h"
#include "platform/Device.h"

std::string VNBaseService::startPictureType(double screenHeight) {
    if (screenHeight == 568) return "1";
    if (screenHeight == 667) return "2";
    return "3";
}

void VNBaseService::queryForStartADImageUrlWithDeviceBlock(ResponseBlock block) {
    nlohmann::json parameters = {{"type", startPictureType(platform::Device::current().screenHeight)}};
    VNHttpsHandle::newInstance().callURLStringparameterscallback(VNBaseHandle::kGET, "strido/common/startPic",
                                                                 parameters, std::move(block));
}

std::string VNBaseService::clientId() { return VNUserModel::shareInstance().UUIDString().value_or(""); }

void VNUpLoadImageService::upLoadImageWithImagecallback(const std::string& jpegData, ResponseBlock block) {
    VNHttpsHandle::newInstance().callURLStringImageDatacallback("strido/userInfo/uploadHeadImg", jpegData,
                                                                std::move(block));
}

void VNUpLoadImageService::safetyAssuranceCallback(ResponseBlock block) {
    VNHttpsHandle::newInstance().callURLStringparameterscallback(VNBaseHandle::kPOST, "strido/common/safetyAssurance",
                                                                 nullptr, std::move(block));
}

void VNUpLoadImageService::getNotificationImageCallback(ResponseBlock block) {
    VNHttpsHandle::newInstance().callURLStringparameterscallback(VNBaseHandle::kGET, "strido/common/getAd", nullptr,
                                                                 std::move(block));
}
