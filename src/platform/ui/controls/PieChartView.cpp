#include "platform/ui/controls/PieChartView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/GraphicsContext.h"

namespace ui {

PieChartView::PieChartView() : startAngle_(-std::numbers::pi / 2) {}
PieChartView::PieChartView(const Rect& frame) : View(frame), startAngle_(-std::numbers::pi / 2) {}

std::vector<double> PieChartView::fractions() const {
    double total = 0;
    auto clean = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    for (double v : values_) total += clean(v);
    std::vector<double> out;
    for (double v : values_) out.push_back(total > 0 ? clean(v) / total : 0.0);
    return out;
}

void PieChartView::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    double radius = std::min(b.width(), b.height()) / 2;
    if (radius <= 0) return;
    Point c = b.center();
    double hole = std::clamp(holeRatio_, 0.0, 1.0) * radius;
    double angle = startAngle_;
    std::vector<double> parts = fractions();
    ctx.saveGState();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] <= 0) continue;
        double end = angle + parts[i] * 2 * std::numbers::pi;
        ctx.setFillColor(colors_.empty() ? Color::gray() : colors_[i % colors_.size()]);
        ctx.beginPath();
        if (hole > 0) {
            ctx.addArc(c.x, c.y, radius, angle, end, true);
            ctx.addArc(c.x, c.y, hole, end, angle, false);
        } else {
            ctx.moveTo(c.x, c.y);
            ctx.addArc(c.x, c.y, radius, angle, end, true);
        }
        ctx.closePath();
        ctx.fillPath();
        angle = end;
    }
    ctx.restoreGState();
}

}  // namespace ui
