#include "core/widgets/VNBaseView.h"

#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNProgress.h"
#include "platform/ui/Application.h"

namespace core {

void VNBaseView::showProgress() {
    ui::Application::shared().setNetworkActivityIndicatorVisible(true);
    progress::show(shared_from_this());
}

void VNBaseView::hideProgress() {
    ui::Application::shared().setNetworkActivityIndicatorVisible(false);
    progress::hideAll(shared_from_this());
}

void VNBaseView::showToastForViewWithMessage(const std::optional<std::string>& message) {
    VNCustomAlertView::initWithToastMessagedelegate(message)->showAlertViewOn(shared_from_this());
}

}  // namespace core
