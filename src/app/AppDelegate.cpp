/*
 * Drives the running application: makeApplicationDelegate registers every part's images, screens
 * and hooks before the delegate exists, and didFinishLaunchingWithOptions then builds the window,
 * starts the kits, sets the root and covers it with the launch overlay. The app lock is built by
 * checkIsLoginedAndSettedGesturePwd, at launch through changeToRootVC and on return from the
 * background when the grace test fails. The lock views report back through the delegate methods,
 * which fade them out or log out once per lock. Entering the background stores the time and holds
 * a background task for at most sixty one-second ticks. Delayed blocks and observers capture only
 * weak references, so they do nothing once the delegate is gone.
 */
#include "app/AppDelegate.h"

#include "account/AccountScreens.h"
#include "app/AppEntry.h"
#include "app/LaunchView.h"
#include "app/LeftSlideViewController.h"
#include "app/ShellRules.h"
#include "app/VNLeftMenuController.h"
#include "app/VNWelcomeViewController.h"
#include "core/service/NetworkSettings.h"
#include "core/service/VNAccountService.h"
#include "core/service/VNUpLoadImageService.h"
#include "core/service/VNUserService.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "core/widgets/AppImages.h"
#include "core/widgets/ShellNotifications.h"
#include "core/widgets/VNProgress.h"
#include "core/widgets/VNViewController.h"
#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerQueue.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/kits/PushClient.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/Window.h"
#include "platform/WeakBind.h"
#include "steps/StepsImages.h"
#include "steps/StepsScreens.h"
#include "steps/StepsSetup.h"
#include "steps/VNHomeViewController.h"
#include "wallet/SecurityScreens.h"
#include "wallet/MoneyScreens.h"
#include "usercentre/UserCentre.h"

namespace strido {

namespace {
// Channel name handed to the analytics client together with the app id from the settings.
constexpr const char* kAnalyticsChannel = "lendmoor";
constexpr double kLaunchOverlaySeconds = 2.0;
// The lock's prompt comes 0.1 seconds after the launch overlay's removal begins.
constexpr double kTouchIDLockDelay = 2.1;
constexpr double kLockFade = 0.2;
// Counted down once a second by the background timer, so the background task lasts at most about a
// minute.
constexpr int kBackgroundTicks = 60;

// Posts a notice with no payload on the default center.
void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }
}  // namespace

// installStepsHooks must run here, before the delegate is handed to the platform, because
// didFinishLaunchingWithOptions and setBackgroundTask read the shell hooks later.
std::shared_ptr<ui::ApplicationDelegate> makeApplicationDelegate() {
    // The pictures of every part of the app, before any screen is made, and
    // the screens that other parts open by class name.
    registerAppImages();
    registerAccountImages();
    registerAccountScreens();
    registerStepsImages();
    registerStepsScreens();
    // The step road's part of the shell: the past-day upload and the read access.
    installStepsHooks();
    registerSecurityImages();
    registerSecurityScreens();
    registerMoneyImages();
    registerMoneyScreens();
    registerUserCentreImages();
    registerUserCentreScreens();
    // The bounds of page and picture loads, from the settings.
    applyNetworkSettings();
    // The delegate is owned by a shared pointer, which weak_from_this in every callback depends
    // on.
    return std::make_shared<AppDelegate>();
}

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    // Pending delayed work holds only weak references and finds nothing.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (backgroundTicking_) *backgroundTicking_ = false;
}

std::shared_ptr<ui::ViewController> AppDelegate::leftSideVC() const { return leftSideVC_; }

