/*
 * Registers factory lambdas under class-name strings so the shell can create these three screens
 * by name. Each time a lambda runs, it builds a new screen instance.
 */
#include "steps/StepsScreens.h"

#include <memory>

#include "core/widgets/AppShell.h"
#include "steps/VNHistoryViewController.h"
#include "steps/VNRankingViewController.h"
#include "steps/VNShareViewController.h"

namespace strido {

void registerStepsScreens() {
    registerScreen("VNHistoryViewController", [] { return std::make_shared<VNHistoryViewController>(); });
    registerScreen("VNRankingViewController", [] { return std::make_shared<VNRankingViewController>(); });
    registerScreen("VNShareViewController", [] { return std::make_shared<VNShareViewController>(); });
}

}  // namespace strido
