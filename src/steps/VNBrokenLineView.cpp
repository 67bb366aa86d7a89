/*
 * Draws the history's line chart by hand. The factory stores the model, the type and the screen
 * type, and applyScreenType sets the fonts and margins for portrait or landscape. drawRect then
 * draws, in order, the title, the grid and its ruler labels, the line, the dots and the day
 * labels. Positions come from plotTop, plotHeight, columnWidth and pointAt, and drawRect computes
 * the ruler and base lines with the same formulas as rulerLineY and baseLineY.
 */
#include "steps/VNBrokenLineView.h"

#include <cmath>
#include <cstdio>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Text.h"
#include "steps/HistoryTexts.h"
#include "steps/StepsViews.h"

namespace strido {

namespace {
using gfx::AttributedString;
using gfx::TextAlignment;

constexpr ui::Color kGrey102 = ui::Color::rgb(102, 102, 102);

// Draws the text aligned within r from its top, clipped rather than wrapped.
void drawAligned(ui::GraphicsContext& c, const std::string& text, const ui::Rect& r, const ui::Font& font,
                 ui::Color color, TextAlignment alignment) {
    AttributedString s(text, font, color);
    s.setParagraphStyle({0, alignment, gfx::LineBreakMode::Clip});
    c.drawText(s, r, gfx::VerticalAlignment::Top, 1);
}
}  // namespace

std::shared_ptr<VNBrokenLineView> VNBrokenLineView::initWithFrameandColumnarDataandTypeandScreenType(
    const ui::Rect& frame, std::shared_ptr<VNHistoryColumnarMoudel> data, unsigned type, unsigned screenType) {
    auto v = std::make_shared<VNBrokenLineView>(frame);
    v->columnarData = std::move(data);
    // Any type but 1 means steps, and any screen type but kLandscape means portrait.
    v->currentType = type == 1 ? 1 : 0;
    v->screenType = screenType == kLandscape ? kLandscape : kPortrait;
    // Must come before any drawing, since the fonts and margins are empty or zero until it runs.
    v->applyScreenType();
    v->setBackgroundColor(ui::Color::rgb(34, 34, 34, 0.5));
    v->setNeedsDisplay();
    return v;
}

void VNBrokenLineView::applyScreenType() {
    const bool portrait = screenType == kPortrait;
    tip_font = ui::Font::systemFont(portrait ? 12 : 17);
    data_font = ui::Font::named("Eurostile", portrait ? 15 : 21);
    ruler_font = ui::Font::systemFont(portrait ? 6 : 9);
    top_hight = portrait ? 18 : 45;
    distince_top = portrait ? 11 : 16;
    bottom_hight = portrait ? 20 : 44;
    distince_bottom = portrait ? 10 : 15;
    distince_front = portrait ? 48 : 94;
    distince_right = portrait ? 20 : 93;
}

// In portrait this is 18 + 15 + 11 = 44 points below the view's top.
double VNBrokenLineView::plotTop() const { return top_hight + data_font.pointSize() + distince_top; }
double VNBrokenLineView::plotHeight() const {
    // Example: a portrait view 200 tall gives 200 − 44 − 20 − 10 − 10 = 116.
    return bounds().height() - plotTop() - bottom_hight - 10 - distince_bottom;
}
double VNBrokenLineView::rulerLineY(int i) const {
    // Six steps of s across the plot: with h 116, s is 20, ruler 5 lies at y0 + 16 and ruler 1 at
    // y0 + 96.
    const double s = (plotHeight() + 4) / 6;
    return plotTop() + s - 4 + (5 - i) * s;
}
double VNBrokenLineView::baseLineY() const { return plotTop() + plotHeight() - 1; }
double VNBrokenLineView::columnWidth() const {
    // The space between the left and right margins, split into seven columns.
    return (bounds().width() - distince_right - distince_front) / kColumns;
}

ui::Point VNBrokenLineView::pointAt(std::size_t i) const {
    const double s = (plotHeight() + 4) / 6;
    const double v = columnarData ? columnarData->valueAt(i) : 0;
    // A maximum of zero or below becomes 0.1, so the division below never divides by zero.
    const double maximum = columnarData && columnarData->MaxSteps > 0 ? columnarData->MaxSteps : 0.1;
    // x is the middle of column i. A value equal to the maximum lands on ruler 5 (y0 + s − 4), and
    // zero lands at y0 + 6s − 4, which is y0 + h, one point below the base line.
    return {distince_front + columnWidth() * (static_cast<double>(i) + 0.5),
            plotTop() + s - 4 + 5 * s * (1 - v / maximum)};
}

void VNBrokenLineView::drawRect(ui::GraphicsContext& c, const ui::Rect&) {
    if (!columnarData) return;
    const auto& model = *columnarData;
    const double W = bounds().width();
    const double y0 = plotTop();
    const double h = plotHeight();
    const double s = (h + 4) / 6;
    const bool income = currentType == 1;

    // The title, portrait only.
    if (screenType == kPortrait) {
        const std::string first = income ? historytexts::kWeekIncomeTitle : historytexts::kWeekStepsTitle;
        // Both modes take their total from totleSteps; only the formatting differs.
        const std::string value = income ? historyrules::incomeTotalText(model.totleSteps)
                                         : historyrules::stepsTotalText(model.totleSteps);
        const std::string last = income ? historytexts::kYuanUnit : historytexts::kStepsUnit;
        const ui::Size firstSize = gfx::measureText(first, tip_font);
        const ui::Size valueSize = gfx::measureText(value, data_font);
        c.drawString(first, {distince_front, top_hight}, tip_font, kGrey102);
        // The value's text is centred vertically against the first text's height.
        c.drawString(value, {distince_front + firstSize.width, top_hight + (firstSize.height - valueSize.height) / 2},
                     data_font, stepsviews::kGreen);
        c.drawString(last, {distince_front + firstSize.width + valueSize.width, top_hight}, tip_font, kGrey102);
    }

    // The grid and its rulers.
    c.saveGState();
    c.setStrokeColor(brokenLineColor);
    c.setLineWidth(1);
    c.setLineCap(gfx::LineCap::Round);
    const double left = distince_front, right = W - distince_right;
    c.beginPath();
    c.moveTo(left, y0);
    c.addLineTo(right, y0);
    c.strokePath();
    // The five rulers are dashed, 2 points on and 5 off; the dash is cleared again for the solid
    // base line.
    c.setLineDash(0, {2, 5});
    for (int i = 5; i >= 1; --i) {
        const double y = y0 + s - 4 + (5 - i) * s;
        c.beginPath();
        c.moveTo(left, y);
        c.addLineTo(right, y);
        c.strokePath();
    }
    c.setLineDash(0, {});
    c.beginPath();
    c.moveTo(left, y0 + h - 1);
    c.addLineTo(right, y0 + h - 1);
    c.strokePath();
    // Restoring drops the dash, cap and grey stroke before the labels and the line.
    c.restoreGState();
    for (int i = 5; i >= 1; --i) {
        // Each label box starts 3 points above its dashed line and is 4 points taller than the
        // font. It ends 10 points left of the plot, or 15 when showing income.
        const ui::Rect r = ui::Rect::make(0, y0 + s - 7 + (5 - i) * s, distince_front - (income ? 15 : 10),
                                          ruler_font.pointSize() + 4);
        drawAligned(c, historyrules::rulerText(currentType, model.MaxSteps, i), r, ruler_font, ui::Color::white(),
                    TextAlignment::Right);
    }

    // The line and its dots; what lies beyond the right edge cannot be seen.
    const double col = columnWidth();
    const std::size_t n = model.dataArray.size();
    c.saveGState();
    c.setStrokeColor(stepsviews::kGreen);
    c.setFillColor(stepsviews::kGreen);
    c.setLineWidth(1);
    if (n > 0) {
        c.beginPath();
        ui::Point previous = pointAt(0);
        c.moveTo(previous.x, previous.y);
        for (std::size_t i = 1; i < n; ++i) {
            const ui::Point p = pointAt(i);
            // The path stops after the first point that lies beyond the right edge.
            if (previous.x > W) break;
            c.addLineTo(p.x, p.y);
            previous = p;
        }
        c.strokePath();
        for (std::size_t i = 0; i < n; ++i) {
            const ui::Point p = pointAt(i);
            // A dot is skipped once its left edge is past the right edge, and so are all after it.
            if (p.x - 2.5 > W) break;
            c.fillEllipseInRect(ui::Rect::make(p.x - 2.5, p.y - 2.5, 5, 5));
        }
    }
    c.restoreGState();

    // The day labels.
    for (std::size_t i = 0; i < model.dateArray.size(); ++i) {
        // The label box spans its column and is centred, so the text sits under that column's dot.
        const double x = distince_front + static_cast<double>(i) * col;
        if (x > W) break;
        drawAligned(c, model.dateArray[i], ui::Rect::make(x, y0 + h + distince_bottom, col, 10 + 4), ruler_font,
                    ui::Color::white(), TextAlignment::Center);
    }
}

}  // namespace strido
