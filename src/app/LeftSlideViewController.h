#pragma once
// The window's root: the side menu underneath on the left and the main
// screen (the one navigation controller) on top, slid right to uncover the
// menu until a 53-pt strip of it stays visible.
#include <memory>

#include "app/ShellRules.h"
#include "core/widgets/SlideContainer.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ViewController.h"

namespace strido {

class LeftSlideViewController : public ui::ViewController, public SlideContainer {
public:
    // A touch on a view with this tag never starts a drag.
    static constexpr int kNoDragTag = 987654;

    static std::shared_ptr<LeftSlideViewController> initWithLeftViewandMainView(
        const ui::ViewControllerPtr& leftVC, const ui::ViewControllerPtr& mainVC);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    void openLeftView() override;
    void closeLeftView() override;
    void setPanEnabled(bool enabled) override;
    bool closed() const override { return closed_; }
    float speedf() const { return speedf_; }

    ui::ViewControllerPtr leftVC() const { return leftVC_; }
    ui::ViewControllerPtr mainVC() const { return mainVC_; }
    std::shared_ptr<ui::PanGestureRecognizer> pan() const { return pan_; }
    std::shared_ptr<ui::TapGestureRecognizer> sideslipTapGes() const { return sideslipTapGes_; }
    ui::ViewPtr contentView() const { return contentView_; }
    ui::ViewPtr leftTableview() const { return leftTableview_; }

    void handlePan(ui::PanGestureRecognizer& pan);
    void handeTap(ui::TapGestureRecognizer& tap);

private:
    SlideGeometry geometry() const;
    void applyOpenState(const ui::ViewPtr& mainView);
    void applyClosedState(const ui::ViewPtr& mainView);
    void disableTapButton();
    void removeSingleTap();
    void snap(SlideTracker::Snap s);

    float speedf_ = 0.7f;
    ui::ViewControllerPtr leftVC_, mainVC_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    std::shared_ptr<ui::TapGestureRecognizer> sideslipTapGes_;
    bool closed_ = true;
    ui::ViewPtr contentView_;
    ui::ViewPtr leftTableview_;
    SlideTracker tracker_;
};

}  // namespace strido
