#pragma once
// The account screens on a phone: a fresh data folder, the virtual clock, a
// window of a chosen size whose root is the one navigation controller on a
// plain first screen, a scripted loopback server behind the service clients,
// the fingerprint reader reset, and the notices the screens post recorded.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedServer.h"
#include "ServiceClients.h"
#include "Strokes.h"
#include "TestEnv.h"
#include "Touches.h"
#include "account/AccountScreens.h"
#include "account/PCCircleViewConst.h"
#include "core/service/VNBaseHandle.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/AppImages.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "platform/Device.h"
#include "platform/InFlight.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/kits/LocalAuthentication.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/TextField.h"

namespace accounttest {

using namespace strido;

class AccountTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ui::Application::resetShared();
        registerAppImages();
        registerAccountImages();
        platform::LocalAuthentication::reset();
        platform::AnalyticsClient::shared().reset();
        VNUserModel::shareInstance().reset();
        PCCircleViewConst::saveGestureKey(std::nullopt, kGestureOneSaveKey);
        server = &testsupport::ScriptedServer::sharedForRun();
        server->clear();
        server->setDefault(testsupport::Reply::envelope(0, "", nlohmann::json::object()));
        testsupport::pointServiceClients(server->baseURL());
        for (const char* n : {"kNotificationLogined", "kNotificationLoginOut", "kNotificationRefreshLeftMenu"}) {
            std::string name = n;
            platform::NotificationCenter::defaultCenter().addObserver(
                this, name, [this, name](const platform::Notification&) { posted.push_back(name); });
        }
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        nav.reset();
        window.reset();
        ui::Application::resetShared();
        VNUserModel::shareInstance().reset();
        PlatformTest::TearDown();
    }

    // A window of the screen size with the navigation controller on a plain first screen.
    void makeWindow(double width = 375, double height = 667) {
        auto& d = platform::Device::current();
        d.screenWidth = width;
        d.screenHeight = height;
        window = std::make_shared<ui::Window>();
        root = std::make_shared<VNViewController>();
        root->setTitle("Strido");
        nav = std::make_shared<VNNavigationController>(root);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    // Pushes the screen and lets the push settle.
    template <class T>
    std::shared_ptr<T> push(std::shared_ptr<T> screen) {
        if (!window) makeWindow();
        nav->pushViewController(screen, false);
        window->layoutTree();
        advance(0.5);
        return screen;
    }
    ui::ViewControllerPtr top() const { return nav->viewControllers().back(); }

    // Types into a field as a user does: a tap to focus, then the keys.
    void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) { testenv::typeInto(*window, field, text); }
    void tap(const ui::ViewPtr& view) {
        ASSERT_TRUE(view);
        testenv::tapOn(*window, *view);
    }
    ui::ViewPtr viewShowing(const std::string& text) { return testenv::viewShowing(*window, text); }
    // Every text on screen now (toasts and alerts included).
    bool shows(const std::string& text) { return viewShowing(text) != nullptr; }
    // The texts of the overlays shown (toasts, alerts), newest last.
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (auto& v : window->findAllViews([](const ui::View& v) { return dynamic_cast<const VNCustomAlertView*>(&v); }))
            out.push_back(static_cast<VNCustomAlertView&>(*v).messageString.value_or(""));
        return out;
    }
    std::string lastToast() {
        auto all = toasts();
        return all.empty() ? std::string() : all.front();
    }
    // Clears the toasts (they leave by themselves after about 2 s).
    void letToastsGo() { advance(2.5); }

    // Runs the main loop (virtual time standing still) until every request sent has had its
    // answer handled and nothing is due: settled by state, as the simulator settles a step.
    void settle() { ASSERT_TRUE(platform::InFlight::settle(30)) << platform::InFlight::count() << " still in flight"; }
    int count(const std::string& name) const { return static_cast<int>(std::count(posted.begin(), posted.end(), name)); }

    testsupport::ScriptedServer* server = nullptr;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<VNViewController> root;
    std::shared_ptr<VNNavigationController> nav;
    std::vector<std::string> posted;
};

}  // namespace accounttest
