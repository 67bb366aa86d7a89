#pragma once
// The root of the running application: window, the one navigation
// controller, the slide container, the launch overlay and the app lock; the
// launch order, the background/foreground/active rules, push messages, the
// platform kits and the pop-up advertisement.
#include <atomic>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "account/VNGestureView.h"
#include "account/VNTouchIDView.h"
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
                    public VNGestureViewDelegate,
                    public VNTouchIDViewDelegate,
                    // The share kit's WeChat delegate for URLs handed back; it
                    // answers nothing (the defaults).
                    public platform::ShareKit::ReturnDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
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
    void didReturnSucceedForTouchID(VNTouchIDView& view) override;
    void didReturnFaildForTouchID(VNTouchIDView& view) override { (void)view; }
    void didClickedLoginOtherNumer(VNTouchIDView& view) override;
    void didCheckGesturePasswordFaild(VNGestureView& view) override;
    void loginOtherAccount(VNGestureView& view) override;
    // (A correct gesture removes the gesture lock by itself.)

    // The unread-message step (the push alert's button).
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;
    void unreadMessageStep();

    // The lock views of the latest lock (null before the first); a view is
    // built anew for every lock, in its starting state.
    VNGestureViewPtr gestureView() const { return gestureView_; }
    VNTouchIDViewPtr touchIDView() const { return touchIDView_; }
    std::shared_ptr<LaunchView> launchImageView() const { return launchImageView_; }
    ui::BackgroundTaskIdentifier bgTask() const { return bgTask_.load(); }

private:
    void showPushAlert(const std::string& text);
    void postLate(const std::function<void()>& post);
    // The lock's way out to another account: the notices, home, and the
    // view fading out. The logout itself was asked for once already.
    void leaveLockForOtherAccount(const ui::ViewPtr& lockView);
    // The gesture view's logout (other account, or the last attempt failed).
    void logoutFromGestureLock(bool lastAttemptFailed);
    // Fades a lock view out over the lock's fade and takes it away.
    void fadeOutLockView(const ui::ViewPtr& lockView, std::function<void()> atEnd = nullptr);

    ui::WindowPtr window_;
    std::shared_ptr<ui::NavigationController> navigationVC_;
    std::shared_ptr<LeftSlideViewController> leftSideVC_;
    std::shared_ptr<LaunchView> launchImageView_;
    bool ignoreNext_ = false;
    std::atomic<ui::BackgroundTaskIdentifier> bgTask_{ui::kBackgroundTaskInvalid};
    std::shared_ptr<std::atomic<bool>> backgroundTicking_;
    platform::TimerPtr bgTimer_;
    VNGestureViewPtr gestureView_;
    VNTouchIDViewPtr touchIDView_;
    bool lockLogoutPending_ = false;
    bool hasRoot_ = false;
};

}  // namespace strido
