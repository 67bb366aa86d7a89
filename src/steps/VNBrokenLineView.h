#pragma once
// The history's line chart of one page: a title (portrait only), a dashed
// grid with five rulers, the line through the days' values with a dot on
// each, and the day labels under it. Drawn by hand in two sizes: portrait in
// the chart tab, landscape in the full-screen panel.
#include <memory>

#include "core/widgets/VNBaseView.h"
#include "steps/HistoryModels.h"

namespace strido {

class VNBrokenLineView : public VNBaseView {
public:
    static constexpr unsigned kPortrait = 11;
    static constexpr unsigned kLandscape = 10;
    static constexpr int kColumns = 7;

    static std::shared_ptr<VNBrokenLineView> initWithFrameandColumnarDataandTypeandScreenType(
        const ui::Rect& frame, std::shared_ptr<VNHistoryColumnarMoudel> data, unsigned type, unsigned screenType);

    // Draws nothing while it has no model.
    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;

    std::shared_ptr<VNHistoryColumnarMoudel> columnarData;
    unsigned currentType = 0;   // 0 steps, 1 income
    unsigned screenType = kPortrait;
    ui::Color brokenLineColor = ui::Color::rgb(102, 102, 102, 0.5);
    ui::Font tip_font, data_font, ruler_font;
    double top_hight = 0, distince_top = 0, bottom_hight = 0, distince_bottom = 0, distince_front = 0,
           distince_right = 0;

    // Where things are drawn, in the view's coordinates.
    double plotTop() const;     // y0, the solid top line
    double plotHeight() const;  // h
    double rulerLineY(int i) const;  // the dashed line of ruler i (5 at the top, 1 lowest)
    double baseLineY() const;
    ui::Point pointAt(std::size_t i) const;  // the dot of value i
    double columnWidth() const;

    using VNBaseView::VNBaseView;

private:
    void applyScreenType();
};

}  // namespace strido
