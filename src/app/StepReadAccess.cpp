/*
 * Asks the health store for step read access and stores the answer under kDefaultsSetReadAccess.
 * getPermissions does nothing before system 8.0 or without health data. It asks at once when the
 * stored flag is set, and otherwise first shows an alert that explains why.
 */
#include "app/StepReadAccess.h"

#include "core/widgets/ShellNotifications.h"
#include "platform/Device.h"
#include "platform/UserDefaults.h"
#include "platform/kits/HealthStore.h"
#include "platform/ui/controls/AlertController.h"

namespace strido {

void getStepReadAccess() {
    platform::HealthStore::shared().requestAuthorization([](bool success, const platform::HealthStore::Error&) {
        // Every answer overwrites the flag and the error is ignored; a refusal means the
        // explaining alert appears again at the next launch.
        platform::UserDefaults::standard().setBool(kDefaultsSetReadAccess, success);
    });
}

void getPermissions() {
    if (platform::Device::current().systemVersionNumber() < 8.0) return;
    if (!platform::HealthStore::shared().isHealthDataAvailable()) return;
    if (platform::UserDefaults::standard().boolForKey(kDefaultsSetReadAccess)) {
        getStepReadAccess();
        return;
    }
    auto alert = ui::AlertController::make(kStepSwitchTitle, kStepSwitchMessage);
    alert->addAction(ui::AlertAction::make(kButtonOK, ui::AlertActionStyle::Cancel,
                                           [](const ui::AlertAction&) { getStepReadAccess(); }));
    // Declining makes no request; a second alert only shows where access can be switched on.
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Default, [](const ui::AlertAction&) {
        auto how = ui::AlertController::make(kStepSwitchTitle, kStepSwitchPath);
        how->addAction(ui::AlertAction::make(kButtonOK, ui::AlertActionStyle::Cancel));
        how->show();
    }));
    alert->show();
}

}  // namespace strido