// ---- launch -----------------------------------------------------------------

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application& app, const nlohmann::json& options) {
    // 1. The window.
    window_ = std::make_shared<ui::Window>();
    window_->setBackgroundColor(ui::Color::white());
    window_->makeKeyAndVisible();
    // 2.
    ignoreNext_ = false;
    // 3. Analytics.
    auto& settings = AppSettings::current();
    auto& analytics = platform::AnalyticsClient::shared();
    analytics.start(settings.analyticsAppId, kAnalyticsChannel);
    analytics.setLogEnabled(false);
    // 4. Share kit.
    initstance();
    // 5. The user record (and the device id from the keychain).
    VNUserModel::loadLoginUserInfo();
    // 6. Rate settings (applied when the reply comes).
    VNAccountService::getMinRateAndMaxRate();
    // 7. The root (the lock, when due, is applied here, under the overlay).
    checkIsFirstJoin();
    // 8. The launch overlay.
    showLaunchImage();
    // 9. Read access to the step counts.
    if (auto& hook = shellHooks().getPermissions) hook();
    // 10. Push client.
    auto& push = platform::PushClient::shared();
    // Registration for badge, sound and alert types happens only on system version 8.0 or later;
    // setupWithOption runs on every version.
    if (platform::Device::current().systemVersionNumber() >= 8.0)
        push.registerForRemoteNotificationTypes(platform::PushClient::Badge | platform::PushClient::Sound |
                                                platform::PushClient::Alert);
    push.setupWithOption(options, settings.pushAppKey, settings.pushChannel);
    // 11. Unread messages.
    if (app.applicationIconBadgeNumber() >= 1) {
        std::optional<std::string> alert;
        if (options.is_object() && options.contains("UIApplicationLaunchOptionsRemoteNotificationKey"))
            alert = remoteNotificationAlert(options["UIApplicationLaunchOptionsRemoteNotificationKey"]);
        if (alert)
            showPushAlert(*alert);
        else
            unreadMessageStep();
    }
    // 12. The push client's notices.
    auto& nc = platform::NotificationCenter::defaultCenter();
    // Observers capture only a weak pointer, so a notice after the delegate is gone does nothing;
    // the destructor also removes them.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    nc.addObserver(this, platform::kPushNetworkDidLoginNotification, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->getrejistrationID();
    });
    nc.addObserver(this, platform::kPushNetworkDidReceiveMessageNotification,
                   platform::weakBind(weak, &AppDelegate::networkDidReceiveMessage));
    // 13. The pop-up advertisement.
    showNotifiCationView();
    return true;
}

void AppDelegate::initstance() {
    auto& s = AppSettings::current();
    auto& kit = platform::ShareKit::shared();
    kit.registerApp(s.shareKitAppKey);
    std::string host = s.appServiceBaseURL;
    if (auto p = host.find("://"); p != std::string::npos) host = host.substr(p + 3);
    host = host.substr(0, host.find('/'));
    const std::string redirect = "https://" + host + "/web/weiboCallback";
    kit.connectSinaWeibo(s.weiboAppKey, s.weiboAppSecret, redirect, false);
    kit.connectSinaWeibo(s.weiboAppKey, s.weiboAppSecret, redirect, true);
    kit.connectQZone(s.qqAppId, s.qqAppKey);
    kit.connectQQ(s.qqAppId);
    kit.connectWeChatSession(s.wechatAppId);
    kit.connectWeChatSession(s.wechatAppId, s.wechatAppSecret);
    kit.connectWeChatTimeline(s.wechatAppId);
    kit.connectWeChatTimeline(s.wechatAppId, s.wechatAppSecret);
    kit.connectRenren(s.renrenAppId, s.renrenApiKey, s.renrenSecretKey);
}

// A missing or false kDefaultsExits means a first run: the welcome screen becomes root and
// hasRoot_ stays false, so no home stack and no lock are built. Otherwise the home root is built
// and, when due, the lock.
void AppDelegate::checkIsFirstJoin() {
    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.boolForKey(kDefaultsExits)) {
        defaults.setBool(kDefaultsIsFirstJoin, true);
        window_->setRootViewController(std::make_shared<VNWelcomeViewController>());
    } else {
        changeToRootVC();
    }
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
}

