/*
 * Carries out one scripted step against the app's simulated system services. It can answer an open
 * contacts or image picker, check the pasteboard or the last outside address the app opened, or
 * click a link in the visible web page. runAppStep returns true when the step succeeds. Otherwise
 * it writes a readable sentence into *why and returns false. Picture paths in a script are taken
 * relative to the script's folder.
 */
#include "AppSteps.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/kits/Contacts.h"
#include "platform/kits/ImagePicker.h"
#include "platform/ui/Application.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/WebView.h"

namespace sim {

namespace {

// Reading fails both when the file cannot be opened and when it is empty, so a zero-byte picture
// is reported as unreadable.
bool readPicture(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *bytes = ss.str();
    return !bytes->empty();
}

// The front-most web view that can be seen.
std::shared_ptr<ui::WebView> frontWebView(ui::Window& window) {
    // A view counts as shown only if neither it nor any view above it is hidden or at alpha 0.01
    // or lower. The first view that passes, in findAllViews' order, is returned.
    for (auto& v : window.findAllViews([](const ui::View& v) { return dynamic_cast<const ui::WebView*>(&v); })) {
        bool shown = true;
        for (const ui::View* p = v.get(); p; p = p->superview())
            if (p->isHidden() || p->alpha() <= 0.01) shown = false;
        if (shown) return std::static_pointer_cast<ui::WebView>(v);
    }
    return nullptr;
}

}  // namespace

bool runAppStep(const Step& step, const std::string& scriptDir, ui::Window* window, std::string* why) {
    switch (step.kind) {
        case StepKind::Contact: {
            auto& contacts = platform::Contacts::shared();
            if (!contacts.isPickerShowing()) {
                *why = "no contacts picker is open";
                return false;
            }
            // The text "cancel" is checked before the address book lookup, so it always dismisses
            // the picker.
            if (step.text == "cancel") {
                contacts.pickCancel();
                return true;
            }
            if (!contacts.contactWithIdentifier(step.text)) {
                *why = "the address book has no contact \"" + step.text + "\"";
                return false;
            }
            contacts.pickContact(step.text, platform::Contacts::kPhoneNumbersProperty, static_cast<std::size_t>(step.count));
            return true;
        }
        case StepKind::Picture: {
            auto& picker = platform::ImagePicker::shared();
            if (!picker.isPickerShowing()) {
                *why = "no image picker is open";
                return false;
            }
            if (step.text == "cancel") {
                picker.scriptCancel();
                return true;
            }
            std::filesystem::path path(step.text);
            // A relative path is joined to the script's folder, not the working directory, e.g.
            // "pics/a.png" with scriptDir "/s" becomes "/s/pics/a.png".
            if (path.is_relative()) path = std::filesystem::path(scriptDir) / path;
            std::string bytes;
            if (!readPicture(path.string(), &bytes)) {
                *why = "cannot read the picture " + path.string();
                return false;
            }
            // A file whose first three bytes match this prefix is sent as JPEG; every other file
            // is sent as PNG without any further check.
            const bool jpeg = bytes.size() > 2 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
            picker.scriptPick({jpeg ? "image/jpeg" : "image/png", bytes, std::nullopt});
            return true;
        }
        case StepKind::Pasteboard: {
            auto text = ui::Pasteboard::general().string();
            // The pasteboard's string is optional. An empty pasteboard never equals step.text, not
            // even when step.text is empty.
            if (text == step.text) return true;
            *why = "the pasteboard holds " + (text ? "\"" + *text + "\"" : std::string("nothing"));
            return false;
        }
        case StepKind::Opened: {
            const auto& opened = ui::Application::shared().openedURLs();
            // Only the most recently opened address is compared; an earlier match does not count.
            if (!opened.empty() && opened.back() == step.text) return true;
            *why = opened.empty() ? std::string("the app opened no outside address")
                                  : "the last outside address opened is " + opened.back();
            return false;
        }
        case StepKind::Link: {
            // With no window, no web view can be found, and the step fails with the same reason.
            auto web = window ? frontWebView(*window) : nullptr;
            if (!web) {
                *why = "no web page is on screen";
                return false;
            }
            web->clickLink(step.text);
            return true;
        }
        // Step kinds that are not handled here are refused with a reason instead of being ignored.
        default:
            *why = "not a step of the app";
            return false;
    }
}

}  // namespace sim
