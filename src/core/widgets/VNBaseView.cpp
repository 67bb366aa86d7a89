/*
 * Gives the form view progress, toasts and its text-field delegate, each tied to the view's own
 * shared pointer. The view must therefore already be owned by a shared_ptr.
 */
#include "core/widgets/VNBaseView.h"

#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNProgress.h"
#include "platform/ui/Application.h"

namespace strido {

std::weak_ptr<ui::TextFieldDelegate> VNBaseView::textFieldDelegate() {
    // Aliases the view's own ownership, so the weak pointer expires together with the view.
    return std::shared_ptr<ui::TextFieldDelegate>(shared_from_this(), static_cast<ui::TextFieldDelegate*>(this));
}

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

}  // namespace strido