// Builds a new home stack and slide container on each call, replacing the window's root; hasRoot_
// lets willEnterForeground lock only once this root exists.
void AppDelegate::changeToRootVC() {
    navigationVC_ = std::make_shared<VNNavigationController>(std::make_shared<VNHomeViewController>());
    auto menu = std::make_shared<VNLeftMenuController>();
    leftSideVC_ = LeftSlideViewController::initWithLeftViewandMainView(menu, navigationVC_);
    window_->setRootViewController(leftSideVC_);
    hasRoot_ = true;
    // Only a logged-in user gets the lock here; checkIsLoginedAndSettedGesturePwd checks that
    // again together with the lock settings.
    if (VNUserModel::shareInstance().isLogined()) checkIsLoginedAndSettedGesturePwd();
}

// Added after the root and any lock views and then brought to the front, so the overlay covers
// them until it removes itself after two seconds.
void AppDelegate::showLaunchImage() {
    launchImageView_ = LaunchView::make();
    window_->addSubview(launchImageView_);
    window_->bringSubviewToFront(launchImageView_.get());
    launchImageView_->removeLaunchImageAutomationlyAfterDuration(kLaunchOverlaySeconds);
}

// ---- the lock -----------------------------------------------------------------

void AppDelegate::checkIsLoginedAndSettedGesturePwd() {
    auto& record = VNUserModel::shareInstance();
    // Nothing happens unless the user is logged in and has at least one lock kind. With both
    // kinds, the touch ID panel is added first and the gesture view second, so the gesture view
    // lies on top.
    if (!record.isLogined() || !(record.isSetGesturePwd() || record.isOpenTouchID())) return;
    if (!window_) return;
    const ui::Rect screen = window_->bounds();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // Every lock shows views in their starting state: the views of an earlier
    // lock, used or not, make way for new ones.
    if (record.isOpenTouchID()) {
        if (touchIDView_) touchIDView_->removeFromSuperview();
        // The panel covers the app at once; its prompt starts a moment later.
        touchIDView_ = VNTouchIDView::initWithFramestartingPrompt(screen, false);
        touchIDView_->setDelegate(weak_from_this());
        window_->addSubview(touchIDView_);
        std::weak_ptr<VNTouchIDView> panel = touchIDView_;
        // The delayed prompt first checks that the panel is still the current one and still in the
        // window, so a panel replaced by a later lock or already faded out never opens its prompt.
        platform::RunLoop::main().postDelayed(
            kTouchIDLockDelay,
            [weak, panel] {
                auto self = weak.lock();
                auto view = panel.lock();
                if (self && view && view == self->touchIDView_ && view->superview()) view->openTouchID();
            },
            this);
    }
    if (record.isSetGesturePwd()) {
        if (gestureView_) gestureView_->removeFromSuperview();
        // Built for verification, with its own touch ID button hidden (the last argument), since
        // the touch ID lock is a separate panel.
        gestureView_ = VNGestureView::initWithFramegestureTypetouchIDBtnHidden(screen, GestureTypeVerify, true);
        gestureView_->setDelegate(weak_from_this());
        window_->addSubview(gestureView_);
    }
}

// Passes the stored background date, the current wall time and the user's interval to
// isWithinGraceTime; willEnterForeground locks only when this returns false.
bool AppDelegate::shouldShowGesturePasswordView() const {
    return isWithinGraceTime(platform::UserDefaults::standard().dateForKey(kDefaultsEnterBackgroundDate),
                             platform::RunLoop::main().wallTime(), VNUserModel::shareInstance().timeInterval());
}

