/*
 * Resets each kit's shared instance in turn, clearing their logs and scripts. The local
 * authentication script is reset through its static interface.
 */
#include "platform/kits/Kits.h"

#include "platform/kits/AnalyticsClient.h"
#include "platform/kits/Contacts.h"
#include "platform/kits/HealthStore.h"
#include "platform/kits/ImagePicker.h"
#include "platform/kits/LocalAuthentication.h"
#include "platform/kits/PushClient.h"
#include "platform/kits/ShareKit.h"

namespace platform {

void resetAllKits() {
    PushClient::shared().reset();
    AnalyticsClient::shared().reset();
    ShareKit::shared().reset();
    HealthStore::shared().reset();
    LocalAuthentication::reset();
    Contacts::shared().reset();
    ImagePicker::shared().reset();
}

}  // namespace platform
