#pragma once
// The application object: the delegate's lifecycle callbacks driven by the
// simulator and tests (launch, background, foreground, terminate, remote
// notifications, URLs), the icon badge, the status bar, background tasks that
// expire on the run loop's clock, and recorded requests to the system.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

class Application;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(Application& app, const nlohmann::json& options) {
        (void)app; (void)options;
        return true;
    }
    virtual void willResignActive(Application& app) { (void)app; }
    virtual void didEnterBackground(Application& app) { (void)app; }
    virtual void willEnterForeground(Application& app) { (void)app; }
    virtual void didBecomeActive(Application& app) { (void)app; }
    virtual void willTerminate(Application& app) { (void)app; }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application& app, const std::string& token) {
        (void)app; (void)token;
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application& app, const std::string& error) {
        (void)app; (void)error;
    }
    virtual void didReceiveRemoteNotification(Application& app, const nlohmann::json& userInfo) {
        (void)app; (void)userInfo;
    }
    virtual bool openURL(Application& app, const std::string& url, const std::string& sourceApplication,
                         const nlohmann::json& annotation) {
        (void)app; (void)url; (void)sourceApplication; (void)annotation;
        return false;
    }
    // The delegate's window, when it keeps one.
    virtual WindowPtr window() const { return nullptr; }
};

enum class ApplicationState { Active, Inactive, Background };

using BackgroundTaskIdentifier = std::uint64_t;
inline constexpr BackgroundTaskIdentifier kBackgroundTaskInvalid = 0;

// Names of the lifecycle notices posted on the default centre.
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

class Application {
public:
    static Application& shared();
    // Back to a fresh state (no delegate, no windows, counters cleared).
    static void resetShared();

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    ApplicationState applicationState() const { return state_; }

    // ---- driving the lifecycle (simulator and tests) ---------------------------
    // didFinishLaunchingWithOptions, then didBecomeActive.
    bool launch(const nlohmann::json& options = nlohmann::json::object());
    // willResignActive, then didEnterBackground; background tasks start to count down.
    void enterBackground();
    // willEnterForeground, then didBecomeActive.
    void enterForeground();
    // willResignActive alone (an incoming call) and back with becomeActive().
    void resignActive();
    void becomeActive();
    void terminate();
    void receiveRemoteNotification(const nlohmann::json& userInfo);
    void registerDeviceToken(const std::string& token);
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication = std::string(),
                       const nlohmann::json& annotation = nullptr);

    // ---- windows --------------------------------------------------------------
    Window* keyWindow() const { return keyWindow_; }
    WindowPtr keyWindowPtr() const;
    std::vector<Window*> windows() const { return windows_; }

    // ---- icon badge and status bar -------------------------------------------
    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long n) { badge_ = n < 0 ? 0 : n; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false) { (void)animated; statusBarHidden_ = hidden; }
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false) { (void)animated; statusBarStyle_ = style; }
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool v) { networkActivity_ = v; }

    // ---- background tasks --------------------------------------------------------
    // The handler runs when the task's time is up (backgroundTimeAllowed seconds
    // after the app entered the background, counted from the task's start when it
    // starts in the background); the task must then be ended.
    BackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
    void endBackgroundTask(BackgroundTaskIdentifier id);
    std::size_t activeBackgroundTaskCount() const { return tasks_.size(); }
    double backgroundTimeAllowed = 180;
    double backgroundTimeRemaining() const;

    // ---- recorded requests to the system ---------------------------------------
    void registerForRemoteNotifications() { ++remoteRegistrations_; }
    int remoteNotificationRegistrations() const { return remoteRegistrations_; }
    void registerUserNotificationSettings(const nlohmann::json& settings) { notificationSettings_ = settings; }
    const nlohmann::json& userNotificationSettings() const { return notificationSettings_; }
    void cancelAllLocalNotifications() { ++localNotificationCancels_; }
    int localNotificationCancelCount() const { return localNotificationCancels_; }
    // Opening an outside address: recorded; true for any non-empty address with a scheme.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }

private:
    friend class Window;
    void windowBecameKey(Window* w);
    void windowGone(Window* w);
    void armTaskExpiry();
    void setState(ApplicationState s) { state_ = s; }

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    Window* keyWindow_ = nullptr;
    std::vector<Window*> windows_;
    long badge_ = 0;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool networkActivity_ = false;
    bool idleTimerDisabled_ = false;
    struct Task {
        std::function<void()> handler;
        std::uint64_t expiryTask = 0;
    };
    std::map<BackgroundTaskIdentifier, Task> tasks_;
    BackgroundTaskIdentifier nextTask_ = 1;
    double backgroundSince_ = -1;
    int remoteRegistrations_ = 0;
    int localNotificationCancels_ = 0;
    nlohmann::json notificationSettings_;
    std::vector<std::string> openedURLs_;
};

}  // namespace ui
