/*
 * Shows a full-screen clear overlay with an advertisement picture that grows from a tenth of its
 * size to full over kOpenSeconds. When the same delay ends, a task adds the close button on the
 * picture's top-right corner. Tapping the picture tells the delegate and removes the overlay; the
 * close button only removes it. The picture and button are each created once, on first use.
 */
#include "steps/VNNotificationView.h"

#include "platform/WeakBind.h"
#include "steps/StepsViews.h"

namespace strido {

std::shared_ptr<VNNotificationView> VNNotificationView::init(std::weak_ptr<VNNotificationViewDelegate> delegate) {
    auto v = std::make_shared<VNNotificationView>();
    // The delegate is set before build, so the picture's tap handler is ready as soon as it is
    // shown.
    v->delegate = std::move(delegate);
    v->build();
    return v;
}

std::shared_ptr<VNNotificationView> VNNotificationView::initWithFrame(const ui::Rect& frame,
                                                                      std::weak_ptr<VNNotificationViewDelegate> delegate) {
    (void)frame;  // always the whole screen
    return init(std::move(delegate));
}

VNNotificationView::VNNotificationView()
    : ui::View(ui::Rect::make(0, 0, stepsviews::screenWidth(), stepsviews::screenHeight())) {
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(true);
}

VNNotificationView::~VNNotificationView() {
    // Only a still-pending open task is cancelled; animationStop zeroes the id once it has run.
    if (openTask_) platform::RunLoop::main().cancel(openTask_);
}

void VNNotificationView::build() {
    auto picture = backImageView();
    addSubview(picture);
    exChangeOutdurup(picture, kOpenSeconds, true);
    openTask_ = platform::RunLoop::main().postDelayed(kOpenSeconds, platform::weakBind(this, &VNNotificationView::animationStop));
}

std::shared_ptr<ui::ImageView> VNNotificationView::backImageView() {
    if (!backImageView_) {
        const double W = stepsviews::screenWidth(), H = stepsviews::screenHeight();
        // The picture is inset 40 at each side, 89 from the top and 70 from the bottom. On a
        // 375×667 screen that is 295×508 at (40, 89).
        backImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(40, 89, W - 80, H - 159));
        backImageView_->setBackgroundColor(ui::Color::clear());
        backImageView_->layer().setShadowOffset({0, 0});
        backImageView_->layer().setShadowOpacity(0.29);
        backImageView_->layer().setShadowRadius(10);
        backImageView_->layer().setShadowColor(stepsviews::kGreen);
        backImageView_->setUserInteractionEnabled(true);
        backImageView_->setAccessibilityIdentifier("adPicture");
        backImageView_->addGestureRecognizer(stepsviews::tapRecognizer(this, &VNNotificationView::backImageViewTaped));
    }
    return backImageView_;
}

std::shared_ptr<ui::Button> VNNotificationView::rightCornerButton() {
    if (!rightCornerButton_) {
        const ui::Rect p = backImageView()->frame();
        rightCornerButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                          ui::Rect::make(p.maxX() - 15, p.minY() - 15, 30, 30));
        rightCornerButton_->setBackgroundImage(ui::Image::named("关闭"));
        rightCornerButton_->setBackgroundColor(ui::Color::clear());
        rightCornerButton_->setAccessibilityIdentifier("adClose");
        rightCornerButton_->addAction(ui::ControlEvent::TouchUpInside,
                                      platform::weakBind(this, &VNNotificationView::rightCornerButtonClick));
    }
    return rightCornerButton_;
}

void VNNotificationView::exChangeOutdurup(const ui::ViewPtr& view, double duration, bool up) {
    if (!view) return;
    auto grow = ui::KeyframeAnimation::withKeyPath("transform");
    const ui::AffineTransform tenth = ui::AffineTransform::scale(0.1, 0.1), whole = ui::AffineTransform::identity();
    // Up scales 0.1 to 1, otherwise 1 to 0.1. Not removing on completion, with a forwards fill,
    // keeps the end scale on the layer.
    grow->values = up ? std::vector<ui::AnimationValue>{tenth, whole} : std::vector<ui::AnimationValue>{whole, tenth};
    grow->duration = duration;
    grow->timingFunction = ui::TimingFunction::easeInEaseOut();
    grow->removedOnCompletion = false;
    grow->fillMode = ui::FillMode::Forwards;
    grow->delegate = std::dynamic_pointer_cast<ui::AnimationDelegate>(shared_from_this());
    view->layer().addAnimation(grow, "transform");
}

void VNNotificationView::animationStop() {
    openTask_ = 0;
    addSubview(rightCornerButton());
}

void VNNotificationView::rightCornerButtonClick() { removeFromSuperview(); }

void VNNotificationView::backImageViewTaped() {
    // Holds the overlay alive through the delegate call and its own removal.
    auto keep = shared_from_this();
    if (auto d = delegate.lock()) d->notificationViewDidClicked();
    removeFromSuperview();
}

}  // namespace strido
