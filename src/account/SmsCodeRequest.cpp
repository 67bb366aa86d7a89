/*
 * Asks the user service for an SMS code on a screen's behalf and reports the outcome on that
 * screen.
 */
#include "account/SmsCodeRequest.h"

#include "account/AccountTexts.h"
#include "core/service/VNUserService.h"
#include "core/store/VNPublicStorage.h"

namespace strido::account {

void requestSmsCode(const std::shared_ptr<VNViewController>& screen, const std::string& phone, int checkType,
                    const std::shared_ptr<ui::Button>& button) {
    if (!screen) return;
    screen->showProgress();
    std::weak_ptr<VNViewController> weak = screen;
    std::weak_ptr<ui::Button> weakButton = button;
    VNUserService::setvirficationWithPhoneNumberandCheckTypecallBack(
        phone, checkType, [weak, weakButton](const VNResponse& response) {
            auto self = weak.lock();
            if (!self) return;
            self->hideProgress();
            if (!response.isSuccess) {
                // On failure the service's text is shown and the button is left as it was.
                self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
                return;
            }
            if (auto b = weakButton.lock()) VNPublicStorage::newInstance().manageVerificationButton(b);
            self->showToastAlertWithMessage(std::optional<std::string>(kSmsCodeSent));
        });
}

}  // namespace strido::account
