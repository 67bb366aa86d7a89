#pragma once
// The whole shell on a simulated phone: a fresh data folder, the virtual
// clock, a scripted loopback server behind both service clients, the kits
// reset, and the application launched with our delegate.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedServer.h"
#include "ServiceClients.h"
#include "TestEnv.h"
#include "app/AppDelegate.h"
#include "app/AppEntry.h"
#include "core/service/VNBaseHandle.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "core/widgets/AppShell.h"
#include "platform/Device.h"
#include "platform/InFlight.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/kits/HealthStore.h"
#include "platform/kits/LocalAuthentication.h"
#include "platform/kits/PushClient.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "steps/VNHealthKitStorage.h"

namespace apptest {

using namespace strido;

// The application and the kits the shell talks to (analytics, push, sharing, steps), as on a fresh phone.
inline void resetShellKits() {
    ui::Application::resetShared();
    platform::AnalyticsClient::shared().reset();
    platform::PushClient::shared().reset();
    platform::ShareKit::shared().reset();
    platform::HealthStore::shared().reset();
}

class ShellTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        resetShellKits();
        // Read access granted on an earlier run: no step alert unless a test asks.
        platform::UserDefaults::standard().setBool("SET_READ_ACCESS", true);
        VNHealthKitStorage::shareInstance().reset();
        platform::LocalAuthentication::reset();
        shellHooks() = {};
        server = &testsupport::ScriptedServer::sharedForRun();
        server->clear();
        server->setDefault(testsupport::Reply::envelope(0, "", nlohmann::json::object()));
        testsupport::pointServiceClients(server->baseURL());
        // The service's web pages come from the same loopback server.
        AppSettings::current().appServiceBaseURL = server->baseURL("/stridoApp");
        AppSettings::current().accountServiceBaseURL = server->baseURL("/hadrixApp");
        for (const char* n : {"kNotificationAutoLogined", "kNotificationRefreshUserSteps", "kNotificationLoginOut",
                              "kNotificationRefreshLeftMenu", "kInformationSetState",
                              "kNotificationRefreshMinRateAndMaxRate"}) {
            std::string name = n;
            platform::NotificationCenter::defaultCenter().addObserver(
                this, name, [this, name](const platform::Notification&) { posted.push_back(name); });
        }
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        ui::Application::resetShared();
        delegate.reset();
        VNHealthKitStorage::shareInstance().reset();
        VNUserModel::shareInstance() = VNUserModel();
        AppSettings::reset();
        PlatformTest::TearDown();
    }

    // A record on disk, loaded by the launch.
    void storeRecord(bool logined, bool gesture = false, bool touchID = false, const std::string& expire = "") {
        auto& r = VNUserModel::shareInstance();
        r = VNUserModel();
        r.setIsLogined(logined);
        r.setIsSetGesturePwd(gesture);
        r.setIsOpenTouchID(touchID);
        r.setMobileNo(std::string("13800000000"));
        r.setToken(std::string("tok"));
        if (!expire.empty()) r.setExpireTime(expire);
        VNUserModel::saveLoginUserInfo();
    }
    void notFirstStart() { platform::UserDefaults::standard().setBool("EXITS", true); }

    // Launches (finished launching, then active) and lets the replies arrive.
    void launch(const nlohmann::json& options = nlohmann::json::object()) {
        delegate = std::static_pointer_cast<AppDelegate>(makeApplicationDelegate());
        ui::Application::shared().setDelegate(delegate);
        ui::Application::shared().launch(options);
        settle();
    }
    // Runs the main loop (virtual time standing still) until every request sent has had its
    // answer handled and nothing is due: settled by state, as the simulator settles a step.
    void settle() { ASSERT_TRUE(platform::InFlight::settle(30)) << platform::InFlight::count() << " still in flight"; }
    int count(const std::string& name) const { return static_cast<int>(std::count(posted.begin(), posted.end(), name)); }

    testsupport::ScriptedServer* server = nullptr;
    std::shared_ptr<AppDelegate> delegate;
    std::vector<std::string> posted;
};

}  // namespace apptest
