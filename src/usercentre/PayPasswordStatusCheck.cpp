/*
 * Runs the pay-password status request for a screen and acts on the reply once it arrives. The
 * screen is held only weakly while the request is pending, and when the reply comes back the
 * progress is hidden before routing.
 */
#include "usercentre/PayPasswordStatusCheck.h"

#include "core/service/VNPWDManageService.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/AppShell.h"
#include "wallet/SecurityRules.h"

namespace strido {

void checkSetPayforPasswordFrom(VNViewController& screen) {
    screen.showProgress();
    // A weak reference, so a pending request does not keep the screen alive.
    std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
    VNPWDManageService::getStatueSettingPayPasswordCallback([weak](const VNResponse& response) {
        // The reference is of the base controller type, so it is cast back. If the screen is gone,
        // nothing is done, not even hiding the progress.
        auto self = std::dynamic_pointer_cast<VNViewController>(weak.lock());
        if (!self) return;
        self->hideProgress();
        const auto status = security::payPasswordStatus(response.responseCode);
        // The easy-password flag is kept only when the status carries one.
        if (status.isEasyPassword) security::keepEasyPassword(*status.isEasyPassword);
        switch (status.route) {
            case security::PayPasswordRoute::OfferToSet:
                self->pushViewControlleranimated(makeScreen("VNSetPayforPWDViewController", "设置支付密码"), true);
                break;
            case security::PayPasswordRoute::Change:
                self->pushViewControlleranimated(makeScreen("VNIdentificationIDViewController", "身份验证"), true);
                break;
            case security::PayPasswordRoute::Failed:
                self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
                break;
        }
    });
}

}  // namespace strido
