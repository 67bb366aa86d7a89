/*
 * Builds the bill drop-down. Titles and icons are copied from the bill kinds when the view is
 * built, and they fill a table that does not scroll, starts at y 20 and has 59-point rows; the
 * view is its own data source and delegate. ticked_ starts at row 0. A selection moves the single
 * shared tick view to the chosen row and sends that row's title to the delegate.
 */
#include "wallet/VNPulldownMenuView.h"

#include "platform/Device.h"
#include "wallet/MoneyRules.h"

namespace strido {

namespace {
constexpr ui::Color kMenuBackground = ui::Color::rgb(21, 21, 21);
constexpr int kIconTag = 11;
constexpr int kTitleTag = 12;
}  // namespace

VNPulldownMenuView::VNPulldownMenuView(const ui::Rect& frame) : ui::View(frame) {}

std::shared_ptr<VNPulldownMenuView> VNPulldownMenuView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNPulldownMenuView>(frame);
    view->build();
    return view;
}

void VNPulldownMenuView::build() {
    const double W = platform::Device::current().screenWidth;
    setBackgroundColor(kMenuBackground);
    // titleArray and iconArray are filled together, so a row's title and icon share an index.
    for (int i = 0; i < money::kBillKindCount; ++i) {
        titleArray.emplace_back(money::billKindAt(i).menuTitle);
        iconArray.emplace_back(money::billKindAt(i).menuIcon);
    }
    // A single tick view is moved from cell to cell, never copied.
    accView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 22, 15));
    accView->setImage(ui::Image::named("bill_tick"));

    // The table starts 20 points down but is as tall as the whole view.
    table_ = std::make_shared<ui::TableView>(ui::Rect::make(0, 20, W, frame().height()));
    table_->setRowHeight(kRowHeight);
    table_->setBackgroundColor(kMenuBackground);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table_->setSeparatorColor(ui::Color::rgb(48, 48, 48));
    table_->setSeparatorInset({0, 0, 0, 0});
    table_->setScrollEnabled(false);
    // shared_from_this needs the view to be owned by a shared_ptr, which initWithFrame makes sure
    // of before build runs.
    auto self = std::static_pointer_cast<VNPulldownMenuView>(shared_from_this());
    table_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this)));
    table_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    addSubview(table_);
}

int VNPulldownMenuView::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(titleArray.size());
}

ui::TableViewCellPtr VNPulldownMenuView::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    // Subviews are created only for a new cell; a reused cell is found again through the icon and
    // title tags.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
        cell->setBackgroundColor(kMenuBackground);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // Centred in the row: 59 / 2 - 10 puts the 20-point icon at y 19.5.
        auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(20, kRowHeight / 2 - 10, 20, 20));
        icon->setTag(kIconTag);
        auto title = std::make_shared<ui::Label>(ui::Rect::make(50, kRowHeight / 2 - 10, 50, 20));
        title->setTextColor(ui::Color::rgb(204, 204, 204));
        title->setTag(kTitleTag);
        cell->contentView().addSubview(icon);
        cell->contentView().addSubview(title);
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (auto icon = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView().viewWithTag(kIconTag)))
        icon->setImage(ui::Image::named(iconArray[row]));
    if (auto title = std::dynamic_pointer_cast<ui::Label>(cell->contentView().viewWithTag(kTitleTag)))
        title->setText(titleArray[row]);
    // The accessory is set or cleared each time, so a reused cell never keeps a stale tick.
    cell->setAccessoryView(indexPath.row == ticked_ ? accView : nullptr);
    return cell;
}

void VNPulldownMenuView::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // The tick is cleared from every visible cell before it goes on the chosen one; ticked_ lets
    // later configured cells show it correctly.
    for (const auto& cell : tableView.visibleCells()) cell->setAccessoryView(nullptr);
    ticked_ = indexPath.row;
    if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setAccessoryView(accView);
    auto keepAlive = shared_from_this();
    // Keeps the view alive while the delegate reacts to the chosen title.
    if (auto d = delegate.lock()) d->changeTitleAction(titleArray[static_cast<std::size_t>(indexPath.row)]);
}

}  // namespace strido
