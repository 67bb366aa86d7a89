#pragma once
// The safety-guarantee pages ("安全保障"): four tabs over four horizontally
// paged pages; the fourth charts where the money goes, from the service's
// figures, fetched the first time the page is reached.
#include <memory>
#include <string>
#include <vector>

#include "core/widgets/VNPublicErrorView.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/controls/PieChartView.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/TableView.h"
#include "wallet/SecurityRules.h"
#include "wallet/VNSafetySegmentView.h"

namespace strido {

class VNSafetyViewController : public VNViewController,
                               public VNSafetySegmentViewDelegate,
                               public ui::ScrollViewDelegate {
public:
    // The sector colours by row position.
    static const std::vector<ui::Color>& sectorColors();

    void viewDidLoad() override;

    // The views and lists, each made on first use.
    const std::vector<std::string>& imageArray() const { return imageArray_; }
    VNSafetySegmentViewPtr safeView();
    ui::ScrollViewPtr backScrollView();
    ui::ViewPtr fouthBackView();
    ui::PieChartViewPtr pieChartView();
    ui::ImageViewPtr downImageView();
    const std::vector<security::SafetyRow>& safetyPencentArray() const { return safetyPencentArray_; }
    // The eight figures the app once carried; never charted as if they were the service's.
    const std::vector<security::SafetyRow>& defaultPencentArray();
    int index() const { return index_; }
    // The error shown on the fourth page when the figures could not be had.
    std::shared_ptr<VNPublicErrorView> errorView() const { return errorView_; }
    bool isChartShown() const { return pieChartView_ && pieChartView_->superview(); }

    // Loads the figures the first time (and after a failure), then shows the chart.
    void safetyAssurance();

    void didSelectedSafetyViewindex(VNSafetySegmentView& segmentView, int index) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

private:
    void showChart();
    void showError(const std::string& text);

    std::vector<std::string> imageArray_;
    VNSafetySegmentViewPtr safeView_;
    ui::ScrollViewPtr backScrollView_;
    ui::ViewPtr fouthBackView_;
    ui::PieChartViewPtr pieChartView_;
    ui::ImageViewPtr downImageView_;
    std::vector<security::SafetyRow> safetyPencentArray_;
    std::vector<security::SafetyRow> defaultPencentArray_;
    std::shared_ptr<VNPublicErrorView> errorView_;
    int index_ = 0;
    bool loading_ = false;
};

// A second safety page nothing opens today: four rows of pictures and
// sentences about how the platform keeps money safe, on black.
class VNSafeguardViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    static const std::vector<std::string>& sentences();
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::TableView> table_;
};

}  // namespace strido
