#pragma once
// The base of every screen: the common background and back button, all
// navigation through the application's one navigation controller, progress
// and toasts shown one way, page tracking by title, keyboard hooks.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/widgets/AppShell.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace strido {

class VNViewController : public ui::ViewController {
public:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;

    // The background picture under everything else and the back button on the left of the bar.
    void initCustomNavigationBackButton();

    // Hooks for the screens.
    virtual void rightBarButtonItemClick() {}
    virtual void keyboardWillShow(const platform::Notification& note) { (void)note; }
    virtual void keyboardWillHide(const platform::Notification& note) { (void)note; }
    virtual void doBack();

    // Navigation, always on the application's one navigation controller.
    void pushViewControlleranimated(const ui::ViewControllerPtr& vc, bool animated);
    void popViewControllerAnimated(bool animated);
    void popToRootViewControllerAnimated(bool animated);
    std::vector<ui::ViewControllerPtr> popToViewControlleranimated(const ui::ViewController* vc, bool animated);
    std::vector<ui::ViewControllerPtr> viewControllers() const;
    void presentViewControlleranimatedcompletion(const ui::ViewControllerPtr& vc, bool animated,
                                                 std::function<void()> completion = nullptr);
    void dismissViewControllerAnimatedcompletion(bool animated, std::function<void()> completion = nullptr);
    void setNavigationBarHidden(bool hidden);
    // Pushes the screen when a user is logged in, else the login screen.
    void checkLoginPushanimated(const ui::ViewControllerPtr& vc, bool animated);
    void skipToLoginView();
    void openHtml5ViewviewTitle(const std::string& url, const std::string& title);

    void showRightBarButtonItemWithImage(const ui::Image& image);

    // Progress: the status bar's indicator and overlays on the screen's view.
    void showStatusProgress();
    void hideStatusProgress();
    void showProgress();
    void hideProgress();
    void hideAllProgress();

    // A toast on the navigation controller's view; blank, empty or JSON-null
    // texts are ignored, an absent text shows an empty toast.
    virtual void showToastAlertWithMessage(const std::optional<std::string>& message);
    void showToastAlertWithMessage(const nlohmann::json& message);

protected:
    // The navigation controller screens act on (the shell's, else this screen's own).
    std::shared_ptr<ui::NavigationController> navigation() const;
    std::weak_ptr<AppShell> _appDelegate;
};

// Stands in for a screen that a later part of the app brings: its title and
// a line saying the screen is not there yet.
class VNPlaceholderViewController : public VNViewController {
public:
    VNPlaceholderViewController(std::string className, std::string screenTitle);
    void viewDidLoad() override;
    const std::string& screenClassName() const { return className_; }

private:
    std::string className_;
};

// The one navigation controller: black bar, white tint and titles.
class VNNavigationController : public ui::NavigationController {
public:
    using ui::NavigationController::NavigationController;
    void viewDidLoad() override;
};

}  // namespace strido