// A null or detached view skips the fade and runs atEnd at once, so the caller's follow-up step
// happens either way. Otherwise atEnd runs after the view is removed at the end of the 0.2-second
// fade. The lambdas hold the view strongly until then.
void AppDelegate::fadeOutLockView(const ui::ViewPtr& lockView, std::function<void()> atEnd) {
    if (!lockView || !lockView->superview()) {
        if (atEnd) atEnd();
        return;
    }
    // The fading view takes no more touches.
    lockView->setUserInteractionEnabled(false);
    ui::View::animate(
        kLockFade, [lockView] { lockView->setAlpha(0); },
        [lockView, atEnd = std::move(atEnd)](bool) {
            lockView->removeFromSuperview();
            if (atEnd) atEnd();
        });
}

void AppDelegate::didReturnSucceedForTouchID(VNTouchIDView& view) {
    // The panel reports on the main loop already; its removal stays there.
    fadeOutLockView(view.shared_from_this());
}

// Posts the logout and menu notices and returns the navigation stack to home without animation. It
// then fades out whichever lock views are still attached; fadeOutLockView skips a detached one.
void AppDelegate::leaveLockForOtherAccount(const ui::ViewPtr&) {
    post(kNotificationLoginOut);
    post(VNAccountService::kNotificationRefreshLeftMenu);
    if (navigationVC_) navigationVC_->popToRootViewControllerAnimated(false);
    // Logged out: no lock view stays up.
    fadeOutLockView(gestureView_);
    fadeOutLockView(touchIDView_);
}

void AppDelegate::didClickedLoginOtherNumer(VNTouchIDView& view) {
    // The panel has logged out itself; one logout request is enough.
    leaveLockForOtherAccount(view.shared_from_this());
}

// Both gesture buttons lead here. lockLogoutPending_ is cleared only when the logout reply
// arrives, so taps in between are ignored, and the progress indicator stays up until then.
void AppDelegate::logoutFromGestureLock(bool lastAttemptFailed) {
    // One logout request per lock, however often the buttons are tapped.
    if (lockLogoutPending_) return;
    lockLogoutPending_ = true;
    progress::show(window_);
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    VNUserService::userLoginOutWithCallBack([weak, lastAttemptFailed](const VNResponse& response) {
        auto self = weak.lock();
        if (!self) return;
        self->lockLogoutPending_ = false;
        progress::hideAll(self->window_);
        // The record was cleared locally whatever the answer: the lock goes and
        // the user is back on the home screen, logged out.
        if (!lastAttemptFailed) {
            self->leaveLockForOtherAccount(self->gestureView_);
            return;
        }
        if (!response.isSuccess) self->showToastAlertWithMessage(response.responseContent);
        post(kNotificationLoginOut);
        post(VNAccountService::kNotificationRefreshLeftMenu);
        std::weak_ptr<AppDelegate> weakSelf = self;
        self->fadeOutLockView(self->touchIDView_);
        self->fadeOutLockView(self->gestureView_, [weakSelf] {
            auto me = weakSelf.lock();
            if (me && me->navigationVC_) me->navigationVC_->popToRootViewControllerAnimated(false);
        });
    });
}

void AppDelegate::loginOtherAccount(VNGestureView&) { logoutFromGestureLock(false); }
void AppDelegate::didCheckGesturePasswordFaild(VNGestureView&) { logoutFromGestureLock(true); }

// ---- lifecycle -------------------------------------------------------------------

void AppDelegate::willResignActive(ui::Application&) { VNUserModel::saveLoginUserInfo(); }

// Saves the record with the step upload flag off and clears the ignore flag, so the next
// activation is handled. It then stores the background time for the grace test, closes the
// keyboard and starts the background task.
void AppDelegate::didEnterBackground(ui::Application&) {
    VNUserModel::shareInstance().setIsNeedUploadSteps(false);
    VNUserModel::saveLoginUserInfo();
    ignoreNext_ = false;
    auto& defaults = platform::UserDefaults::standard();
    defaults.setDate(kDefaultsEnterBackgroundDate, platform::RunLoop::main().wallTime());
    defaults.synchronize();
    if (window_) window_->endEditing(true);
    setBackgroundTask();
}

