#pragma once
// "邀请好友": the friends the user has invited, page by page with
// pull-to-refresh and load-more; each row tells the friend's name and number,
// the real-name check with its reward and the walking days as a ring. The
// bottom bar shows the total reward and a button to invite another friend; a
// tap on a row's right part explains the icons.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/NewestRequest.h"
#include "core/widgets/VNBaseView.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TableView.h"
#include "platform/ui/controls/TableViewCell.h"

namespace strido {

// The ring of a friend's walking days: 51 degrees a day from the top, clockwise.
class VNClcyeView : public VNBaseView {
public:
    using VNBaseView::VNBaseView;
    int inviteDays() const { return inviteDays_; }
    // Redraws the ring.
    void setInviteDays(int days);
    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;

private:
    int inviteDays_ = 0;
};

class VNInviteTableViewCell : public ui::TableViewCell {
public:
    explicit VNInviteTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> phoneNumLabel;
    std::shared_ptr<ui::Label> timeLabel;   // the walking reward
    std::shared_ptr<ui::Label> moneyLabel;  // the real-name reward
    std::shared_ptr<ui::ImageView> runImageView;
    std::shared_ptr<ui::ImageView> realNameImageView;
    std::shared_ptr<VNClcyeView> clcyeView;
    std::shared_ptr<ui::ImageView> backImageView;  // the invisible tap area

    // Back to the look of a new cell, then the entry's look.
    void fillWithEntry(const nlohmann::json& entry);
    void resetToNew();
};

class VNInviteBottomView;

class VNInviteBottomViewDelegate {
public:
    virtual ~VNInviteBottomViewDelegate() = default;
    virtual void inviteBottomViewinviteBtnClick(VNInviteBottomView& view, ui::Button& button) {
        (void)view;
        (void)button;
    }
};

class VNInviteBottomView : public VNBaseView {
public:
    static constexpr const char* kCaption = "累计总奖励:";
    static constexpr const char* kInviteTitle = "邀请好友";
    static std::shared_ptr<VNInviteBottomView> initWithFrame(const ui::Rect& frame);
    using VNBaseView::VNBaseView;

    const std::string& moneyString() const { return moneyString_; }
    // The total, its whole part large in Eurostile and its last four characters small.
    void setMoneyString(const std::string& money);
    std::shared_ptr<ui::Label> balanceLabel;
    std::shared_ptr<ui::Button> inviteButton;
    std::weak_ptr<VNInviteBottomViewDelegate> delegate;

private:
    void build();
    std::string moneyString_;
};

// The panel that explains the two icons of a row, over the whole window.
class VNInviteAlertView : public VNBaseView {
public:
    static constexpr const char* kRunText = "图标点亮后,显示好友运动的天数,按照好友运动收益的比例返现给您";
    static constexpr const char* kRealNameText = "邀请的好友实名认证后图标点亮,给予奖励";
    static std::shared_ptr<VNInviteAlertView> make();
    using VNBaseView::VNBaseView;
    // The white panel, made on first use.
    std::shared_ptr<ui::View> alertView();
    // On the application's key window; only its close button removes it.
    void showAlertViewOnWindow();

private:
    std::shared_ptr<ui::View> alertView_;
};

class VNinviteViewController : public VNViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public VNInviteBottomViewDelegate {
public:
    static constexpr const char* kTitle = "邀请好友";
    static constexpr const char* kRuleTitle = "规则说明";
    static constexpr const char* kPageSize = "10";
    static constexpr std::size_t kPageEntries = 10;
    static constexpr double kRowHeight = 75;
    static constexpr double kBarHeight = 57;
    static constexpr const char* kNoTotalText = "0.00元";

    int pageCount = 1;
    std::vector<nlohmann::json> inviteFriendsArray;
    std::string refNoString;
    // Made on first use.
    std::shared_ptr<ui::TableView> myTableView();
    std::shared_ptr<VNInviteBottomView> bottomView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void rightBarButtonItemClick() override;
    // Back goes to the home screen.
    void doBack() override;

    void getInviteFriendsListWithPageNoRefNo(int pageNo, const std::optional<std::string>& refNo);
    void querySum();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;
    void inviteBottomViewinviteBtnClick(VNInviteBottomView& view, ui::Button& button) override;

private:
    std::shared_ptr<ui::TableView> myTableView_;
    std::shared_ptr<VNInviteBottomView> bottomView_;
    // The page requests: a first page replaces those before it, a later page joins its list.
    NewestRequest listRequests_;
};

// The address of the invitation rules (the application service's page).
std::string inviteRuleAddress();

}  // namespace strido
