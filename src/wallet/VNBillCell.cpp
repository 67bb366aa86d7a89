/*
 * Builds and fills one row of the bill list. The factory constructs the cell and then lays out its
 * subviews once, inside a clear container inset 15 points on each side. showBill, called for each
 * row shown, picks a stripe colour by row parity. It asks the money rules for the kind's icon,
 * title and direction, and for the amount split into its integer and decimal texts. It then places
 * the two amount labels relative to the date label. Incoming kinds get green amounts and outgoing
 * ones orange, with a darker shade for the decimals.
 */
#include "wallet/VNBillCell.h"

#include "platform/Device.h"
#include "wallet/MoneyRules.h"

namespace strido {

namespace {
// Money-in amounts use this pair and money-out amounts the next, the second of each pair for the
// decimals.
constexpr ui::Color kInColor = ui::Color::rgb(153, 204, 0);
constexpr ui::Color kInDecimal = ui::Color::rgb(87, 116, 0);
constexpr ui::Color kOutColor = ui::Color::rgb(204, 106, 0);
constexpr ui::Color kOutDecimal = ui::Color::rgb(141, 73, 0);
}  // namespace

VNBillCell::VNBillCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

// build runs after make_shared because the constructor alone leaves the cell without subviews.
std::shared_ptr<VNBillCell> VNBillCell::initWithStylereuseIdentifier(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<VNBillCell>(reuseIdentifier);
    cell->build();
    return cell;
}

void VNBillCell::build() {
    // The width comes from the screen, not the cell's bounds. On a 375-point screen the container
    // is 345 wide and the date label starts at x 245.
    const double W = platform::Device::current().screenWidth;
    setBackgroundColor(ui::Color::rgb(26, 26, 26));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto container = std::make_shared<ui::View>(ui::Rect::make(15, 0, W - 30, kRowHeight));
    container->setBackgroundColor(ui::Color::clear());
    const double cw = container->frame().width();

    // Centred vertically: 69 / 2 - 10 = 24.5.
    iconImageView = std::make_shared<ui::ImageView>(ui::Rect::make(0, kRowHeight / 2 - 10, 20, 20));
    titleLabel = std::make_shared<ui::Label>(ui::Rect::make(30, iconImageView->frame().minY(), 50, 20));
    titleLabel->setTextColor(ui::Color::rgb(204, 204, 204));
    titleLabel->setFont(ui::Font::systemFont(16));
    tradeDateLabel = std::make_shared<ui::Label>(ui::Rect::make(cw - 100, 16, 100, 20));
    tradeDateLabel->setTextColor(ui::Color::rgb(102, 102, 102));
    tradeDateLabel->setTextAlignment(ui::TextAlignment::Right);
    tradeDateLabel->setFont(ui::Font::systemFont(12));
    // A date with its time fits by shrinking a little rather than being cut.
    tradeDateLabel->setAdjustsFontSizeToFitWidth(true);
    tradeDateLabel->setMinimumScaleFactor(0.75);
    // The two amount labels get no frame here; showBill places them each time.
    tradeAmtLabel = std::make_shared<ui::Label>();
    tradeAmtLabel->setTextAlignment(ui::TextAlignment::Right);
    tradeAmtLabel->setFont(ui::Font::named("Eurostile", 18));
    decimalAmtLabel = std::make_shared<ui::Label>();
    decimalAmtLabel->setTextAlignment(ui::TextAlignment::Left);
    decimalAmtLabel->setFont(ui::Font::named("Eurostile", 12));
    for (const auto& v : std::initializer_list<ui::ViewPtr>{iconImageView, titleLabel, tradeDateLabel, tradeAmtLabel,
                                                           decimalAmtLabel})
        container->addSubview(v);
    contentView().addSubview(container);
}

void VNBillCell::showBill(const VNBillModel& bill, int row) {
    // Odd rows get the darker grey (17) and even rows 21, giving alternating stripes.
    setBackgroundColor(row % 2 ? ui::Color::rgb(17, 17, 17) : ui::Color::rgb(21, 21, 21));
    const auto look = money::billRowLook(static_cast<int>(bill.tradeType));
    const auto [amount, decimals] = money::billAmountTexts(static_cast<int>(bill.tradeType), bill.tradeAmount);
    const ui::Rect d = tradeDateLabel->frame();
    // Traced with the date at (245, 16, 100, 20): the amount lands at (165, 36, 164, 25), just
    // under the date. The decimals land at (329, 41, 16, 20), right after the right-aligned
    // integer part and ending at the container's edge.
    tradeAmtLabel->setFrame(ui::Rect::make(d.minX() - 80, d.minY() + d.height(), 164, 25));
    const ui::Rect a = tradeAmtLabel->frame();
    decimalAmtLabel->setFrame(ui::Rect::make(a.minX() + a.width(), a.minY() + 5, 16, 20));
    iconImageView->setImage(ui::Image::named(look.icon));
    titleLabel->setText(look.title);
    tradeAmtLabel->setText(amount);
    // The kind's direction (look.out) picks the colour pair for both amount labels.
    tradeAmtLabel->setTextColor(look.out ? kOutColor : kInColor);
    decimalAmtLabel->setText(decimals);
    decimalAmtLabel->setTextColor(look.out ? kOutDecimal : kInDecimal);
    tradeDateLabel->setText(bill.tradeDate);
}

}  // namespace strido
