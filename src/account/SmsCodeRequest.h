#pragma once
// Asking for an SMS code from a screen: progress while it goes, then the
// app-wide 60 s countdown on the button and "短信验证码已发送", or the
// service's text.
#include <memory>
#include <string>

#include "core/widgets/VNViewController.h"
#include "platform/ui/Button.h"

namespace strido::account {

void requestSmsCode(const std::shared_ptr<VNViewController>& screen, const std::string& phone, int checkType,
                    const std::shared_ptr<ui::Button>& button);

}  // namespace strido::account
