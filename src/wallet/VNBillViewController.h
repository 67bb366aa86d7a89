#pragma once
// The bills: the account's transactions page by page, filtered by kind in a
// drop-down under the title, with the kind's total in a footer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/NewestRequest.h"
#include "core/widgets/VNPublicErrorView.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TableView.h"
#include "wallet/VNBillCell.h"
#include "wallet/VNPulldownMenuView.h"

namespace strido {

class VNBillViewController : public VNViewController,
                             public ui::TableViewDataSource,
                             public VNPullDownMenuViewDelegate {
public:
    static constexpr double kFooterHeight = 57;
    static constexpr double kMenuHeight = 295;
    static constexpr double kMenuDuration = 0.3;

    ~VNBillViewController() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;

    // ---- state ---------------------------------------------------------------------
    std::string billType = "0";
    int currPage = 1;
    std::vector<VNBillModel> dataArray;         // the last page received
    std::vector<VNBillModel> currentShowArray;  // every row shown
    std::string balanceAmt = "0.00元";
    double fotterViewHeight = kFooterHeight;

    // ---- building ------------------------------------------------------------------
    void customerNavigation();
    void initPullDownMenu();
    void initBillView();
    void initFotterView();

    // ---- loading -------------------------------------------------------------------
    void initBillListWithType(const std::string& type);
    void getAccountTotalAmtWithType(const std::string& type);
    void existBillData();
    void notExistBillData();
    void initNotDataViewWithDesc(const std::string& description);
    void changeFotterAmtInfo();
    void loadMoreData();

    // ---- the menu --------------------------------------------------------------------
    void showMenu();
    void hiddenMenu();
    void tapGestureAction();
    void changeTitleAction(const std::string& title) override;

    // ---- the table ---------------------------------------------------------------------
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;

    // ---- what a user sees -------------------------------------------------------------------
    std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
    std::shared_ptr<VNPulldownMenuView> menuView() const { return menuView_; }
    std::shared_ptr<ui::View> titleView() const { return titleView_; }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ui::ImageView> titleArrow() const { return titleArrow_; }
    std::shared_ptr<ui::View> fotterView() const { return fotterView_; }
    std::shared_ptr<ui::ImageView> moneyImage() const { return moneyImage_; }
    std::shared_ptr<ui::Label> fotterTitleLabel() const { return fotterTitleLabel_; }
    std::shared_ptr<ui::Label> balanceLabel() const { return balanceLabel_; }
    std::shared_ptr<VNPublicErrorView> errorView() const { return errorView_; }
    bool isMenuShown() const { return menuView_ && !menuView_->isHidden() && !menuHiding_; }

    // What the reply to a page request does: the rows of the page of that kind.
    void listReplied(const std::string& type, int page, const VNResponse& reply, const std::vector<VNBillModel>& rows);

private:
    void listFailed(const std::string& type, int page, const VNResponse& reply);

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<VNPulldownMenuView> menuView_;
    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> titleArrow_;
    std::shared_ptr<ui::View> fotterView_;
    std::shared_ptr<ui::ImageView> moneyImage_;
    std::shared_ptr<ui::Label> fotterTitleLabel_;
    std::shared_ptr<ui::Label> balanceLabel_;
    std::shared_ptr<VNPublicErrorView> errorView_;
    bool menuHiding_ = false;
    std::string shownType_;  // the kind of the rows on screen
    // The page requests: a first page replaces those before it, a later page joins its list.
    NewestRequest listRequests_;
};

}  // namespace strido
