/*
 * Builds the dark bound-card row and fills it from the user record each time a table asks for it.
 * VNRechargeCardSource serves that cell as the only row of every section and configures the table
 * that shows it. A cell is made through initWithStylereuseIdentifier, which runs build; later
 * requests reuse it by kReuseIdentifier.
 */
#include "wallet/VNRechargeCell.h"

#include "core/store/VNUserModel.h"

namespace strido {

VNRechargeCell::VNRechargeCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<VNRechargeCell> VNRechargeCell::initWithStylereuseIdentifier(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<VNRechargeCell>(reuseIdentifier);
    // build runs after construction, so a cell made through this factory has its icon and both
    // labels before it is returned.
    cell->build();
    return cell;
}

void VNRechargeCell::build() {
    setBackgroundColor(ui::Color::rgb(26, 26, 26));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    backIcon = std::make_shared<ui::ImageView>(ui::Rect::make(20, 15, 44, 44));
    backIcon->setBackgroundColor(ui::Color::clear());
    bankNameLabel = std::make_shared<ui::Label>(ui::Rect::make(74, 15, 150, 30));
    bankNameLabel->setTextAlignment(ui::TextAlignment::Left);
    bankNameLabel->setFont(ui::Font::systemFont(18));
    bankNameLabel->setTextColor(ui::Color::rgb(204, 204, 204));
    bankCardLabel = std::make_shared<ui::Label>(ui::Rect::make(74, 45, 150, 20));
    bankCardLabel->setTextAlignment(ui::TextAlignment::Left);
    bankCardLabel->setFont(ui::Font::systemFont(13));
    bankCardLabel->setTextColor(ui::Color::rgb(102, 102, 102));
    contentView().addSubview(backIcon);
    contentView().addSubview(bankNameLabel);
    contentView().addSubview(bankCardLabel);
}

void VNRechargeCell::fillFromUserRecord() {
    // A fresh snapshot is read on every fill, so reloading the table shows the record as it is
    // now; an issueBank of 3, for example, picks the picture "bank_icon_3".
    const auto record = VNUserModel::shareInstance().snapshot();
    backIcon->setImage(ui::Image::named("bank_icon_" + std::to_string(record.issueBank)));
    bankNameLabel->setText(record.bankName.value_or(""));
    bankCardLabel->setText(record.bankNo.value_or(""));
}

// One row, whatever section is asked about.
int VNRechargeCardSource::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

ui::TableViewCellPtr VNRechargeCardSource::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath&) {
    auto cell = std::dynamic_pointer_cast<VNRechargeCell>(
        tableView.dequeueReusableCellWithIdentifier(VNRechargeCell::kReuseIdentifier));
    // The dequeued cell is cast down; when none is available, or it is not a VNRechargeCell, a new
    // one is built.
    if (!cell) cell = VNRechargeCell::initWithStylereuseIdentifier(VNRechargeCell::kReuseIdentifier);
    cell->fillFromUserRecord();
    return cell;
}

std::shared_ptr<ui::TableView> VNRechargeCardSource::makeCardTable(const ui::Rect& frame,
                                                                  const std::shared_ptr<VNRechargeCardSource>& source) {
    auto table = std::make_shared<ui::TableView>(frame, ui::TableViewStyle::Plain);
    table->setRowHeight(VNRechargeCell::kRowHeight);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Not scrollable: the single 75-point row fills a frame of the row's height, as the recharge
    // form gives it.
    table->setScrollEnabled(false);
    table->setBackgroundColor(ui::Color::rgb(26, 26, 26));
    table->setDataSource(source);
    return table;
}

}  // namespace strido
