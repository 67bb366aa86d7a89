#pragma once
// The pay-security screens on a phone: the account fixture (fresh data
// folder, virtual clock, a window with the one navigation controller, the
// scripted server behind the clients) with the wallet's pictures, a key
// service that answers a fixed key, and a stand-in for the identity step of
// the set-up chain that records the popIndex it was given.
#include <memory>
#include <optional>
#include <string>

#include "../account/AccountTestSupport.h"
#include "core/util/DESLock.h"
#include "core/widgets/VNPopIndex.h"
#include "platform/ui/controls/AlertController.h"
#include "wallet/SecurityScreens.h"

namespace securitytest {

using namespace strido;
using testsupport::Reply;

inline constexpr const char* kKey = "Kx7pQ2mZ9vB4nL8w";
inline constexpr const char* kKeyPath = "/hadrixApp/user/api/getPwdKey";
inline const std::string kApp = "/stridoApp/strido/security/trading/";

// The text of the toast on the window (not an alert), or "".
inline std::string toastIn(ui::Window& window) {
    for (auto& v : window.findAllViews([](const ui::View& v) { return dynamic_cast<const VNCustomAlertView*>(&v); })) {
        auto& a = static_cast<VNCustomAlertView&>(*v);
        if (a.viewType == VNCustomAlertView::kToast && !a.isDismissing()) return a.messageString.value_or("");
    }
    return {};
}

// The identity screen's place in the chain: back follows the popIndex rule.
class ChainStepScreen : public VNViewController, public VNPopIndexScreen {
public:
    void viewDidLoad() override {
        VNViewController::viewDidLoad();
        setTitle("身份认证");
    }
    void doBack() override {
        if (auto nav = navigation()) VNPopIndexScreen::popBack(*nav, popIndex);
    }
};

class SecurityTest : public accounttest::AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        registerSecurityImages();
        registerSecurityScreens();
        registerScreen("VNIdentificationIDViewController", [] { return std::make_shared<ChainStepScreen>(); });
        freshServer();
    }
    // Forgets the requests and the scripted replies: every call succeeds, the key service gives kKey.
    void freshServer() {
        server->clear();
        server->setDefault(Reply::envelope(0, "", nlohmann::json::object()));
        server->script(kKeyPath, Reply::envelope(0, "", kKey));
    }
    // The text of the toast on screen (not an alert), or "".
    std::string toast() { return toastIn(*window); }
    void TearDown() override {
        registerScreen("VNIdentificationIDViewController", nullptr);
        AccountTest::TearDown();
    }

    // The plain text a cipher on the wire carries under the test key.
    static std::string plain(const nlohmann::json& cipher) {
        if (!cipher.is_string()) return "<not a text>";
        return DESLock::decryptUseDESkey(cipher.get<std::string>(), kKey).value_or("<unreadable>");
    }
    // A tap, then the replies in flight.
    void press(const ui::ViewPtr& view) {
        tap(view);
        settle();
    }
    // The system alert on screen, if any.
    std::shared_ptr<ui::AlertController> systemAlert() { return ui::AlertController::visibleAlertIn(*window); }
    // The app-wide alert (not a toast) on screen, if any.
    std::shared_ptr<VNCustomAlertView> appAlert() {
        for (auto& v : window->findAllViews([](const ui::View& v) { return dynamic_cast<const VNCustomAlertView*>(&v); })) {
            auto a = std::static_pointer_cast<VNCustomAlertView>(v);
            if (a->viewType == VNCustomAlertView::kAlert && !a->isDismissing()) return a;
        }
        return nullptr;
    }
    // Reads the record back from its file, as the next start would.
    static VNUserModel reloaded() {
        VNUserModel::shareInstance().reset();
        VNUserModel::loadLoginUserInfo();
        return VNUserModel::shareInstance();
    }
};

}  // namespace securitytest
