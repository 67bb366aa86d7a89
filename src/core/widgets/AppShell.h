#pragma once
// What every screen reaches through the application's delegate: the one
// navigation controller, the slide container, and the shell's toast.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"

namespace strido {

struct VNResponse;


class AppShell {
public:
    virtual ~AppShell() = default;
    virtual std::shared_ptr<ui::NavigationController> navigationVC() const = 0;
    virtual std::shared_ptr<ui::ViewController> leftSideVC() const = 0;
    virtual bool ignoreNextApplicationDidBecomeActive() const = 0;
    virtual void setIgnoreNextApplicationDidBecomeActive(bool ignore) = 0;
    virtual void changeToRootVC() = 0;
    virtual void showToastAlertWithMessage(const std::string& message) = 0;

    // The shell of the running application (the application's delegate), or null.
    static std::shared_ptr<AppShell> current();
};

// Work that other parts of the app hand to the shell: the past-day step
// upload the background task runs, the health-store read access asked for at
// launch, and the side menu's invitation totals query. Empty until those
// parts set them. The shell reaches an unset upload or invitation hook
// through unsetShellHook, which stops a debug build.
struct ShellHooks {
    std::function<void()> uploadHistoryStepData;
    std::function<void()> getPermissions;
    // The invitation totals query (its reply as the service classes give it).
    std::function<void(std::function<void(const VNResponse&)>)> queryForInviteSum;
};
ShellHooks& shellHooks();

// A hook the shell needs is still unset: a debug build stops here with a
// message naming it; a release build reports it in one line on stderr, and
// the shell skips that work. STRIDO_UNSET_SHELL_HOOKS=report gives a debug
// build the release behaviour (for the demo's test until those parts land).
void unsetShellHook(const char* name);

// Screens built by later parts of the app register here under their class
// name; a screen not registered yet is stood in for by a titled placeholder.
using ScreenFactory = std::function<std::shared_ptr<ui::ViewController>()>;
void registerScreen(const std::string& className, ScreenFactory factory);
// The registered screen, else a placeholder screen with the given title.
std::shared_ptr<ui::ViewController> makeScreen(const std::string& className, const std::string& placeholderTitle);
// A web page screen: the registered one set up with the address and title,
// else the in-app web page.
std::shared_ptr<ui::ViewController> makeWebScreen(const std::string& className, const std::string& url,
                                                  const std::string& title);
// The registered screen only (null when none is registered).
std::shared_ptr<ui::ViewController> registeredScreen(const std::string& className);
// The class names registered so far, in order.
std::vector<std::string> registeredScreenNames();

}  // namespace strido
