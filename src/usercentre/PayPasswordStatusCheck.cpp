#include "usercentre/PayPasswordStatusCheck.h"

#include "core/service/VNPWDManageService.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/AppShell.h"

namespace strido {

void checkSetPayforPasswordFrom(VNViewController& screen) {
    screen.showProgress();
    std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
    VNPWDManageService::getStatueSettingPayPasswordCallback([weak](const VNResponse& response) {
        auto self = std::dynamic_pointer_cast<VNViewController>(weak.lock());
        if (!self) return;
        self->hideProgress();
        auto& record = VNUserModel::shareInstance();
        switch (response.responseCode) {
            case kNoPayPasswordCode:
                record.setIsEasyPassword(true);
                self->pushViewControlleranimated(makeScreen("VNSetPayforPWDViewController", "设置支付密码"), true);
                break;
            case kDigitPayPasswordCode:
                record.setIsEasyPassword(true);
                self->pushViewControlleranimated(makeScreen("VNIdentificationIDViewController", "身份验证"), true);
                break;
            case kLetterPayPasswordCode:
                record.setIsEasyPassword(false);
                self->pushViewControlleranimated(makeScreen("VNIdentificationIDViewController", "身份验证"), true);
                break;
            default:
                self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
                break;
        }
    });
}

}  // namespace strido
