#pragma once
// The whole app on a simulated phone with the home screen on top, against
// the scripted loopback server: read access granted, the rate settings of
// the service, and helpers to walk, to read what the screen shows and to
// count what went on the wire.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "core/service/VNBaseService.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/widgets/VNCustomAlertView.h"
#include "platform/InFlight.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/ui/controls/AlertController.h"
#include "steps/LocalDays.h"
#include "steps/VNHomeViewController.h"

namespace hometest {

using namespace strido;
using testsupport::Reply;

inline constexpr const char* kReport = "/stridoApp/strido/sport/dailyReport";
inline constexpr const char* kIncome = "/stridoApp/strido/security/income/getIncome";
inline constexpr const char* kRate = "/stridoApp/strido/security/income/getRate";
inline constexpr const char* kPayStatus = "/stridoApp/strido/security/trading/checkStatus";

class HomeTest : public apptest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        platform::HealthStore::shared().setHealthDataAvailable(true);
        rate(0);
    }

    // The service's rate settings (answered at launch).
    void rate(int stepInterval) {
        server->script(kRate, Reply::envelope(0, "", {{"activityNo", "1"}, {"minRate", 4}, {"maxRate", 12},
                                                      {"stepInterval", stepInterval}, {"pwdOutTimeInterval", 3600},
                                                      {"recommendStatus", 0}}));
    }
    // A later start of a logged-in user (the token still valid), settled on the home screen.
    void launchLoggedIn() {
        notFirstStart();
        storeRecord(true, false, false, "2099-01-01 00:00:00");
        launch();
        advance(2);  // the notices of becoming active come 1.5 s late
        settleAll();
    }
    void launchVisitor() {
        notFirstStart();
        storeRecord(false);
        launch();
        advance(2);
        settleAll();
    }
    // Runs what is due until nothing is in flight (replies come in real time; the clock stands).
    void settleAll() { settle(); }
    // One service call, waited for (at most 10 s of real time); an empty reply when none came.
    VNResponse call(const std::function<void(VNBaseService::ResponseBlock)>& start) {
        auto got = std::make_shared<std::optional<VNResponse>>();
        start([got](const VNResponse& r) { *got = r; });
        platform::RunLoop::main().runUntil([&] { return got->has_value(); }, 10);
        return got->value_or(VNResponse{});
    }
    // Moves the clock on, letting replies arrive on the way.
    void pass(double seconds) {
        const double step = 0.05;
        for (double done = 0; done < seconds - 1e-9; done += step) {
            advance(std::min(step, seconds - done));
            settleAll();
        }
    }

    std::shared_ptr<VNHomeViewController> home() {
        return std::dynamic_pointer_cast<VNHomeViewController>(delegate->navigationVC()->viewControllers().front());
    }
    ui::ViewControllerPtr top() { return delegate->navigationVC()->topViewController(); }
    ui::ViewPtr navView() { return delegate->navigationVC()->view(); }

    double today() const { return LocalDays().startOfDay(platform::RunLoop::main().wallTime()); }
    std::string todayText() const { return LocalDays().dateText(platform::RunLoop::main().wallTime()); }
    // Today's counted steps become n (the observer hears of it).
    void walk(double n) {
        platform::HealthStore::shared().setSamplesForDay(today(), {{n, today() + 3600, today() + 3660, false}});
        settleAll();
    }
    std::size_t count(const char* path) { return server->requestsTo(path).size(); }

    static bool shown(const ui::View& v) {
        for (const ui::View* p = &v; p; p = p->superview())
            if (p->isHidden() || p->alpha() <= 0.01) return false;
        return v.window() != nullptr;
    }
    // The texts on screen now.
    std::vector<std::string> screenTexts() {
        std::vector<std::string> out;
        for (auto& v : delegate->window()->findAllViews([](const ui::View& v) { return !v.displayedText().empty(); }))
            if (shown(*v)) out.push_back(v->displayedText());
        return out;
    }
    bool onScreen(const std::string& text) {
        auto t = screenTexts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    ui::ViewPtr byId(const std::string& id) {
        auto all = delegate->window()->findAllViews([&](const ui::View& v) { return v.accessibilityIdentifier() == id; });
        for (auto& v : all)
            if (shown(*v)) return v;
        return nullptr;
    }
    bool tapId(const std::string& id) {
        auto v = byId(id);
        return v && delegate->window()->tapView(*v);
    }
    std::shared_ptr<ui::AlertController> systemAlert() {
        return ui::AlertController::visibleAlertIn(*delegate->window());
    }
};

}  // namespace hometest
