/*
 * Loads the identity the service holds, then shows the identity form with this controller as its
 * delegate. The form's input is checked before the card-binding screen is pushed. Progress shows
 * during the fetch; on failure the user sees the reply's text and no form is built.
 */
#include "wallet/VNIdentificationIDViewController.h"

#include "core/service/VNUserService.h"
#include "core/store/VNUserModel.h"
#include "wallet/MoneyRules.h"
#include "wallet/MoneyTexts.h"
#include "wallet/VNBankCardBindingViewController.h"

namespace strido {

void VNIdentificationIDViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(VNUserModel::shareInstance().bankVerfiy() != 0 ? money::kTitleIdentity : money::kTitleCardBinding);
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNUserService::getUserIDCardInfoCallBack([weak](const VNResponse& reply) {
        auto self = std::static_pointer_cast<VNIdentificationIDViewController>(weak.lock());
        if (!self) return;
        self->hideProgress();
        if (!reply.isSuccess) {
            // Without the identity data there is no form; the user is told why.
            self->showToastAlertWithMessage(std::optional<std::string>(reply.responseContent));
            return;
        }
        // Both keys start as "" and only string values replace them, so the form always gets two
        // texts.
        nlohmann::json information = {{"name", ""}, {"idNo", ""}};
        const auto& content = reply.content();
        if (content.is_object())
            for (const char* key : {"name", "idNo"}) {
                auto it = content.find(key);
                if (it != content.end() && it->is_string()) information[key] = *it;
            }
        self->view_ = VNIdentificationIDView::initWithFrameandinformation(self->view()->bounds(), information);
        // The aliasing pointer shares the controller's ownership; the view stores it weakly, so it
        // expires with the controller.
        self->view_->delegate = std::shared_ptr<IdentificationIDDelegate>(
            self, static_cast<IdentificationIDDelegate*>(self.get()));
        self->view()->addSubview(self->view_);
    });
}

void VNIdentificationIDViewController::nextStepWithNameandID(const std::string& name, const std::string& idNo) {
    // The name is checked before the ID number, and only the first failure is shown.
    if (!money::validLegalName(name)) {
        showToastAlertWithMessage(std::optional<std::string>(money::kBadName));
        return;
    }
    if (!money::validIdNumber(idNo)) {
        showToastAlertWithMessage(std::optional<std::string>(money::kBadIdNo));
        return;
    }
    auto binding = std::make_shared<VNBankCardBindingViewController>();
    binding->userName = name;
    binding->idNo = idNo;
    // For example, a popIndex of 2 here gives the binding screen 3.
    binding->popIndex = popIndex + 1;
    pushViewControlleranimated(binding, true);
}

void VNIdentificationIDViewController::nextStepAction() {
    // On the card-form path the binding screen gets no name or ID number.
    pushViewControlleranimated(std::make_shared<VNBankCardBindingViewController>(), true);
}

void VNIdentificationIDViewController::doBack() {
    if (auto nav = navigation()) VNPopIndexScreen::popBack(*nav, popIndex);
}

}  // namespace strido
