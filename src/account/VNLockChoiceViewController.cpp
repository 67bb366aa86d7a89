/*
 * Shows the lock choice over the host view and answers the gesture and fingerprint panels.
 * gestureView() and touchView() build their panels on demand, and build a new one once the old one
 * has been faded and detached. Each time, they make this controller the panel's delegate through
 * an aliasing shared_ptr. Each finishing message posts its notices, calls returnAfterLockChoice,
 * then fades the panel out over kLockChoiceTransition. Only after that fade does it run the step
 * that records the choice in the user model and saves it.
 */
#include "account/VNLockChoiceViewController.h"

#include "core/service/VNAccountService.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/ShellNotifications.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"

namespace strido {

namespace {
void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }

// Panels are sized to the whole device screen with origin at zero, not to the host view's own
// bounds.
ui::Rect screenBounds() {
    const auto& d = platform::Device::current();
    return ui::Rect::make(0, 0, d.screenWidth, d.screenHeight);
}

// Fades the view out over the transition, then takes it away.
void fadeAndRemove(const ui::ViewPtr& view, std::function<void()> atEnd = nullptr) {
    // A null view is a no-op, and atEnd then never runs, so a choice made while the panel pointer
    // is empty is not recorded.
    if (!view) return;
    ui::View::animate(
        VNLockChoiceViewController::kLockChoiceTransition, [view] { view->setAlpha(0); },
        [view, atEnd = std::move(atEnd)](bool) {
            // Removal waits for the fade's completion; atEnd runs only after the view has left its
            // superview.
            view->removeFromSuperview();
            if (atEnd) atEnd();
        });
}
}  // namespace

// Prefers the navigation controller's view so a panel also covers the bar. Otherwise it falls back
// to this controller's view if loaded, which may be null.
ui::ViewPtr VNLockChoiceViewController::host() const {
    auto nav = navigation();
    return nav ? nav->view() : viewIfLoaded();
}

std::shared_ptr<VNGestureView> VNLockChoiceViewController::gestureView() {
    // A new panel is built when none exists, or when the old one is detached with alpha below 1,
    // the state fadeAndRemove leaves. A panel still attached, or detached at full alpha, is
    // reused.
    if (!gestureView_ || (!gestureView_->superview() && gestureView_->alpha() < 1)) {
        gestureView_ = VNGestureView::initWithFramegestureTypetouchIDBtnHidden(screenBounds(), GestureTypeSet, false);
        // The aliasing constructor shares the controller's ownership, so the panel's weak delegate
        // expires with the controller. shared_from_this requires the controller to be owned by a
        // shared_ptr already.
        gestureView_->setDelegate(std::shared_ptr<VNGestureViewDelegate>(shared_from_this(),
                                                                         static_cast<VNGestureViewDelegate*>(this)));
    }
    return gestureView_;
}

std::shared_ptr<VNTouchIDView> VNLockChoiceViewController::touchView() {
    if (!touchView_ || (!touchView_->superview() && touchView_->alpha() < 1)) {
        touchView_ = VNTouchIDView::initWithFrame(screenBounds());
        touchView_->setDelegate(std::shared_ptr<VNTouchIDViewDelegate>(shared_from_this(),
                                                                       static_cast<VNTouchIDViewDelegate*>(this)));
    }
    return touchView_;
}

void VNLockChoiceViewController::showLockChoice() {
    auto view = gestureView();
    auto over = host();
    // With no loaded view and no navigation controller there is nowhere to show the panel, and
    // nothing happens.
    if (!over) return;
    // Full alpha is set before adding, so a reused panel that was left partly faded shows fully.
    view->setAlpha(1);
    over->addSubview(view);
    over->bringSubviewToFront(view.get());
}

void VNLockChoiceViewController::didSetGesturePasswordSuessed(VNGestureView&) {
    // Keeps the controller alive through the notices and returnAfterLockChoice, which pops the
    // screen and may drop the last outside reference.
    auto keepAlive = shared_from_this();
    post(kNotificationLogined);
    post(VNAccountService::kNotificationRefreshLeftMenu);
    returnAfterLockChoice();
    fadeAndRemove(gestureView_, [] {
        // The gesture view has already kept both; this repeats it for the record's sake.
        VNUserModel::shareInstance().setIsSetGesturePwd(true);
        VNUserModel::saveLoginUserInfo();
    });
}

void VNLockChoiceViewController::setTouchIDOnButtonClick(ui::Button&) {
    auto keepAlive = shared_from_this();
    auto gesture = gestureView_;
    // Building the fingerprint panel starts its prompt, so it goes on the host at once, above the
    // gesture panel that fades out beneath it.
    auto panel = touchView();  // prompts at once
    if (auto over = host()) over->addSubview(panel);
    fadeAndRemove(gesture);
}

void VNLockChoiceViewController::didReturnSucceedForTouchID(VNTouchIDView&) {
    auto keepAlive = shared_from_this();
    post(kNotificationLogined);
    post(VNAccountService::kNotificationRefreshLeftMenu);
    returnAfterLockChoice();
    fadeAndRemove(touchView_, [] {
        VNUserModel::shareInstance().setIsOpenTouchID(true);
        VNUserModel::saveLoginUserInfo();
    });
}

void VNLockChoiceViewController::didClickedLoginOtherNumer(VNTouchIDView&) {
    auto keepAlive = shared_from_this();
    // Choosing another account announces a logout instead of a login, and records nothing in the
    // user model.
    post(kNotificationLoginOut);
    post(VNAccountService::kNotificationRefreshLeftMenu);
    returnAfterLockChoice();
    fadeAndRemove(touchView_);
}

}  // namespace strido