// Any earlier task is ended first, so at most one is open; the new task ends itself on expiry
// through a weak binding.
void AppDelegate::setBackgroundTask() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    endBackgroundTask();
    bgTask_ = ui::Application::shared().beginBackgroundTaskWithExpirationHandler(
        platform::weakBind(weak, &AppDelegate::endBackgroundTask));
    // The step upload runs on the global worker queue when its hook is set; otherwise
    // unsetShellHook is told which hook is missing.
    if (auto& upload = shellHooks().uploadHistoryStepData)
        platform::WorkerQueue::global().async(upload);
    else
        unsetShellHook("uploadHistoryStepData");
    // The task ends after at most 60 one-second ticks, or earlier when it is
    // ended (expiry, coming back).
    auto ticks = std::make_shared<int>(kBackgroundTicks);
    auto task = bgTask_.load();
    if (bgTimer_) bgTimer_->invalidate();
    // Each timer captures the task id it was made for. Once bgTask_ holds another id (the task
    // ended, or a newer one began), the old timer stops without ending anything. Example: ticks go
    // 59, 58 and so on down to 0, and on the sixtieth tick the task ends.
    bgTimer_ = platform::RunLoop::main().scheduleTimer(1.0, true, [weak, ticks, task](platform::Timer& timer) {
        auto self = weak.lock();
        if (!self || self->bgTask_.load() != task) {
            timer.invalidate();
            return;
        }
        if (--*ticks <= 0) {
            timer.invalidate();
            self->endBackgroundTask();
        }
    });
}

// The exchange makes the end happen once: of the expiry handler, the timer and
// willEnterForeground, only the first caller finds a valid id, and the rest see the invalid one
// and do nothing.
void AppDelegate::endBackgroundTask() {
    auto task = bgTask_.exchange(ui::kBackgroundTaskInvalid);
    if (task != ui::kBackgroundTaskInvalid) ui::Application::shared().endBackgroundTask(task);
}

// Local notifications are cancelled first. The lock is built again only when a root exists, the
// user is logged in and the grace test returns false. The background task ends last.
void AppDelegate::willEnterForeground(ui::Application& app) {
    app.cancelAllLocalNotifications();
    if (hasRoot_ && VNUserModel::shareInstance().isLogined() && !shouldShowGesturePasswordView())
        checkIsLoginedAndSettedGesturePwd();
    endBackgroundTask();
}

// The badge step runs even when ignoring. The ignore flag skips the step refresh and the token
// check; it is reset only in didEnterBackground and at launch, not here.
void AppDelegate::didBecomeActive(ui::Application& app) {
    if (app.applicationIconBadgeNumber() > 0) unreadMessageStep();
    if (ignoreNext_) return;
    sendRefreshUserStepsNotification();
    if (VNUserModel::shareInstance().isLogined()) {
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        // A still-valid token posts the auto-login notice and an invalid one posts the logout
        // notices, both through postLate.
        VNUserService::autoLoginOfUpdateTokenWithBlock([weak](bool stillValid) {
            auto self = weak.lock();
            if (!self) return;
            if (stillValid)
                self->sendAutoLoginNotification();
            else
                self->sendLoginOutNotification();
        });
    }
}

// The background date is removed, so no old date is left for the grace test.
void AppDelegate::willTerminate(ui::Application&) {
    VNUserModel::shareInstance().setIsNeedUploadSteps(false);
    VNUserModel::saveLoginUserInfo();
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObject(kDefaultsEnterBackgroundDate);
    defaults.synchronize();
}

// lateNoticeDelay picks a delay from the system version. Zero or less sends at once,
// synchronously; otherwise the send is delayed and dropped if the delegate is gone by then.
void AppDelegate::postLate(const std::function<void()>& send) {
    double delay = lateNoticeDelay(platform::Device::current().systemVersionNumber());
    if (delay <= 0) {
        send();
        return;
    }
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    platform::RunLoop::main().postDelayed(
        delay,
        [weak, send] {
            if (weak.lock()) send();
        },
        this);
}

