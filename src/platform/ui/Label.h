#pragma once
// A label: plain or attributed text in one or more lines, drawn centred
// vertically in its bounds, aligned and truncated as set.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/TextFrame.h"

#include "platform/ui/View.h"

namespace ui {

class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return text_->bytes(); }
    void setText(const std::string& text);
    // Takes a text made (and best scanned) elsewhere without copying it: a long page's text comes
    // this way from the worker that read it.
    void setText(gfx::SharedText::Ptr text);
    // The attributed text; when set, text() is its string and the plain
    // font and alignment act as its defaults, and the plain colour too when
    // it has no colour of its own.
    const std::optional<AttributedString>& attributedText() const { return attributed_; }
    void setAttributedText(const AttributedString& text);
    void clearAttributedText();

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    Color highlightedTextColor() const { return highlightedTextColor_.value_or(textColor_); }
    void setHighlightedTextColor(Color c) { highlightedTextColor_ = c; textChanged(); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) {
        if (highlighted_ == h) return;
        highlighted_ = h;
        textChanged();
    }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) {
        if (enabled_ == e) return;
        enabled_ = e;
        textChanged();
    }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode m);
    // 0: as many lines as needed.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int n);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool a);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double f);
    // Wrap width used by sizeThatFits when the label has several lines (0: bounds width).
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double w) { preferredMaxLayoutWidth_ = w; }

    // The text as it will be drawn (attributes merged with the label's defaults).
    AttributedString effectiveText() const;
    // The font size used after shrinking to fit the width.
    double effectiveFontScale() const;

    Size sizeThatFits(Size size) const override;
    // The rect the text takes within bounds limited to lines (0: label's own).
    Rect textRectForBounds(const Rect& bounds, int lines) const;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string displayedText() const override { return text(); }
    bool displayedEnabled() const override { return enabled_; }

    // The text laid out for a wrap width and line limit (at the font scale), kept
    // until the text or a setting of the label changes. A long text is measured
    // a stretch at a time on the main loop; its container is asked to lay out
    // again as the height comes in.
    std::shared_ptr<gfx::TextFrame> textFrame(double width, int lines, double fontScale = 1) const;

private:
    void textChanged();
    void measureLater() const;

    struct Laid {
        double width;
        int lines;
        double fontScale;
        std::shared_ptr<gfx::TextFrame> frame;
    };
    mutable std::vector<Laid> laid_;  // the last two asked for (drawing and measuring differ)
    mutable std::optional<std::pair<double, double>> fontScale_;  // width, factor
    mutable bool measuring_ = false;

    gfx::SharedText::Ptr text_ = gfx::SharedText::empty();  // never null
    std::optional<AttributedString> attributed_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    TextAlignment alignment_ = TextAlignment::Left;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    int numberOfLines_ = 1;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    double preferredMaxLayoutWidth_ = 0;
};
using LabelPtr = std::shared_ptr<Label>;

}  // namespace ui
