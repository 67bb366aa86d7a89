#pragma once
// The one-row bound-card cell of the recharge, withdrawal and identity forms:
// the bank's badge, its name and the card number as the record holds them.
// VNRechargeCardSource is the one-row table data source the three forms share.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TableView.h"

namespace strido {

class VNRechargeCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "rechargeCell";
    static constexpr double kRowHeight = 75;

    static std::shared_ptr<VNRechargeCell> initWithStylereuseIdentifier(const std::string& reuseIdentifier);
    explicit VNRechargeCell(const std::string& reuseIdentifier);
    // Badge "bank_icon_<issueBank>", bank name (a missing one shows empty), card number as stored.
    void fillFromUserRecord();

    std::shared_ptr<ui::ImageView> backIcon;
    std::shared_ptr<ui::Label> bankNameLabel;
    std::shared_ptr<ui::Label> bankCardLabel;

private:
    void build();
};

class VNRechargeCardSource : public ui::TableViewDataSource {
public:
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    // The card table of a form: plain, row height 75, no separators, not
    // scrollable, background 26/26/26, its rows from this source.
    static std::shared_ptr<ui::TableView> makeCardTable(const ui::Rect& frame,
                                                        const std::shared_ptr<VNRechargeCardSource>& source);
};

}  // namespace strido