void AppDelegate::sendAutoLoginNotification() {
    postLate([] { post(kNotificationAutoLogined); });
}

void AppDelegate::sendRefreshUserStepsNotification() {
    postLate([] { post(kNotificationRefreshUserSteps); });
}

void AppDelegate::sendLoginOutNotification() {
    postLate([] {
        post(kNotificationLoginOut);
        post(VNAccountService::kNotificationRefreshLeftMenu);
    });
}

// ---- messages -------------------------------------------------------------------

void AppDelegate::alertViewclickedButtonAtIndex(VNCustomAlertView&, int) { unreadMessageStep(); }

// Stores true under the information-state key, clears the push badge and posts a notice with that
// same key name.
void AppDelegate::unreadMessageStep() {
    VNSaveDataUtils::saveToUserDefaultsWithBoolandKey(true, VNAccountService::kInformationSetState);
    platform::PushClient::shared().resetBadge();
    post(VNAccountService::kInformationSetState);
}

// The alert has only an OK button and this delegate as its delegate, so tapping it runs the unread
// step through alertViewclickedButtonAtIndex.
void AppDelegate::showPushAlert(const std::string& text) {
    if (!window_) return;
    auto alert = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
        std::string(kTitleWarmTip), text, weak_from_this(), std::nullopt, std::string(kButtonOK));
    alert->showAlertViewOn(window_);
}

// The alert shows only when remoteNotificationAlert finds text; the push client gets the payload
// in every case.
void AppDelegate::didReceiveRemoteNotification(ui::Application&, const nlohmann::json& userInfo) {
    if (auto alert = remoteNotificationAlert(userInfo)) showPushAlert(*alert);
    platform::PushClient::shared().handleRemoteNotification(userInfo);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(ui::Application&, const std::string& token) {
    platform::PushClient::shared().registerDeviceToken(token);
}

// Only a string content field is shown; any other payload is ignored.
void AppDelegate::networkDidReceiveMessage(const platform::Notification& note) {
    if (note.userInfo.is_object() && note.userInfo.contains("content") && note.userInfo["content"].is_string())
        showPushAlert(note.userInfo["content"].get<std::string>());
}

// Runs on the push network's login notice and stores the client's registration id on the user
// record.
void AppDelegate::getrejistrationID() {
    VNUserModel::shareInstance().setRejistrationID(platform::PushClient::shared().registrationID());
}

bool AppDelegate::openURL(ui::Application&, const std::string& url, const std::string& sourceApplication,
                          const nlohmann::json& annotation) {
    // Handed to the share kit with this delegate as its WeChat delegate; its answer unchanged.
    return platform::ShareKit::shared().handleOpenURL(url, sourceApplication, annotation, weak_from_this());
}

void AppDelegate::showToastAlertWithMessage(const std::string& message) {
    if (!window_) return;
    VNCustomAlertView::initWithToastMessagedelegate(message)->showAlertViewOn(window_);
}

// A failed reply or no entry from newAdvertisement changes nothing. newAdvertisement also receives
// the stored id. When it returns an entry, that entry's id, the entry itself and a show flag are
// saved to the user defaults.
void AppDelegate::showNotifiCationView() {
    VNUpLoadImageService::getNotificationImageCallback([](const VNResponse& response) {
        if (!response.isSuccess) return;
        std::optional<std::string> stored;
        if (auto id = VNSaveDataUtils::getDataFromUserDefaultsForKey(kDefaultsAdId); id && id->is_string())
            stored = id->get<std::string>();
        auto entry = newAdvertisement(response.content(), stored);
        if (!entry) return;
        VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey((*entry)["id"], kDefaultsAdId);
        VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(*entry, kDefaultsAdEntry);
        VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(nlohmann::json("YES"), kDefaultsShowAd);
    });
}

}  // namespace strido
