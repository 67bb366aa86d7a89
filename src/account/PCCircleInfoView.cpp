/*
 * Shows the small 3x3 preview. It builds nine info-type circles without arrows, tagged 1 to 9 like
 * the grid's so that each digit of a pattern string names one of them, and lays them out 10 pt
 * wide with the grid's own spacing rule scaled to this view's width.
 */
#include "account/PCCircleInfoView.h"

#include "account/PCCircleView.h"

namespace strido {

namespace {
constexpr double kInfoCircleSize = 10;
}  // namespace

PCCircleInfoView::PCCircleInfoView() { lockViewPrepare(); }
PCCircleInfoView::PCCircleInfoView(const ui::Rect& frame) : ui::View(frame) { lockViewPrepare(); }

void PCCircleInfoView::lockViewPrepare() {
    setBackgroundColor(ui::Color::clear());
    for (int i = 0; i < 9; ++i) {
        auto circle = std::make_shared<PCCircle>();
        circle->setType(CircleTypeInfo);
        circle->setArrow(false);
        circle->setTag(i + 1);
        circles_.push_back(circle);
        addSubview(circle);
    }
    setNeedsLayout();
}

void PCCircleInfoView::layoutSubviews() {
    const double w = bounds().width();
    // Reusing PCCircleView::circleFrame keeps each preview circle in the same relative place as
    // its grid circle.
    for (std::size_t i = 0; i < circles_.size(); ++i)
        circles_[i]->setFrame(PCCircleView::circleFrame(static_cast<int>(i), w, kInfoCircleSize));
}

}  // namespace strido
