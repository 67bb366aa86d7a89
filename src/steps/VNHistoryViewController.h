#pragma once
// The history screen ("历史运动收益"): the user's past walking days as the
// service reports them, a page of seven days at a time, newest first. The
// list tab shows one row per day; the chart tab two line charts (income and
// steps) of the first page. Tapping a chart turns it into the landscape
// panel, which pages through every page loaded so far and asks for older
// ones. The bottom panel shows the cumulative income and steps.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/service/VNResponse.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNPublicErrorView.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/TableView.h"
#include "steps/HistoryModels.h"
#include "steps/VNBottomMessage.h"
#include "steps/VNBrokenLineView.h"
#include "steps/VNLandSpaceHistoryView.h"

namespace strido {

class VNHistoryViewController : public VNViewController,
                                public VNCustomAlertViewDelegate,
                                public LandSpaceHistoryProtocol,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    static constexpr unsigned kPortrait = 11;
    static constexpr unsigned kLandscape = 10;
    static constexpr int kNoEarlierDataCode = 9301;
    static constexpr int kLoginInvalidCode = 9902;
    static constexpr int kRateControlTag = 100;
    static constexpr int kStepsControlTag = 110;
    static constexpr int kUnderlineTag = 100;
    static constexpr double kTurnSeconds = 0.3;
    static constexpr const char* kTableId = "history-list";
    static constexpr const char* kChartsId = "history-charts";
    static constexpr const char* kRateChartId = "history-rate-chart";
    static constexpr const char* kStepsChartId = "history-steps-chart";

    // One loaded page: its landscape charts of both kinds and its totals.
    struct SummaryEntry {
        std::shared_ptr<VNBrokenLineView> rateView, stepView;
        std::string rateValue, stepsValue;
    };

    void viewDidLoad() override;

    // Loads the next older page (the arguments are not used: the cursor is dateString).
    void getHistoryDataByDateandSize(const std::optional<std::string>& date = std::nullopt, int size = 0);
    void getHistoryRateAndSteps();
    void buttonPressDown(ui::Button& button);
    void handleControl(ui::Control& control);

    // The landscape panel.
    void closeView() override;
    void LandSpacebuttonPressDown(int kind) override;
    void scrollViewSholdAddDataWithTag(int index) override;
    // The login-expired alert.
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;
    // Toasts turn with the panel while it is up.
    using VNViewController::showToastAlertWithMessage;
    void showToastAlertWithMessage(const std::optional<std::string>& message) override;

    // The list.
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;

    // What the screen holds.
    std::vector<std::shared_ptr<VNHistoryCellModel>> dataArray;
    std::vector<SummaryEntry> summaryDataArray;  // oldest page first
    std::optional<std::string> dateString;
    bool canRequest = true;
    bool first = true;
    unsigned currentType = kPortrait;
    ui::Rect oldFrame;
    std::shared_ptr<ui::Button> sportDeatilButton, dataChartButton;
    std::shared_ptr<ui::TableView> showTableView;
    std::shared_ptr<ui::ScrollView> dataChartScrollView;
    std::shared_ptr<VNBrokenLineView> rateView, stepsView;
    std::shared_ptr<VNBottomMessage> messageView;
    std::shared_ptr<VNLandSpaceHistoryView> lanSpaceView;
    std::shared_ptr<VNPublicErrorView> errorView;

    // A page request is on its way (a second trigger is ignored meanwhile).
    bool isLoadingPage() const { return loadingPage_; }

private:
    void pageReply(const VNResponse& response);
    void analysisHistoryColumView(const nlohmann::json& payload);
    void initStepsViewAndRatesViewWithResponse(const nlohmann::json& payload);
    void showErrorView(const std::string& text);
    void showLoginExpiredAlert(const std::string& text);
    std::vector<ui::ViewPtr> chartsOfKind(int kind) const;
    std::string valueOfKind(const SummaryEntry& entry, int kind) const;
    template <class T>
    std::shared_ptr<T> as();
    bool loadingPage_ = false;
};

}  // namespace strido
