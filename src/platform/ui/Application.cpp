/*
 * Drives one shared application object through its lifecycle. Each transition checks the current
 * state so that repeated calls do nothing, calls the delegate when one is set, and then posts the
 * matching notice on the default notification centre. enterBackground passes through resignActive
 * first, and enterForeground ends in becomeActive, so the app goes through Inactive on both paths.
 * Background tasks are kept in a map keyed by increasing ids. Entering the background arms one
 * run-loop expiry per task, timed by the remaining allowance; foregrounding the app or ending the
 * task cancels it.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <limits>

#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace ui {

namespace {
void postNotice(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }
}  // namespace

Application& Application::shared() {
    static Application app;
    return app;
}

// Pending expiries are cancelled before tasks_ is cleared, so no handler fires later. nextTask_ is
// not reset, so ids keep rising.
void Application::resetShared() {
    Application& a = shared();
    auto& loop = platform::RunLoop::main();
    for (auto& [id, t] : a.tasks_) loop.cancel(t.expiryTask);
    a.delegate_.reset();
    a.state_ = ApplicationState::Inactive;
    a.keyWindow_ = nullptr;
    a.badge_ = 0;
    a.statusBarHidden_ = false;
    a.statusBarStyle_ = StatusBarStyle::Default;
    a.networkActivity_ = false;
    a.idleTimerDisabled_ = false;
    a.tasks_.clear();
    a.backgroundSince_ = -1;
    a.backgroundTimeAllowed = 180;
    a.remoteRegistrations_ = 0;
    a.localNotificationCancels_ = 0;
    a.notificationSettings_ = nullptr;
    a.openedURLs_.clear();
}

bool Application::launch(const nlohmann::json& options) {
    // Set to Inactive first, so becomeActive's guard lets didBecomeActive run even when
    // relaunching an active app. The delegate's result is returned, but the app becomes active
    // either way.
    state_ = ApplicationState::Inactive;
    bool ok = true;
    if (auto d = delegate_) ok = d->didFinishLaunchingWithOptions(*this, options);
    becomeActive();
    return ok;
}

void Application::resignActive() {
    if (state_ != ApplicationState::Active) return;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate_) d->willResignActive(*this);
    postNotice(kApplicationWillResignActiveNotification);
}

void Application::becomeActive() {
    if (state_ == ApplicationState::Active) return;
    state_ = ApplicationState::Active;
    if (auto d = delegate_) d->didBecomeActive(*this);
    postNotice(kApplicationDidBecomeActiveNotification);
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    resignActive();
    state_ = ApplicationState::Background;
    // Timed on the run loop's clock, which backgroundTimeRemaining also reads.
    backgroundSince_ = platform::RunLoop::main().now();
    if (auto d = delegate_) d->didEnterBackground(*this);
    postNotice(kApplicationDidEnterBackgroundNotification);
    armTaskExpiry();
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    auto& loop = platform::RunLoop::main();
    for (auto& [id, t] : tasks_) {
        loop.cancel(t.expiryTask);
        // Cleared so that armTaskExpiry, which skips any non-zero id, arms the task again on the
        // next trip to the background.
        t.expiryTask = 0;
    }
    backgroundSince_ = -1;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate_) d->willEnterForeground(*this);
    postNotice(kApplicationWillEnterForegroundNotification);
    becomeActive();
}

void Application::terminate() {
    if (auto d = delegate_) d->willTerminate(*this);
    postNotice(kApplicationWillTerminateNotification);
}

void Application::receiveRemoteNotification(const nlohmann::json& userInfo) {
    if (auto d = delegate_) d->didReceiveRemoteNotification(*this, userInfo);
}

void Application::registerDeviceToken(const std::string& token) {
    if (auto d = delegate_) d->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

bool Application::handleOpenURL(const std::string& url, const std::string& sourceApplication,
                                const nlohmann::json& annotation) {
    if (auto d = delegate_) return d->openURL(*this, url, sourceApplication, annotation);
    return false;
}

WindowPtr Application::keyWindowPtr() const {
    if (!keyWindow_) return nullptr;
    return std::static_pointer_cast<Window>(keyWindow_->shared_from_this());
}

void Application::windowBecameKey(Window* w) { keyWindow_ = w; }

void Application::windowGone(Window* w) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
    if (keyWindow_ == w) keyWindow_ = nullptr;
}

// ---- background tasks -----------------------------------------------------------------

BackgroundTaskIdentifier Application::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
    // Ids start at 1, so kBackgroundTaskInvalid (0) is never issued.
    BackgroundTaskIdentifier id = nextTask_++;
    tasks_[id] = Task{std::move(handler), 0};
    if (state_ == ApplicationState::Background) armTaskExpiry();
    return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    platform::RunLoop::main().cancel(it->second.expiryTask);
    tasks_.erase(it);
}

double Application::backgroundTimeRemaining() const {
    // Unlimited outside the background. With an allowance of 180, entering at 100 and now 250, it
    // gives 30; once the allowance is spent, it gives 0.
    if (state_ != ApplicationState::Background || backgroundSince_ < 0) return std::numeric_limits<double>::max();
    return std::max(0.0, backgroundSince_ + backgroundTimeAllowed - platform::RunLoop::main().now());
}

void Application::armTaskExpiry() {
    auto& loop = platform::RunLoop::main();
    double remaining = backgroundTimeRemaining();
    for (auto& [id, t] : tasks_) {
        if (t.expiryTask) continue;
        BackgroundTaskIdentifier taskId = id;
        t.expiryTask = loop.postDelayed(remaining, [this, taskId] {
            auto it = tasks_.find(taskId);
            if (it == tasks_.end()) return;
            // The task stays in the map after expiry until endBackgroundTask removes it.
            it->second.expiryTask = 0;
            auto handler = it->second.handler;
            if (handler) handler();
        });
    }
}

// ---- outside addresses ------------------------------------------------------------------

bool Application::canOpenURL(const std::string& url) const {
    auto colon = url.find(':');
    // The scheme is what precedes the first colon, and it may hold only letters, digits, '+', '-'
    // and '.': "tel:1" passes, while ":x" and "a b:c" fail.
    if (colon == std::string::npos || colon == 0) return false;
    return std::all_of(url.begin(), url.begin() + static_cast<long>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    // Only recorded; nothing is opened.
    openedURLs_.push_back(url);
    return true;
}

}  // namespace ui
