#pragma once
// What the step road's tests share: a fresh phone whose health store has
// granted read access, the step storage in its first state, an empty user
// record, and the service clients on the scripted loopback server.
#include <optional>
#include <string>
#include <vector>

#include "ScriptedServer.h"
#include "TestEnv.h"
#include "core/service/VNBaseHandle.h"
#include "core/store/VNUserModel.h"
#include "platform/Device.h"
#include "platform/InFlight.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "platform/kits/HealthStore.h"
#include "platform/kits/Kits.h"
#include "steps/LocalDays.h"
#include "steps/VNHealthKitStorage.h"

namespace stepstest {

using strido::LocalDays;
using strido::VNHealthKitStorage;
using strido::VNUserModel;
using Sample = platform::HealthStore::Sample;

class StepsTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::resetAllKits();
        VNHealthKitStorage::shareInstance().reset();
        VNUserModel::shareInstance().reset();
        server = &testsupport::ScriptedServer::sharedForRun();
        server->clear();
        server->setDefault(testsupport::Reply::envelope(0, "", nlohmann::json::object()));
        strido::VNHttpsHandle::newInstance().setBaseURL(server->baseURL("/stridoApp"));
        strido::VNUserHandle::newInstance().setBaseURL(server->baseURL("/hadrixApp"));
    }
    void TearDown() override {
        VNHealthKitStorage::shareInstance().reset();
        VNUserModel::shareInstance().reset();
        platform::resetAllKits();
        PlatformTest::TearDown();
    }

    // Read access asked for and granted, as after the launch alert.
    void grantReadAccess() {
        VNHealthKitStorage::shareInstance().getStepReadAccess();
        runUntilIdle();
    }
    void logIn(const std::string& mobile = "13812345678") {
        auto& r = VNUserModel::shareInstance();
        r.setIsLogined(true);
        r.setIsNeedUploadSteps(true);
        r.setMobileNo(mobile);
    }
    double now() const { return platform::RunLoop::main().wallTime(); }
    // Local midnight of the day `offset` days from today, in the phone's zone.
    double dayStart(int offset = 0) const {
        LocalDays days;
        return days.addDays(now(), offset);
    }
    std::string dateText(int offset = 0) const { return LocalDays().dateText(dayStart(offset)); }
    // Counted steps in a day's morning (and typed-in ones, when asked).
    void walk(int dayOffset, double steps, bool byHand = false) {
        platform::HealthStore::shared().addSample({steps, dayStart(dayOffset) + 3600, dayStart(dayOffset) + 3660, byHand});
    }
    void useZone(const std::string& zone) { platform::Device::current().timeZone = zone; }
    // Waits (real time, the virtual clock standing) until the server has seen n requests to the path.
    bool waitForRequests(const std::string& path, std::size_t n, double seconds = 5) {
        return platform::RunLoop::main().runUntil([&] { return server->requestsTo(path).size() >= n; }, seconds);
    }
    // Runs what is due until no request or worker job is in flight (their
    // replies come back in real time; the virtual clock stands).
    void settle() {
        for (int i = 0; i < 1000; ++i) {
            runUntilIdle();
            if (platform::InFlight::count() == 0) break;
            platform::InFlight::waitUntilIdleOrPost(5);
        }
        runUntilIdle();
    }

    testsupport::ScriptedServer* server = nullptr;
};

inline constexpr const char* kReportPath = "/stridoApp/strido/sport/dailyReport";

}  // namespace stepstest
