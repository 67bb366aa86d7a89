/*
 * Base fixture for kit tests: it calls platform::resetAllKits after the platform setup and again
 * before the platform teardown, so scripted answers and logs do not carry between tests.
 */
#pragma once
// Every kit test starts from kits in their first state.

#include "TestEnv.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/kits/Contacts.h"
#include "platform/kits/HealthStore.h"
#include "platform/kits/ImagePicker.h"
#include "platform/kits/Kits.h"
#include "platform/kits/LocalAuthentication.h"
#include "platform/kits/PushClient.h"
#include "platform/kits/ShareKit.h"

class KitTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::resetAllKits();
    }
    void TearDown() override {
        platform::resetAllKits();
        PlatformTest::TearDown();
    }
};
