/*
 * Builds the history row cell, a dashed vertical separator drawn once into an image, and a week
 * header with two toggle buttons. build() runs once from the cell's factory and creates every
 * label. setCellData later only replaces their texts, so a reused cell keeps none of its previous
 * row. The header's buttons reach press through a weak pointer. press marks one button selected
 * and the other not, then reports the choice to the delegate.
 */
#include "steps/VNHistoryTableViewCell.h"

#include "core/util/NSDateUtils.h"
#include "platform/Device.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Text.h"
#include "steps/HistoryTexts.h"
#include "steps/StepsControls.h"
#include "steps/StepsViews.h"

namespace strido {

namespace {
constexpr ui::Color kGrey102 = ui::Color::rgb(102, 102, 102);

using stepsviews::makeLabel;
}  // namespace

std::shared_ptr<deadLineView> deadLineView::initWithFrame(const ui::Rect& frame) {
    auto v = std::make_shared<deadLineView>(frame);
    const ui::Size size = frame.size;
    v->setImage(gfx::Image::draw(size, 2, [size](gfx::GraphicsContext& c) {
        c.setStrokeColor(ui::Color::rgb(198, 198, 198));
        c.setLineWidth(1);
        c.setLineCap(gfx::LineCap::Round);
        c.setLineDash(0, {2, 5});
        c.beginPath();
        // Stroking at x 0.5 makes the 1-wide line cover exactly the image's first column, from 0
        // to 1. The dash pattern starts at phase 0 at the top.
        c.moveTo(0.5, 0);
        c.addLineTo(0.5, size.height);
        c.strokePath();
    }));
    return v;
}

std::shared_ptr<VNHistoryTableViewCell> VNHistoryTableViewCell::initWithStylereuseIdentifier(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = std::make_shared<VNHistoryTableViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void VNHistoryTableViewCell::build() {
    // Four equal columns share the width left after the 55-wide date area and a 20 right margin.
    // On a 375-wide screen this gives (375 - 75) * 0.25 = 75, so the columns start at x 55, 130,
    // 205 and 280, and the last ends at 355.
    width_control = (platform::Device::current().screenWidth - 55 - 20) * 0.25;
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto& content = contentView();
    // The relative date sits at y 21 and is 9 high. The calendar date sits below it at 21 + 9 + 6
    // = 36. The separator spans y 18 to 52 beside them.
    tip_date_lable = makeLabel(ui::Rect::make(15, 21, 40, 9), tip_font, last_color);
    deatil_date_lable = makeLabel(ui::Rect::make(15, 21 + 9 + 6, 40, 11), date_font, tip_color);
    content.addSubview(tip_date_lable);
    content.addSubview(deatil_date_lable);
    lineView = deadLineView::initWithFrame(ui::Rect::make(49, 18, 1, 34));
    content.addSubview(lineView);
    const char* titles[] = {historytexts::kColumnIncome, historytexts::kColumnRate, historytexts::kColumnSteps,
                            historytexts::kColumnPrincipal};
    for (std::size_t i = 0; i < 4; ++i) {
        const double x = firstGridWidth + static_cast<double>(i) * width_control;
        titleLables[i] = makeLabel(ui::Rect::make(x, 21, width_control, 9), tip_font, tip_color, titles[i]);
        // Values sit 7 below the 9-high titles, at y 37. The order of titles here fixes which
        // column setCellData writes each value into.
        valueLables[i] = makeLabel(ui::Rect::make(x, 21 + 9 + 7, width_control, 12), deatil_font, deatil_color);
        content.addSubview(titleLables[i]);
        content.addSubview(valueLables[i]);
    }
}

void VNHistoryTableViewCell::setCellData(const VNHistoryCellModel& m) {
    valueLables[0]->setText(m.incomeString);
    valueLables[1]->setText(m.rateRuturn + "%");
    valueLables[2]->setText(m.stepNumberString);
    valueLables[3]->setText(m.totolMoneyString);
    deatil_date_lable->setText(m.nowDateString);
    // An empty old date clears the label instead of keeping the text this reused cell showed
    // before.
    tip_date_lable->setText(m.oldDateString.empty() ? std::string()
                                                    : NSDateUtils::diffTimeWithCompareDate(m.oldDateString));
}

// ---- the week header --------------------------------------------------------------------

std::shared_ptr<VNHistoryButtonView> VNHistoryButtonView::initWithFrame(const ui::Rect& frame) {
    auto v = std::make_shared<VNHistoryButtonView>(frame);
    const ui::Font titleFont = ui::Font::systemFont(10);
    const ui::Size ts = gfx::measureText(historytexts::kWeekHeaderTitle, titleFont);
    v->titleLable = makeLabel(ui::Rect::make(0, 0, ts.width, ts.height), titleFont, kGrey102, historytexts::kWeekHeaderTitle);
    const ui::Font valueFont = ui::Font::named("Eurostile", 12);
    const ui::Size vs = gfx::measureText(historytexts::kWeekHeaderValue, valueFont);
    v->valueLable = makeLabel(ui::Rect::make(ts.width, 0, vs.width, vs.height), valueFont, stepsviews::kGreen,
                          historytexts::kWeekHeaderValue);
    v->addSubview(v->titleLable);
    v->addSubview(v->valueLable);
    // The buttons hold only a weak pointer, so they neither keep the header alive nor act once it
    // is gone.
    std::weak_ptr<VNHistoryButtonView> weak = v;
    auto make = [&](const char* title, double x) {
        auto b = stepsviews::makeKindButton(title, x, 0, [weak](ui::Control& sender) {
            if (auto me = weak.lock()) me->press(static_cast<ui::Button&>(sender));
        });
        v->addSubview(b);
        return b;
    };
    // The income button starts 37 from the right edge and the steps button 79 from it.
    v->rateButton = make(historytexts::kKindIncome, frame.width() - 37);
    v->stepsButton = make(historytexts::kKindSteps, frame.width() - 37 - 5 - 37);
    return v;
}

void VNHistoryButtonView::press(ui::Button& button) {
    // The delegate receives 1 for the income button and 0 for steps. Pressing an already selected
    // button reports it again.
    const bool income = &button == rateButton.get();
    auto& other = income ? *stepsButton : *rateButton;
    stepsviews::setKindButtonSelected(button, true);
    stepsviews::setKindButtonSelected(other, false);
    if (auto d = delegate.lock()) d->ButtonPressDown(income ? 1 : 0);
}

}  // namespace strido
