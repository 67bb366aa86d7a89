#pragma once
// "消息中心": the messages the application service pushed to the user. A
// message is marked read when it is opened, and shows as text in a detail
// screen or, for a link of the service's own, in the in-app web page. The
// messages received are kept (the last ten) between visits, for the user
// logged in, so a message is not lost once its load has passed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/widgets/VNViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TableView.h"
#include "platform/ui/controls/TableViewCell.h"
#include "platform/ui/controls/TextView.h"

namespace strido {

// One message, from one entry of the reply's "pushList".
class VNPushInformationModel {
public:
    static VNPushInformationModel initWithDict(const nlohmann::json& dict);

    std::string pushTitle;       // "title"
    std::string pushContents;    // "contents"
    std::string pushMsgType;     // "msgType"
    std::string pushCreateTime;  // "createTime"
    long long pushReaded = 0;    // "readed": 1 read, 0 unread
    nlohmann::json pushExtraArg = nlohmann::json::array();  // "extraArg"
    std::string pushID;          // "id"
    std::string pushAction;      // "action": "text" or "url"
    std::string pushAction_uil;  // "action_uri"

    // The entry as received, with the read mark as it stands now (what is kept).
    nlohmann::json dictionary() const;

private:
    nlohmann::json dict_ = nlohmann::json::object();
};

class VNInfoCenterTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kHeight = 90;
    explicit VNInfoCenterTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<ui::Label> showLable;  // the title
    std::shared_ptr<ui::Label> dateLalbe;  // the time
    std::shared_ptr<ui::ImageView> imageVC;  // the read-state marker
    ui::Image image;
    // Lays the message out afresh.
    void setData(const VNPushInformationModel& message);
};

class VNinfoCenterViewController : public VNViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "消息中心";
    static constexpr const char* kCellId = "cell";

    std::vector<VNPushInformationModel> dataArray;
    std::shared_ptr<ui::TableView> inforTableView;

    void viewDidLoad() override;
    void getInforMationData();
    void initNeedView();
    // The empty state's other builder (the picture and the text); nothing uses it.
    void initNoMessageView();
    // Marks a message read and shows it so once the service agreed.
    void handleRowandData(int row, const VNPushInformationModel& message);
    // Opens a message by its action.
    void openMessage(const VNPushInformationModel& message);

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;

private:
    void showEmptyOrError(const std::string& text);
    void keepMessages() const;
};

class VNInformationViewController : public VNViewController {
public:
    static constexpr const char* kTitle = "消息中心";
    void setPushInforData(const VNPushInformationModel& message) { pushInforData = message; }
    VNPushInformationModel pushInforData;

    void viewDidLoad() override;
    void initandAddContentView();

    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<ui::TextView> contentView() const { return contentView_; }

private:
    std::shared_ptr<ui::Label> titleLabel_, timeLabel_;
    std::shared_ptr<ui::TextView> contentView_;
};

}  // namespace strido
