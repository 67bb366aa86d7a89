/*
 * Shows the user centre's four-entry menu as a fixed, non-scrolling table and pushes the screen of
 * the chosen row. viewDidLoad swaps in a plain view, fills menusArray and then builds the table,
 * which uses the controller as data source and delegate. The order of menusArray must match the
 * indexes in tableViewDidSelectRowAtIndexPath. The profile entry builds
 * VNMyInformationViewController directly; the others are made by name through makeScreen.
 */
#include "usercentre/VNMyStridoViewController.h"

#include "platform/Device.h"
#include "platform/ui/ImageView.h"
#include "usercentre/VNMyInformationViewController.h"

namespace strido {

void VNMyStridoViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(kTitle);
    // A plain view of its own: the base screen's background picture is not shown here.
    auto plain = std::make_shared<ui::View>(view()->frame());
    plain->setBackgroundColor(ui::Color::white(0.0667, 1));
    plain->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Set before the table is built, since initMenuTableView adds the table to view().
    setView(plain);
    // The order must match the switch in tableViewDidSelectRowAtIndexPath.
    menusArray = {"我的资料", "密码管理", "我的排名", "运动收益详情"};
    initMenuTableView();
}

void VNMyStridoViewController::initMenuTableView() {
    auto& d = platform::Device::current();
    // Starts 21 pt down at the full screen height.
    menuTableView = std::make_shared<ui::TableView>(ui::Rect::make(0, 21, d.screenWidth, d.screenHeight),
                                                    ui::TableViewStyle::Plain);
    menuTableView->setBackgroundColor(ui::Color::clear());
    menuTableView->setRowHeight(kRowHeight);
    menuTableView->setScrollEnabled(false);
    menuTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    menuTableView->setTableFooterView(std::make_shared<ui::View>());
    // The screen's first scroll view starts below the bar, as the phone insets it.
    if (automaticallyAdjustsScrollViewInsets) {
        menuTableView->setContentInset(ui::EdgeInsets{64, 0, 0, 0});
        // Moves to the minimum offset so the first row shows just below the 64-pt inset.
        menuTableView->setContentOffset(menuTableView->minimumContentOffset());
    }
    auto self = std::static_pointer_cast<VNMyStridoViewController>(shared_from_this());
    menuTableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this)));
    menuTableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(menuTableView);
}

int VNMyStridoViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(menusArray.size());
}

ui::TableViewCellPtr VNMyStridoViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                              const ui::IndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellId);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    cell->textLabel().setText(menusArray.at(static_cast<std::size_t>(ip.row)));
    cell->textLabel().setFont(ui::Font::systemFont(16));
    cell->textLabel().setTextColor(ui::Color::white(192.0 / 255, 1));
    // A new arrow view is made on every fill, replacing any that a reused cell held.
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 10, 16));
    arrow->setImage(ui::Image::named("choose"));
    cell->setAccessoryView(arrow);
    // Even rows are shaded, odd rows left clear.
    cell->setBackgroundColor(ip.row % 2 == 0 ? ui::Color::white(0.0824, 1) : ui::Color::clear());
    return cell;
}

void VNMyStridoViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
    switch (ip.row) {
        case 0: pushViewControlleranimated(std::make_shared<VNMyInformationViewController>(), true); break;
        case 1: pushViewControlleranimated(makeScreen("VNPWDManageViewController", "密码管理"), true); break;
        case 2: pushViewControlleranimated(makeScreen("VNRankingViewController", "我的排名"), true); break;
        // Any other row does nothing.
        case 3: pushViewControlleranimated(makeScreen("VNHistoryViewController", "运动收益详情"), true); break;
        default: break;
    }
}

}  // namespace strido
