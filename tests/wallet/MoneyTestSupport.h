#pragma once
// The money screens on a phone: the pay-security fixture (fresh data folder,
// virtual clock, a window with the one navigation controller on a plain home
// screen, the scripted server behind the clients, a key service with a fixed
// key) with the money screens and pictures registered, a user logged in with
// a bound card, and the notices the screens post recorded.
#include <string>
#include <vector>

#include "SecurityTestSupport.h"
#include "steps/StepsImages.h"
#include "steps/StepsSetup.h"
#include "wallet/MoneyScreens.h"

namespace moneytest {

using namespace strido;
using testsupport::Reply;
using securitytest::kKey;
using securitytest::kKeyPath;

inline const std::string kCash = "/stridoApp/strido/security/cash/";
inline const std::string kTotals = "/stridoApp/strido/security/income/getHistoryIncome";
inline const std::string kCheckPwd = "/stridoApp/strido/security/trading/checkPwd";
inline const std::string kIdCardInfo = "/stridoApp/strido/userInfo/idCardInfo";

// Types the six digits into the pay-password box on the window, then lets the
// key and the request that follows come back.
inline void payInto(ui::Window& window, const std::string& digits) {
    auto settle = [] { ASSERT_TRUE(platform::InFlight::settle(30)) << platform::InFlight::count() << " still in flight"; };
    platform::RunLoop::main().advance(0.31);
    for (char c : digits) window.typeText(std::string(1, c));
    settle();
    platform::RunLoop::main().advance(0.31);
    settle();
}

class MoneyTest : public securitytest::SecurityTest {
protected:
    void SetUp() override {
        SecurityTest::SetUp();
        registerStepsImages();
        registerMoneyImages();
        registerMoneyScreens();
        auto& record = VNUserModel::shareInstance();
        record.setIsLogined(true);
        record.setMobileNo(std::string("13700005555"));
        record.setBankVerfiy(1);
        record.setBankNo(std::string("***************3445"));
        record.setBankName(std::string("招商银行"));
        record.setIssueBank(3);
        VNUserModel::saveLoginUserInfo();
        platform::NotificationCenter::defaultCenter().addObserver(
            this, kNotificationRefreshBalanceAmt,
            [this](const platform::Notification&) { posted.push_back(kNotificationRefreshBalanceAmt); });
    }
    void payWith(const std::string& digits) { payInto(*window, digits); }
    // The pay-password box on screen, if any.
    std::shared_ptr<VNCustomAlertView> payBox() {
        for (auto& v : window->findAllViews([](const ui::View& v) { return dynamic_cast<const VNCustomAlertView*>(&v); })) {
            auto a = std::static_pointer_cast<VNCustomAlertView>(v);
            if (a->viewType == VNCustomAlertView::kPayPassword && !a->isDismissing()) return a;
        }
        return nullptr;
    }
    // Types into a field from empty, then leaves it.
    void fill(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        field->setText("");
        type(field, text);
        window->endEditing(true);
    }
    // The last request's parameters (query for GET, body for POST).
    static nlohmann::json sentParams(const testsupport::RecordedRequest& r) {
        if (!r.body.empty()) return r.jsonBody();
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [k, v] : r.params) out[k] = v;
        return out;
    }
};

}  // namespace moneytest
