#pragma once
// The ranking screen ("排名"): today's ranking by steps and by income, each
// under its own tab, with a banner of the user's own head image, nickname,
// place and figure above the list. The income ranking is asked for only
// after the steps ranking has come.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/service/VNResponse.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNPublicErrorView.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TableView.h"
#include "platform/ui/controls/TableViewCell.h"
#include "steps/HistoryModels.h"

namespace strido {

// A ranking row: head image in a ring, name, today's figure, place, and a
// crown for the first three.
class VNCustomerTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CstomsCell";
    static constexpr double kRowHeight = 74;

    static std::shared_ptr<VNCustomerTableViewCell> initWithStylereuseIdentifier(ui::TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier);
    // 0 gold, 1 silver, 2 copper.
    void setRanking(int ranking);
    // Drops the crown.
    void clear();
    double lableLift() const;

    std::shared_ptr<ui::ImageView> imageVC;
    std::shared_ptr<ui::Label> lable, detailtextLabel, indexLable;
    ui::ViewPtr headFrame;
    std::shared_ptr<ui::ImageView> crown;

    using ui::TableViewCell::TableViewCell;

private:
    void build();
};

// The user's own line above a ranking list.
class VNBannerView : public ui::View {
public:
    static constexpr double kHeight = 135;
    static constexpr int kHeadTag = 100;

    static std::shared_ptr<VNBannerView> initWithHeadURLandNameandTypeandRankingandStatisticsandOriginY(
        const std::optional<std::string>& headURL, const std::string& name, int type, const std::string& ranking,
        const std::string& statistics, double originY);

    using ui::View::View;
};

class VNRankingViewController : public VNViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public VNCustomAlertViewDelegate {
public:
    static constexpr int kLoginInvalidCode = 9902;
    static constexpr int kUnderlineTag = 100;
    static constexpr const char* kTableId = "ranking-list";

    void viewDidLoad() override;

    void getData();
    void setStepViewContent();
    void setRateViewContent();
    void buttonPressDown(ui::Button& button);
    void setButtonselected(ui::Button& button, bool selected);

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;

    nlohmann::json stepDataArray = nlohmann::json::array();
    nlohmann::json rateDataArray = nlohmann::json::array();
    nlohmann::json currentArray = nlohmann::json::array();
    int currentType = 0;
    std::string totleStep = "0", totleRate = "0.00", stepRank = "0", rateRank = "0", nickName;
    VNUserModel* userModel = nullptr;
    std::shared_ptr<ui::Button> stepRankingButton, rateRankingButton;
    std::shared_ptr<VNBannerView> stepBanner, rateBanner;
    std::shared_ptr<ui::TableView> RankingTableView;
    std::shared_ptr<VNPublicErrorView> errorView;

private:
    bool failed(const VNResponse& response);
    double tabsBottom() const;
};

}  // namespace strido
