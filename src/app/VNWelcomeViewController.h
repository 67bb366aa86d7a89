/*
 * Declares the introduction screen: a view controller that is its own scroll delegate and owns the
 * pager, the scroll view and the start button. Its public fields carry the drag state shared
 * between the scroll callbacks.
 */
#pragma once
// The introduction screen of the very first start: three pages to swipe
// through, a page indicator and a start button on the last page.
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/Switch.h"

namespace strido {

class VNWelcomeViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static constexpr const char* kStartTitle = "立即体验";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewWillEndDraggingWithVelocityTargetContentOffset(ui::ScrollView& scrollView, ui::Point velocity,
                                                                 ui::Point& targetContentOffset) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;
    void startEnjoyBTNPress();

    std::shared_ptr<ui::PageControl> pagerVC() const { return pagerVC_; }
    std::shared_ptr<ui::ScrollView> welComeScrollView() const { return scroll_; }
    std::shared_ptr<ui::Button> startButton() const { return startButton_; }
    // Index of the shown page. The drag handler keeps it between 0 and 2, and it sets both the
    // pager and endPoint.
    int currentImageViewIndex = 0;
    // startPoint is the content offset at the start of a drag. endPoint is the chosen page's
    // offset, which is applied when the drag ends.
    ui::Point startPoint, endPoint;

private:
    std::shared_ptr<ui::PageControl> pagerVC_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::shared_ptr<ui::Button> startButton_;
};

}  // namespace strido
