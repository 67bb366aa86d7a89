#pragma once
// A pie chart: one slice per value, in the given colours, clockwise from the
// top; a hole in the middle makes a ring.

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class PieChartView : public View {
public:
    PieChartView();
    explicit PieChartView(const Rect& frame);

    const std::vector<double>& values() const { return values_; }
    // Negative and non-finite values count as 0.
    void setValues(const std::vector<double>& values) { values_ = values; setNeedsDisplay(); }
    const std::vector<Color>& colors() const { return colors_; }
    // Used in turn; missing colours repeat the list (grey when it is empty).
    void setColors(const std::vector<Color>& colors) { colors_ = colors; setNeedsDisplay(); }
    // 0 to 1 of the radius.
    double holeRatio() const { return holeRatio_; }
    void setHoleRatio(double r) { holeRatio_ = r; setNeedsDisplay(); }
    // Angle of the first slice's start, radians; -pi/2 is the top.
    double startAngle() const { return startAngle_; }
    void setStartAngle(double a) { startAngle_ = a; setNeedsDisplay(); }

    // The share of each value in the whole (all 0 when the total is 0).
    std::vector<double> fractions() const;

    void drawRect(GraphicsContext& ctx, const Rect& rect) override;

private:
    std::vector<double> values_;
    std::vector<Color> colors_;
    double holeRatio_ = 0;
    double startAngle_;
};
using PieChartViewPtr = std::shared_ptr<PieChartView>;

}  // namespace ui
