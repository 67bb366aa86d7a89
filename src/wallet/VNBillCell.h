#pragma once
// One bill row: the kind's icon and title, the date, and the amount split into
// its grouped integer part (with sign and point) and its decimals.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TableViewCell.h"
#include "wallet/VNBillService.h"

namespace strido {

class VNBillCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "billCell";
    static constexpr double kRowHeight = 69;

    static std::shared_ptr<VNBillCell> initWithStylereuseIdentifier(const std::string& reuseIdentifier);
    explicit VNBillCell(const std::string& reuseIdentifier);

    // Fills the row from a bill; row decides the stripe.
    void showBill(const VNBillModel& bill, int row);

    std::shared_ptr<ui::ImageView> iconImageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> tradeDateLabel;
    std::shared_ptr<ui::Label> tradeAmtLabel;    // "+1 234." (sign, grouped integer, point)
    std::shared_ptr<ui::Label> decimalAmtLabel;  // "50"
    // Declared for the balance after the transaction; never made or shown.
    std::shared_ptr<ui::Label> bananceAmtLabel;

private:
    void build();
};

}  // namespace strido
