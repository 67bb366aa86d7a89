/*
 * Keeps the process-wide screen registry and the shell hooks, and builds screens from them.
 * registerScreen fills a map from class name to factory. registeredScreen, makeScreen and
 * makeWebScreen look names up in that map and fall back to a placeholder or the in-app web page. A
 * screen must be registered before it is looked up, or the lookup takes the fallback.
 */
#include "core/widgets/AppShell.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "core/widgets/VNHtml5ViewController.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/Application.h"

namespace strido {

// Null when the application's delegate is not an AppShell.
std::shared_ptr<AppShell> AppShell::current() {
    return std::dynamic_pointer_cast<AppShell>(ui::Application::shared().delegate());
}

// A function-local static, so the map is built on first use, even when a registration runs during
// static initialisation.
static std::map<std::string, ScreenFactory>& registry() {
    static std::map<std::string, ScreenFactory> screens;
    return screens;
}

void registerScreen(const std::string& className, ScreenFactory factory) {
    // Registering a name again replaces the earlier factory.
    registry()[className] = std::move(factory);
}

ShellHooks& shellHooks() {
    static ShellHooks hooks;
    return hooks;
}

void unsetShellHook(const char* name) {
#ifndef NDEBUG
    // A run that plays the whole app before every part exists (the demo's
    // test) may ask for the release behaviour by name.
    const char* mode = std::getenv("STRIDO_UNSET_SHELL_HOOKS");
    // Only the exact value report avoids the abort; an unset or any other value stops the debug
    // build.
    if (!mode || std::string(mode) != "report") {
        std::fprintf(stderr,
                     "strido: the shell hook %s is not set; the part of the app that does this work must set it\n",
                     name);
        std::abort();
    }
#endif
    std::fprintf(stderr, "strido: the shell hook %s is not set; skipped\n", name);
}

std::shared_ptr<ui::ViewController> registeredScreen(const std::string& className) {
    auto it = registry().find(className);
    // A name registered with an empty factory gives null, just as an unregistered one does.
    return it != registry().end() && it->second ? it->second() : nullptr;
}

std::vector<std::string> registeredScreenNames() {
    std::vector<std::string> names;
    // Map order, so the names come out sorted by class name; empty factories are left out.
    for (const auto& [name, factory] : registry())
        if (factory) names.push_back(name);
    return names;
}

std::shared_ptr<ui::ViewController> makeWebScreen(const std::string& className, const std::string& url,
                                                  const std::string& title) {
    auto vc = registeredScreen(className);
    auto page = std::dynamic_pointer_cast<WebPageScreen>(vc);
    // A registered screen that is not a WebPageScreen is dropped, and the in-app web page is used
    // instead.
    if (!page) {
        auto h5 = std::make_shared<VNHtml5ViewController>();
        vc = h5;
        page = h5;
    }
    page->setWebUrl(url);
    page->setPageTitle(title);
    return vc;
}

std::shared_ptr<ui::ViewController> makeScreen(const std::string& className, const std::string& placeholderTitle) {
    if (auto vc = registeredScreen(className)) return vc;
    return std::make_shared<VNPlaceholderViewController>(className, placeholderTitle);
}

}  // namespace strido
