#pragma once
// The history's full-screen landscape panel: one chart page per loaded
// history page side by side (the oldest on the left), paged by a drag that
// snaps to the next page; the two kind buttons (steps, income), a close
// control and the title with the shown page's total. The screen turns the
// panel by a quarter turn; the panel itself is laid out as landscape
// (screen height wide, screen width high).
#include <memory>
#include <string>
#include <vector>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/ScrollView.h"

namespace strido {

class LandSpaceHistoryProtocol {
public:
    virtual ~LandSpaceHistoryProtocol() = default;
    virtual void closeView() {}
    // The kind shown now: 1 income, 0 steps.
    virtual void LandSpacebuttonPressDown(int kind) { (void)kind; }
    // The page index shown now, or -1 to ask for an older page.
    virtual void scrollViewSholdAddDataWithTag(int index) { (void)index; }
};

class VNLandSpaceHistoryView : public VNBaseView, public ui::ScrollViewDelegate {
public:
    static constexpr const char* kCloseId = "history-landscape-close";
    static constexpr const char* kPagesId = "history-landscape-pages";

    static std::shared_ptr<VNLandSpaceHistoryView> initWithType(unsigned type);

    void setLandViewDelegate(std::weak_ptr<LandSpaceHistoryProtocol> delegate) { landViewDelegate = std::move(delegate); }
    void addNewView(const ui::ViewPtr& view);
    void clearViewAndAddOldViews(const std::vector<ui::ViewPtr>& views);
    void setTitleValue(const std::string& value);
    // Presses the steps button for 0 and the income button for 1; ignores other values.
    void setbuttonSelected(int kind);
    void scrollToViewWithTag(int index);

    unsigned currentType = 1;
    int currentContentViewIndex = 0;
    std::weak_ptr<LandSpaceHistoryProtocol> landViewDelegate;

    // What the panel holds.
    std::shared_ptr<ui::ScrollView> mainDataScrollView;
    std::shared_ptr<ui::Button> rateControlButton, stepsControlButton;
    std::shared_ptr<ui::Label> tip_lable, dataLable, detailLable;
    ui::ViewPtr closeControl;
    ui::Point startPoint, endPoint;
    int numberOfContentViews = 0;
    ui::Font tip_font = ui::Font::systemFont(17);
    ui::Font data_font = ui::Font::named("Eurostile", 21);
    std::string dataString = "1000.00";
    const std::vector<ui::ViewPtr>& pages() const { return pages_; }

    // The scroll view's drags.
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewWillEndDraggingWithVelocityTargetContentOffset(ui::ScrollView& scrollView, ui::Point velocity,
                                                                 ui::Point& targetContentOffset) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;

    using VNBaseView::VNBaseView;

private:
    void build(unsigned type);
    void buttonPress(ui::Button& button);
    void layoutTitle();
    static void styleKindButton(ui::Button& button, bool selected);
    std::vector<ui::ViewPtr> pages_;
};

}  // namespace strido
