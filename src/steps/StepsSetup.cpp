/*
 * Builds the first-login key by appending a fixed suffix to the mobile number, and points two
 * shell hooks at the shared VNHealthKitStorage instance, looked up on each call.
 */
#include "steps/StepsSetup.h"

#include "core/widgets/AppShell.h"
#include "steps/VNHealthKitStorage.h"

namespace strido {

std::string firstLoginKey(const std::string& mobileNo) { return mobileNo + "ISFIRSTLOGIN"; }

void installStepsHooks() {
    auto& hooks = shellHooks();
    hooks.uploadHistoryStepData = [] { VNHealthKitStorage::shareInstance().uploadHistoryStepData(); };
    hooks.getPermissions = [] { VNHealthKitStorage::shareInstance().getPermissions(); };
}

}  // namespace strido
