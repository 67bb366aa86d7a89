/*
 * Turns a list of values into slices and draws, labels and hit-tests them from the same shares, so
 * what is drawn, what is written and what a tap finds always agree. fractions() counts negative
 * and non-finite values as 0 and divides by the total, and both drawRect and sliceAtPoint walk
 * those shares clockwise from startAngle_. Texts are placed while the slices are drawn but only
 * drawn after the last slice. A tap ends in touchesEnded, which toggles highlighted_, and drawRect
 * then offsets that slice from the centre.
 */
#include "platform/ui/controls/PieChartView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Text.h"

namespace ui {

namespace {

constexpr double kPullOut = 8;          // how far a highlighted slice leaves the pie
constexpr double kMinLabelledShare = 0.02;  // thinner slices carry no text

// NaN, infinities, zero and negatives all become 0, so they add nothing to the total and get no
// slice.
double clean(double v) { return std::isfinite(v) && v > 0 ? v : 0.0; }

// At most two decimals, without trailing zeros: 22.57, 22.5, 50.
std::string number(double v) {
    char buf[64];
    // "%.2f" always writes a decimal point, so the stripping below stops at it and never eats the
    // integer digits: 22.50 becomes "22.5", 50.00 becomes "50".
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 prints as "-0.00" and strips to "-0", which is shown as "0".
    return s == "-0" ? "0" : s;
}

}  // namespace

// -pi/2 puts the first slice's start at the top, because y grows downwards.
PieChartView::PieChartView() : startAngle_(-std::numbers::pi / 2) {}
PieChartView::PieChartView(const Rect& frame) : View(frame), startAngle_(-std::numbers::pi / 2) {}
PieChartView::PieChartView(const Rect& frame, const std::vector<PieChartItem>& items) : PieChartView(frame) {
    setItems(items);
}

void PieChartView::setItems(const std::vector<PieChartItem>& items) {
    values_.clear();
    colors_.clear();
    descriptions_.clear();
    for (const auto& item : items) {
        values_.push_back(item.value);
        colors_.push_back(item.color);
        descriptions_.push_back(item.description);
    }
    // The old index may not exist in the new list, so the pull-out is dropped.
    highlighted_ = -1;
    setNeedsDisplay();
}

void PieChartView::setShouldHighlightSectorOnTouch(bool on) {
    highlightOnTouch_ = on;
    // Turning touch highlighting off also puts a pulled-out slice back.
    if (!on) highlighted_ = -1;
    setNeedsDisplay();
}

std::vector<double> PieChartView::fractions() const {
    double total = 0;
    for (double v : values_) total += clean(v);
    std::vector<double> out;
    // The result always has one entry per value; with a total of 0 every entry is 0, which
    // drawRect and sliceAtPoint treat as no slice at all.
    for (double v : values_) out.push_back(total > 0 ? clean(v) / total : 0.0);
    return out;
}

std::vector<std::string> PieChartView::sliceTexts() const {
    std::vector<double> parts = fractions();
    std::vector<std::string> out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] <= 0) {
            out.emplace_back();
            continue;
        }
        std::string figure = showAbsoluteValues_ ? number(clean(values_[i])) : number(parts[i] * 100) + "%";
        // Descriptions may be fewer than values; the slices past the end get the figure alone.
        const std::string& d = i < descriptions_.size() ? descriptions_[i] : std::string();
        out.push_back(d.empty() ? figure : d + "\n" + figure);
    }
    return out;
}

int PieChartView::sliceAtPoint(Point p) const {
    Rect b = bounds();
    double radius = std::min(b.width(), b.height()) / 2;
    Point c = b.center();
    double dx = p.x - c.x, dy = p.y - c.y;
    double d = std::hypot(dx, dy);
    // Points outside the circle, or inside the hole of a ring, hit nothing. The hole ratio is
    // clamped here as in drawRect, so an out-of-range ratio matches what is drawn.
    if (radius <= 0 || d > radius || d < std::clamp(holeRatio_, 0.0, 1.0) * radius) return -1;
    // Clockwise on screen is the growing angle (y points down).
    double a = std::atan2(dy, dx) - startAngle_;
    a = std::fmod(a, 2 * std::numbers::pi);
    // fmod keeps the sign, so negative angles are moved into 0 to 2pi. Example with two equal
    // values and the default start: a point right of the centre gives atan2 = 0, a = pi/2 < pi,
    // slice 0; a point left gives a = 3pi/2, slice 1.
    if (a < 0) a += 2 * std::numbers::pi;
    double at = 0;
    std::vector<double> parts = fractions();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        at += parts[i] * 2 * std::numbers::pi;
        // Empty slices cover no angle, so they are skipped rather than returned.
        if (parts[i] > 0 && a < at) return static_cast<int>(i);
    }
    return -1;
}

