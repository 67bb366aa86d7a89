#pragma once
// The root of the running application: window, the one navigation
// controller, the slide container, the launch overlay and the app lock; the
// launch order, the background/foreground/active rules, push messages, the
// platform kits and the pop-up advertisement.
#include <atomic>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/widgets/AppShell.h"
#include "core/widgets/VNCustomAlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/Application.h"

namespace strido {

class LaunchView;
class LeftSlideViewController;

class AppDelegate : public ui::ApplicationDelegate,
                    public AppShell,
                    public VNCustomAlertViewDelegate,
                    // The share kit's WeChat delegate for URLs handed back; it
                    // answers nothing (the defaults).
                    public platform::ShareKit::ReturnDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // A stand-in for the gesture and fingerprint lock views, which come with
    // the account screens: until they exist, what the lock would show is
    // recorded here, and tests read it. It goes when the lock views land.
    struct LockStandIn {
        int applied = 0;              // times the lock took effect
        bool gestureShown = false;    // the gesture lock is over the window
        bool touchIDShown = false;    // the fingerprint lock is over the navigation view
        int touchIDPrompts = 0;       // fingerprint prompts started
        int gestureAttemptsLeft = 0;  // attempts of the gesture lock now shown
    };

    AppDelegate();
    ~AppDelegate() override;

    // ---- platform callbacks ---------------------------------------------
    bool didFinishLaunchingWithOptions(ui::Application& app, const nlohmann::json& options) override;
    void willResignActive(ui::Application& app) override;
    void didEnterBackground(ui::Application& app) override;
    void willEnterForeground(ui::Application& app) override;
    void didBecomeActive(ui::Application& app) override;
    void willTerminate(ui::Application& app) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& app, const std::string& token) override;
    void didReceiveRemoteNotification(ui::Application& app, const nlohmann::json& userInfo) override;
    bool openURL(ui::Application& app, const std::string& url, const std::string& sourceApplication,
                 const nlohmann::json& annotation) override;
    ui::WindowPtr window() const override { return window_; }

    // ---- what the screens reach ------------------------------------------
    std::shared_ptr<ui::NavigationController> navigationVC() const override { return navigationVC_; }
    std::shared_ptr<ui::ViewController> leftSideVC() const override;
    std::shared_ptr<LeftSlideViewController> leftSlide() const { return leftSideVC_; }
    bool ignoreNextApplicationDidBecomeActive() const override { return ignoreNext_; }
    void setIgnoreNextApplicationDidBecomeActive(bool ignore) override { ignoreNext_ = ignore; }
    void changeToRootVC() override;
    void showToastAlertWithMessage(const std::string& message) override;

    // ---- the shell's own steps -------------------------------------------
    void checkIsFirstJoin();
    void checkIsLoginedAndSettedGesturePwd();
    // The grace test: true (no lock) when the app was away less than the grace time.
    bool shouldShowGesturePasswordView() const;
    void showLaunchImage();
    void setBackgroundTask();
    void endBackgroundTask();
    void sendAutoLoginNotification();
    void sendRefreshUserStepsNotification();
    void sendLoginOutNotification();
    void getrejistrationID();
    void networkDidReceiveMessage(const platform::Notification& note);
    void showNotifiCationView();
    void initstance();

    // ---- lock outcomes -----------------------------------------------------
    void didReturnSucceedForTouchID();
    void didReturnFaildForTouchID() {}
    void didClickedLoginOtherNumer();
    void didCheckGesturePasswordFaild();
    void loginOtherAccount();
    // A correct gesture removes the gesture lock by itself.
    void gestureCheckSucceeded();

    // The unread-message step (the push alert's button).
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;
    void unreadMessageStep();

    // The lock views' stand-in (see LockStandIn).
    const LockStandIn& lockStandIn() const { return lock_; }
    std::shared_ptr<LaunchView> launchImageView() const { return launchImageView_; }
    ui::BackgroundTaskIdentifier bgTask() const { return bgTask_.load(); }

private:
    void showPushAlert(const std::string& text);
    void postLate(const std::function<void()>& post);
    enum class LockView { Gesture, TouchID };
    void logoutFromLock(LockView which, bool lastGestureFailed);
    // The lock view fades out over `fade` seconds and goes; optionally the
    // navigation controller then returns to the home screen.
    void removeLockView(LockView which, double fade, bool thenPopHome);

    ui::WindowPtr window_;
    std::shared_ptr<ui::NavigationController> navigationVC_;
    std::shared_ptr<LeftSlideViewController> leftSideVC_;
    std::shared_ptr<LaunchView> launchImageView_;
    bool ignoreNext_ = false;
    std::atomic<ui::BackgroundTaskIdentifier> bgTask_{ui::kBackgroundTaskInvalid};
    std::shared_ptr<std::atomic<bool>> backgroundTicking_;
    platform::TimerPtr bgTimer_;
    LockStandIn lock_;
    bool hasRoot_ = false;
};

}  // namespace strido
