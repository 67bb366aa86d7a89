/*
 * Shows the gesture view full-screen in set mode with the fingerprint button hidden, as the view's
 * receiver. Once the view reports a pattern set, the screen pops itself and fades the gesture view
 * out over 0.2 seconds before removing it.
 */
#include "account/VNGesturePasswordViewController.h"

#include "account/AccountTexts.h"
#include "platform/Device.h"

namespace strido {

namespace {
constexpr double kTransition = 0.2;
}

void VNGesturePasswordViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(account::kTitleGesturePassword);
    const auto& d = platform::Device::current();
    gestureView_ = VNGestureView::initWithFramegestureTypetouchIDBtnHidden(
        ui::Rect::make(0, 0, d.screenWidth, d.screenHeight), GestureTypeSet, true);
    gestureView_->setDelegate(
        std::shared_ptr<VNGestureViewDelegate>(shared_from_this(), static_cast<VNGestureViewDelegate*>(this)));
    view()->addSubview(gestureView_);
}

void VNGesturePasswordViewController::didSetGesturePasswordSuessed(VNGestureView&) {
    // The pattern and the record's flag are already kept by the view.
    auto gesture = gestureView_;
    popViewControllerAnimated(true);
    ui::View::animate(
        kTransition, [gesture] { gesture->setAlpha(0); }, [gesture](bool) { gesture->removeFromSuperview(); });
}

}  // namespace strido