void PieChartView::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    double radius = std::min(b.width(), b.height()) / 2;
    if (radius <= 0) return;
    Point c = b.center();
    double hole = std::clamp(holeRatio_, 0.0, 1.0) * radius;
    std::vector<double> parts = fractions();
    std::vector<std::string> texts = sliceTexts();
    struct Placed {
        std::string text;
        Point at;
    };
    std::vector<Placed> labels;
    int thin = 0;
    double angle = startAngle_;
    ctx.saveGState();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] <= 0) continue;
        double end = angle + parts[i] * 2 * std::numbers::pi;
        double mid = (angle + end) / 2;
        Point o = c;
        // The highlighted slice is moved kPullOut points outward along its middle angle, and its
        // label moves with it because it is placed from o.
        if (static_cast<int>(i) == highlighted_) {
            o.x += kPullOut * std::cos(mid);
            o.y += kPullOut * std::sin(mid);
        }
        // Colours repeat by index modulo their count, so 5 slices with 2 colours go A B A B A.
        ctx.setFillColor(colors_.empty() ? Color::gray() : colors_[i % colors_.size()]);
        ctx.beginPath();
        if (hole > 0) {
            // Ring segment: the outer arc clockwise, then the inner arc back the other way, and
            // closePath joins the two ends.
            ctx.addArc(o.x, o.y, radius, angle, end, true);
            ctx.addArc(o.x, o.y, hole, end, angle, false);
        } else {
            // A full wedge starts at the (possibly offset) centre, so closePath draws the second
            // radius.
            ctx.moveTo(o.x, o.y);
            ctx.addArc(o.x, o.y, radius, angle, end, true);
        }
        ctx.closePath();
        ctx.fillPath();
        if (parts[i] >= kMinLabelledShare && !texts[i].empty()) {
            // The text goes where the slice is wide enough for it: the whole
            // text, else the figure alone, else the figure alone nearer the rim
            // or the centre, alternately, so that thin neighbours do not collide.
            const double r0 = hole > 0 ? (hole + radius) / 2 : radius * 0.62;
            // The room is the arc length at the label radius. Example: share 0.1, radius 100, no
            // hole gives r0 = 62 and room ≈ 39 points.
            const double room = parts[i] * 2 * std::numbers::pi * r0;
            std::string shown = texts[i];
            double r = r0;
            if (gfx::measureText(shown, descriptionFont_).width > room) {
                auto cut = shown.find('\n');
                if (cut != std::string::npos) shown = shown.substr(cut + 1);
                if (gfx::measureText(shown, descriptionFont_).width > room) {
                    // Only slices too narrow even for the figure advance thin, so consecutive
                    // narrow slices alternate outer radius 0.82 and inner radius 0.42 (or the hole
                    // edge if larger).
                    r = (thin++ % 2 == 0) ? radius * 0.82 : std::max(hole, radius * 0.42);
                }
            }
            labels.push_back({shown, {o.x + r * std::cos(mid), o.y + r * std::sin(mid)}});
        }
        angle = end;
    }
    // The texts after every slice, so that none is covered by the next slice.
    if (!descriptionShadow_.isClear()) ctx.setShadow({0, 1}, 1, descriptionShadow_);
    for (const auto& label : labels) {
        AttributedString text(label.text, descriptionFont_, descriptionColor_);
        gfx::ParagraphStyle para;
        para.alignment = TextAlignment::Center;
        text.setParagraphStyle(para);
        Size size = gfx::measureText(label.text, descriptionFont_);
        double lines = static_cast<double>(std::count(label.text.begin(), label.text.end(), '\n') + 1);
        // The box is 4 points wider than the text and at least one line height per line tall,
        // centred on the label point.
        double w = size.width + 4;
        double h = std::max(size.height, descriptionFont_.lineHeight() * lines);
        ctx.drawText(text, Rect::make(label.at.x - w / 2, label.at.y - h / 2, w, h), gfx::VerticalAlignment::Center);
    }
    ctx.restoreGState();
}

std::string PieChartView::displayedText() const {
    std::string out;
    for (const auto& t : sliceTexts()) {
        if (t.empty()) continue;
        if (!out.empty()) out += " ";
        std::string one = t;
        // Each slice's two lines become one, and slices are joined by single spaces; empty slices
        // add nothing.
        std::replace(one.begin(), one.end(), '\n', ' ');
        out += one;
    }
    return out;
}

void PieChartView::touchesEnded(const TouchSet& touches, const Event* event) {
    auto touch = touches.anyObject();
    // Without highlighting, or without a touch, the touch goes to View as usual; otherwise the
    // picker keeps it.
    if (!highlightOnTouch_ || !touch) {
        View::touchesEnded(touches, event);
        return;
    }
    int i = sliceAtPoint(touch->locationInView(this));
    // A tap on the pulled-out slice, or on no slice (i = -1), puts it back; any other slice
    // becomes the only one pulled out.
    highlighted_ = (i == highlighted_) ? -1 : i;
    setNeedsDisplay();
}

}  // namespace ui
