#pragma once
// A window of 320 x 480 points on the virtual clock for the controls' tests.

#include <memory>

#include "TestEnv.h"
#include "platform/ui/Window.h"

namespace uictest {

class WindowTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        testenv::PlatformTest::SetUp();
        window = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 480));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Views leave while the window is still whole.
        window->endEditing(true);
        window->removeAllSubviews();
        window.reset();
        testenv::PlatformTest::TearDown();
    }

    std::shared_ptr<ui::Window> window;
};

}  // namespace uictest
