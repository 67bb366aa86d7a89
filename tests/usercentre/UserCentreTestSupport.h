#pragma once
// The user centre's screens in the running shell: a logged-in user, the
// scripted server behind the services, the kits reset, and helpers to open a
// screen, read what the window shows, tap by text and read the wire.
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "platform/kits/Contacts.h"
#include "platform/kits/ImagePicker.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/controls/AlertController.h"

namespace uctest {

using namespace strido;

inline bool isShown(const ui::View& view) {
    ui::Window* w = view.window();
    if (!w) return false;
    for (const ui::View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    return view.convertRectToView(view.bounds(), nullptr).intersects(w->bounds());
}

class UserCentreTest : public apptest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        platform::Contacts::shared().reset();
        platform::ImagePicker::shared().reset();
        ui::Pasteboard::general().clear();
    }

    // A logged-in user (no lock) on a phone of that size, the launch overlay gone.
    void start(double width = 375, double height = 667) {
        auto& d = platform::Device::current();
        d.screenWidth = width;
        d.screenHeight = height;
        notFirstStart();
        storeRecord(true, false, false, "2099-01-01 00:00:00");
        launch();
        advance(3.6);
        settle();
    }

    std::shared_ptr<ui::NavigationController> nav() const { return delegate->navigationVC(); }
    ui::ViewControllerPtr top() const { return nav()->topViewController(); }
    template <class T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(top());
    }
    // The class name of the screen on top: the one a placeholder stands in
    // for, or the screen's own (without its namespace).
    std::string topClass() const {
        auto t = top();
        if (!t) return {};
        if (auto p = std::dynamic_pointer_cast<VNPlaceholderViewController>(t)) return p->screenClassName();
        int status = 0;
        const auto& screen = *t;
        char* name = abi::__cxa_demangle(typeid(screen).name(), nullptr, nullptr, &status);
        std::string out = name ? name : typeid(screen).name();
        std::free(name);
        auto colon = out.rfind("::");
        return colon == std::string::npos ? out : out.substr(colon + 2);
    }

    // Pushes a new screen as its opener would, and lets it load.
    template <class T>
    std::shared_ptr<T> open() {
        auto s = std::make_shared<T>();
        nav()->pushViewController(s, false);
        settleAndWait(0.5);
        return s;
    }

    void settleAndWait(double seconds) {
        settle();
        advance(seconds);
        settle();
    }

    // The texts the window shows now.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        auto w = delegate->window();
        for (auto& v : w->findAllViews([](const ui::View& v) { return !v.displayedText().empty(); }))
            if (isShown(*v)) out.push_back(v->displayedText());
        return out;
    }
    bool shows(const std::string& text) const {
        auto t = shownTexts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    // Taps the shown view with exactly that text (or that accessibility id)
    // that a finger on its centre would reach; false when none.
    bool tap(const std::string& text) {
        return tapFirst([&](const ui::View& v) { return v.displayedText() == text; });
    }
    bool tapId(const std::string& id) {
        return tapFirst([&](const ui::View& v) { return v.accessibilityIdentifier() == id; });
    }
    bool tapFirst(const std::function<bool(const ui::View&)>& match) {
        auto w = delegate->window();
        w->layoutTree();
        for (auto& v : w->findAllViews(match)) {
            if (!isShown(*v)) continue;
            const ui::Point centre = v->convertPointToView(v->bounds().center(), nullptr);
            auto hit = w->hitTest(centre, nullptr);
            if (!hit || !(hit == v || hit->isDescendantOfView(v.get()) || v->isDescendantOfView(hit.get()))) continue;
            bool ok = w->tapView(*v);
            settle();
            return ok;
        }
        return false;
    }
    void pressDelete(int times) {
        for (int i = 0; i < times; ++i) delegate->window()->pressDeleteBackward();
        settle();
    }
    bool type(const std::string& text) {
        bool ok = delegate->window()->typeText(text);
        settle();
        return ok;
    }

    // The front-most app-wide alert or toast over the window, and the system alert.
    std::shared_ptr<VNCustomAlertView> overlay() const {
        auto v = delegate->window()->findView([](const ui::View& v) {
            auto a = dynamic_cast<const VNCustomAlertView*>(&v);
            return a && !a->isDismissing();
        });
        return std::dynamic_pointer_cast<VNCustomAlertView>(v);
    }
    std::shared_ptr<ui::AlertController> systemAlert() const {
        auto v = delegate->window()->findView([](const ui::View& v) { return dynamic_cast<const ui::AlertController*>(&v); });
        return std::dynamic_pointer_cast<ui::AlertController>(v);
    }

    // JSON bodies and query parameters of the requests to a path of the application service.
    std::vector<testsupport::RecordedRequest> sent(const std::string& path) const {
        return server->requestsTo("/stridoApp/" + path);
    }
    void reply(const std::string& path, int code, const nlohmann::json& content = nullptr, const std::string& desc = "") {
        server->script("/stridoApp/" + path, testsupport::Reply::envelope(code, desc, content));
    }
};

}  // namespace uctest
