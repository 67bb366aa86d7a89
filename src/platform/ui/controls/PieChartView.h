#pragma once
// A pie chart: one slice per value, in the given colours, clockwise from the
// top; a hole in the middle makes a ring. Slices may carry a description,
// drawn in the middle of the slice above its share in per cent (or its value
// itself); a tap on a slice can pull it out of the pie.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

// One slice: its value, colour and description.
struct PieChartItem {
    double value = 0;
    Color color;
    std::string description;
};

class PieChartView : public View {
public:
    PieChartView();
    explicit PieChartView(const Rect& frame);
    PieChartView(const Rect& frame, const std::vector<PieChartItem>& items);

    const std::vector<double>& values() const { return values_; }
    // Negative and non-finite values count as 0.
    void setValues(const std::vector<double>& values) { values_ = values; setNeedsDisplay(); }
    const std::vector<Color>& colors() const { return colors_; }
    // Used in turn; missing colours repeat the list (grey when it is empty).
    void setColors(const std::vector<Color>& colors) { colors_ = colors; setNeedsDisplay(); }
    const std::vector<std::string>& descriptions() const { return descriptions_; }
    void setDescriptions(const std::vector<std::string>& descriptions) { descriptions_ = descriptions; setNeedsDisplay(); }
    // Values, colours and descriptions at once.
    void setItems(const std::vector<PieChartItem>& items);
    // 0 to 1 of the radius.
    double holeRatio() const { return holeRatio_; }
    void setHoleRatio(double r) { holeRatio_ = r; setNeedsDisplay(); }
    // Angle of the first slice's start, radians; -pi/2 is the top.
    double startAngle() const { return startAngle_; }
    void setStartAngle(double a) { startAngle_ = a; setNeedsDisplay(); }

    // How the slices' texts look.
    Color descriptionTextColor() const { return descriptionColor_; }
    void setDescriptionTextColor(Color c) { descriptionColor_ = c; setNeedsDisplay(); }
    const Font& descriptionTextFont() const { return descriptionFont_; }
    void setDescriptionTextFont(const Font& f) { descriptionFont_ = f; setNeedsDisplay(); }
    // Clear: no shadow.
    Color descriptionTextShadowColor() const { return descriptionShadow_; }
    void setDescriptionTextShadowColor(Color c) { descriptionShadow_ = c; setNeedsDisplay(); }
    // Off: each slice is labelled with its share in per cent; on: with its value.
    bool showAbsoluteValues() const { return showAbsoluteValues_; }
    void setShowAbsoluteValues(bool on) { showAbsoluteValues_ = on; setNeedsDisplay(); }
    // On: a tap on a slice pulls it out (a second tap puts it back).
    bool shouldHighlightSectorOnTouch() const { return highlightOnTouch_; }
    void setShouldHighlightSectorOnTouch(bool on);
    // The slice pulled out, or -1.
    int highlightedIndex() const { return highlighted_; }

    // The share of each value in the whole (all 0 when the total is 0).
    std::vector<double> fractions() const;
    // Each slice's text as drawn: the description, a new line, then the share
    // ("22.57%", at most two decimals) or the value; empty for an empty slice.
    std::vector<std::string> sliceTexts() const;
    // The slice under a point of the view, or -1.
    int sliceAtPoint(Point p) const;

    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string displayedText() const override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;

private:
    std::vector<double> values_;
    std::vector<Color> colors_;
    std::vector<std::string> descriptions_;
    double holeRatio_ = 0;
    double startAngle_;
    Color descriptionColor_ = Color::white();
    Font descriptionFont_ = Font::systemFont(12);
    Color descriptionShadow_ = Color::clear();
    bool showAbsoluteValues_ = false;
    bool highlightOnTouch_ = true;
    int highlighted_ = -1;
};
using PieChartViewPtr = std::shared_ptr<PieChartView>;

}  // namespace ui
