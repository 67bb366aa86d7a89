#pragma once
// The view-toolkit tests' environment: the platform fixture plus a fresh
// application object and frame clock, and a window on a 375 x 667 screen.

#include "TestEnv.h"
#include "platform/Device.h"
#include "platform/ui/UI.h"

namespace uitest {

class UiTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ui::Application::resetShared();
        ui::FrameClock::shared().reset();
        window = ui::Window::make();
    }
    void TearDown() override {
        window.reset();
        ui::Application::resetShared();
        ui::FrameClock::shared().reset();
        PlatformTest::TearDown();
    }
    ui::WindowPtr window;
};

}  // namespace uitest
