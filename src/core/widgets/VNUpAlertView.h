#pragma once
// A panel of three large image-and-title buttons (share, messages, activity)
// that drops down from under the navigation bar and slides back up after a
// choice; and its button, image above title, with small update and badge marks.
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace strido {

class VNCustomButton : public ui::Button {
public:
    explicit VNCustomButton(const ui::Rect& frame);
    std::shared_ptr<ui::ImageView> updateImageView();
    std::shared_ptr<ui::View> badgeImageView();
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> updateImageView_;
    std::shared_ptr<ui::View> badgeImageView_;
};

class VNUpAlertView;
class VNUpAlertViewDelegate {
public:
    virtual ~VNUpAlertViewDelegate() = default;
    virtual void didActionForButtonClickatIndex(ui::Button& button, int tag) {
        (void)button;
        (void)tag;
    }
};

class VNUpAlertView : public ui::View {
public:
    static constexpr double kBarLine = 64;
    static std::shared_ptr<VNUpAlertView> initWithFrame(const ui::Rect& frame);
    void showUPViewWithAnimation();
    void hideUPViewWithAnimationDuration(double seconds);
    void butttonClick(ui::Button& button);

    bool isOpen() const { return open_; }
    std::weak_ptr<VNUpAlertViewDelegate> delegate;
    std::shared_ptr<ui::ImageView> backImageView();
    ui::Size backImageSize() const { return backImageSize_; }
    std::shared_ptr<ui::View> allButtonsView();
    std::shared_ptr<VNCustomButton> MidBtn() const { return midBtn_; }
    std::shared_ptr<VNCustomButton> activityBtn() const { return activityBtn_; }
    using ui::View::View;

private:
    bool open_ = false;
    ui::Size backImageSize_;
    std::shared_ptr<ui::ImageView> backImageView_;
    std::shared_ptr<ui::View> allButtonsView_;
    std::shared_ptr<VNCustomButton> midBtn_, activityBtn_;
};

}  // namespace strido
