#pragma once
// "我的资料": the logged-in user's profile: the head image (replaced from the
// camera or the photo library and uploaded), five rows from the user record
// (nickname, masked mobile number, legal name, ID number, bank card) that
// lead to their screens, and the logout button.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/VNChangePhoneNumberViewController.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "platform/kits/ImagePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TableView.h"
#include "platform/ui/controls/TableViewCell.h"
#include "usercentre/VNModificationNickNameViewController.h"
#include "wallet/VNUnbandingBankCardViewController.h"

namespace strido {

// A row of the profile: a label, the value and the arrow; the bank row also
// the issuing bank's icon.
class VNNomaleCustomerTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kUnboundText = "未绑定";
    explicit VNNomaleCustomerTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<ui::Label> titleLable;
    std::shared_ptr<ui::Label> detailLable;
    std::shared_ptr<ui::ImageView> accessoryImageView;
    // Made on first use.
    std::shared_ptr<ui::ImageView> bankICOVC;

    // The bank row: {"title", "detail", "issueBank"}.
    void setBankData(const nlohmann::json& row);
    // Any other row: the plain look again (a reused cell may have shown the bank row).
    void setPlainData(const std::string& title, const std::string& detail);

private:
    void layOutDetail();
};

class VNMyInformationViewController : public VNViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public refreshNickNameDelegate,
                                      public refreshViewDelegate,
                                      public refreshCardDelegate,
                                      public VNCustomAlertViewDelegate {
public:
    static constexpr const char* kTitle = "我的资料";
    static constexpr const char* kHeadLabel = "头像";
    static constexpr const char* kLogoutTitle = "退出登录";
    static constexpr const char* kTakePhoto = "拍照";
    static constexpr const char* kFromLibrary = "从手机相册选择";
    static constexpr const char* kCancel = "取消";
    static constexpr const char* kNoCameraText = "不能打开照相机";
    static constexpr const char* kNoLibraryText = "不能打开图片库";
    static constexpr const char* kHeadImageSetText = "头像设置成功!";
    static constexpr const char* kPendingStepsText = "历史步数上传中，退出会影响您的收益！";
    static constexpr const char* kQuitTitle = "退出";
    static constexpr const char* kWaitTitle = "等待";
    static constexpr const char* kCellId = "CustomerCell";
    static constexpr const char* kHeaderId = "headFlag";
    static constexpr int kHeadLabelTag = 100;
    static constexpr int kHeadImageTag = 1000;
    static constexpr int kLogoutTag = 100;
    static constexpr double kRowHeight = 45;
    static constexpr double kHeaderHeight = 99;
    static constexpr double kJPEGQuality = 0.5;

    std::vector<nlohmann::json> infoDataArray;
    std::shared_ptr<ui::TableView> infoTableView;
    // The source of the pick under way (the phone keeps its picker here).
    std::optional<platform::ImagePicker::Source> imagePicker;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void instanceDataAndTableView();

    // ---- what the screens it opens report back -------------------------------
    void refreshNickNameWithNickName(const std::string& nickName) override;
    void refreshViewWithPhoneNumber(const std::string& phoneNumber) override;
    void refreshCardInformation() override;

    // ---- the pay-password status check of the bank row -------------------------
    void checkSetPayforPassword();

    // ---- the head image ------------------------------------------------------------
    // A tap on the header: the sheet to take a photo or choose one.
    void handleTapGes();
    // The sheet's buttons: 0 "拍照", 1 "从手机相册选择", 2 cancel.
    void actionSheetclickedButtonAtIndex(int buttonIndex);
    // The picker's outcome: the edited picture, or cancel.
    void imagePickerControllerdidFinishPickingMediaWithInfo(const platform::ImagePicker::Picked& picked);
    void imagePickerControllerDidCancel();
    // The JPEG data of the new picture, after the picker has gone.
    void uploadHeadImage(const std::string& jpegData);
    // Shows the uploaded picture in the header and caches it under the new address.
    void refreshHeadImageWithImageData(const std::string& imageData);

    // ---- logout -----------------------------------------------------------------------
    void logOut();
    void loginOut();
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;

    // ---- table --------------------------------------------------------------------------
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;
    double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::ViewPtr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    double tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    ui::ViewPtr tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;

    // The header's head image (tag 1000) and the logout button.
    std::shared_ptr<ui::ImageView> headImageView() const { return headImage_; }
    std::shared_ptr<ui::Button> logoutButton() const { return logoutButton_; }

    // Nothing calls it: the part of an image inside a rectangle (pixels).
    static ui::Image getImagebyRect(const ui::Image& image, const ui::Rect& rect);

    // The five rows from the user record.
    static std::vector<nlohmann::json> rowsFromRecord();
    static nlohmann::json bankRowFromRecord();

private:
    ui::ViewPtr initHeadView(double width);
    std::shared_ptr<VNNomaleCustomerTableViewCell> visibleCell(int row) const;
    ui::ViewPtr headerView_;
    ui::ViewPtr footerView_;
    std::shared_ptr<ui::ImageView> headImage_;
    std::shared_ptr<ui::Button> logoutButton_;
};

}  // namespace strido
