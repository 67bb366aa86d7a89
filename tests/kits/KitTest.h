#pragma once
// Every kit test starts from kits in their first state.

#include "TestEnv.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/kits/Contacts.h"
#include "platform/kits/HealthStore.h"
#include "platform/kits/ImagePicker.h"
#include "platform/kits/LocalAuthentication.h"
#include "platform/kits/PushClient.h"
#include "platform/kits/ShareKit.h"

class KitTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        resetKits();
    }
    void TearDown() override {
        resetKits();
        PlatformTest::TearDown();
    }

private:
    static void resetKits() {
        platform::PushClient::shared().reset();
        platform::AnalyticsClient::shared().reset();
        platform::ShareKit::shared().reset();
        platform::HealthStore::shared().reset();
        platform::LocalAuthentication::reset();
        platform::Contacts::shared().reset();
        platform::ImagePicker::shared().reset();
    }
};
