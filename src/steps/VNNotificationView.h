#pragma once
// The advertisement pop-up: the picture springs open in the middle of the
// screen, a close button appears at its top right corner once it is open,
// and a tap on the picture opens the advertisement's link.
#include <memory>

#include "platform/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace strido {

class VNNotificationViewDelegate {
public:
    virtual ~VNNotificationViewDelegate() = default;
    virtual void notificationViewDidClicked() {}
};

class VNNotificationView : public ui::View, public ui::AnimationDelegate {
public:
    static constexpr double kOpenSeconds = 0.3;
    // Over the screen's bounds, whatever frame is asked for.
    static std::shared_ptr<VNNotificationView> init(std::weak_ptr<VNNotificationViewDelegate> delegate = {});
    static std::shared_ptr<VNNotificationView> initWithFrame(const ui::Rect& frame,
                                                             std::weak_ptr<VNNotificationViewDelegate> delegate = {});
    VNNotificationView();
    ~VNNotificationView() override;

    std::shared_ptr<ui::ImageView> backImageView();
    std::shared_ptr<ui::Button> rightCornerButton();
    // The picture grows from a tenth to its size (up) or shrinks back, easing in and out.
    void exChangeOutdurup(const ui::ViewPtr& view, double duration, bool up);
    void animationStop();
    void rightCornerButtonClick();
    void backImageViewTaped();
    void animationDidStop(ui::Animation& animation, bool finished) override {
        (void)animation;
        (void)finished;
    }
    bool isCloseButtonShown() const { return rightCornerButton_ && rightCornerButton_->superview() == this; }

    std::weak_ptr<VNNotificationViewDelegate> delegate;

private:
    void build();
    std::shared_ptr<ui::ImageView> backImageView_;
    std::shared_ptr<ui::Button> rightCornerButton_;
    platform::TaskId openTask_ = 0;
};

}  // namespace strido
