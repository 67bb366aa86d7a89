#pragma once
// A window of a chosen screen size on the virtual clock, for widget tests.
#include <memory>

#include "TestEnv.h"
#include "core/widgets/AppImages.h"
#include "platform/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/ViewController.h"

namespace widgettest {

class WidgetTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ui::Application::resetShared();
        strido::registerAppImages();
    }
    void TearDown() override {
        window.reset();
        ui::Application::resetShared();
        PlatformTest::TearDown();
    }
    // A visible window of the device's screen with an empty root screen.
    std::shared_ptr<ui::View> makeWindow(double width = 375, double height = 667) {
        auto& d = platform::Device::current();
        d.screenWidth = width;
        d.screenHeight = height;
        window = std::make_shared<ui::Window>();
        auto root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        return root->view();
    }
    std::shared_ptr<ui::Window> window;
};

}  // namespace widgettest
