#pragma once
// The alert a screen shows once its request went through: a title, a message
// and a lone "确定". The screen is the alert's delegate and hears the tap.
#include <memory>
#include <optional>
#include <string>

#include "core/widgets/ShellNotifications.h"
#include "core/widgets/VNCustomAlertView.h"

namespace strido {

template <class Screen>
std::shared_ptr<VNCustomAlertView> showOKAlert(Screen& screen, const std::string& title, const std::string& message) {
    auto alert = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
        title, message,
        std::shared_ptr<VNCustomAlertViewDelegate>(screen.shared_from_this(),
                                                   static_cast<VNCustomAlertViewDelegate*>(&screen)),
        std::nullopt, std::string(kButtonOK));
    alert->showAlertViewOn(screen.view());
    return alert;
}

}  // namespace strido
