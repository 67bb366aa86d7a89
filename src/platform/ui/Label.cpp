#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Text.h"

namespace ui {

namespace {
// A copy with every font scaled by the factor.
AttributedString scaledFonts(const AttributedString& in, double factor) {
    AttributedString out(in.string(), in.defaultFont().withSize(in.defaultFont().pointSize() * factor),
                         in.defaultColor());
    out.setParagraphStyle(in.paragraphStyle());
    for (auto& span : in.spans()) {
        if (span.attrs.font) out.addFont(span.attrs.font->withSize(span.attrs.font->pointSize() * factor), span.range);
        if (span.attrs.color) out.addColor(*span.attrs.color, span.range);
        if (span.attrs.backgroundColor) out.addBackgroundColor(*span.attrs.backgroundColor, span.range);
        if (span.attrs.underline) out.addUnderline(span.range);
        if (span.attrs.strikethrough) out.addStrikethrough(span.range);
    }
    return out;
}
}  // namespace

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
    text_ = text;
    attributed_.reset();
    setNeedsDisplay();
}

void Label::setAttributedText(const AttributedString& text) {
    attributed_ = text;
    text_ = text.string();
    setNeedsDisplay();
}

void Label::clearAttributedText() {
    attributed_.reset();
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode m) {
    lineBreakMode_ = m;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int n) {
    numberOfLines_ = std::max(0, n);
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool a) {
    adjustsFontSize_ = a;
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double f) {
    minimumScaleFactor_ = std::clamp(f, 0.0, 1.0);
    setNeedsDisplay();
}

namespace {
// A label of unlimited lines wraps by words whatever its truncation mode (the
// mode only shortens the last line of a limited label).
LineBreakMode wrapMode(LineBreakMode m, int lines) {
    if (lines == 0 && m != LineBreakMode::CharWrap && m != LineBreakMode::Clip) return LineBreakMode::WordWrap;
    return m;
}
}  // namespace

AttributedString Label::effectiveText() const {
    Color color = highlighted_ ? highlightedTextColor() : textColor_;
    if (!enabled_) color = color.withAlpha(color.a * 0.45);
    if (attributed_) {
        AttributedString out = *attributed_;
        // Unset attributes take the label's.
        out.setDefaultFont(font_);
        out.setDefaultColor(color);
        gfx::ParagraphStyle p = out.paragraphStyle();
        if (p == gfx::ParagraphStyle{}) {
            p.alignment = alignment_;
            p.lineBreakMode = lineBreakMode_;
        }
        p.lineBreakMode = wrapMode(p.lineBreakMode, numberOfLines_);
        out.setParagraphStyle(p);
        return out;
    }
    AttributedString out(text_, font_, color);
    gfx::ParagraphStyle p;
    p.alignment = alignment_;
    p.lineBreakMode = wrapMode(lineBreakMode_, numberOfLines_);
    out.setParagraphStyle(p);
    return out;
}

double Label::effectiveFontScale() const {
    if (!adjustsFontSize_ || numberOfLines_ != 1 || text_.empty()) return 1;
    double width = bounds().size.width;
    if (width <= 0) return 1;
    Size natural = gfx::boundingSize(effectiveText(), 0, 1);
    if (natural.width <= width) return 1;
    double minScale = minimumScaleFactor_ > 0 ? minimumScaleFactor_ : 0.05;
    // Shrink until the line fits (measured, since text does not scale exactly linearly).
    double factor = std::max(minScale, width / natural.width);
    for (int i = 0; i < 8 && factor > minScale; ++i) {
        Size s = gfx::boundingSize(scaledFonts(effectiveText(), factor), 0, 1);
        if (s.width <= width) break;
        factor = std::max(minScale, factor * 0.95);
    }
    return factor;
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    double wrap = 0;
    if (numberOfLines_ != 1) {
        wrap = size.width > 0 ? size.width : preferredMaxLayoutWidth_;
    }
    return gfx::boundingSize(effectiveText(), wrap, numberOfLines_);
}

Rect Label::textRectForBounds(const Rect& b, int lines) const {
    if (text_.empty()) return Rect::make(b.origin.x, b.origin.y, 0, 0);
    int maxLines = lines > 0 ? lines : numberOfLines_;
    Size s = gfx::boundingSize(effectiveText(), b.size.width, maxLines);
    s.width = std::min(s.width, b.size.width);
    s.height = std::min(s.height, b.size.height);
    return Rect::make(b.origin.x, b.origin.y + (b.size.height - s.height) / 2, s.width, s.height);
}

void Label::drawRect(GraphicsContext& ctx, const Rect& rect) {
    (void)rect;
    if (text_.empty()) return;
    AttributedString text = effectiveText();
    double factor = effectiveFontScale();
    if (factor != 1) text = scaledFonts(text, factor);
    ctx.drawText(text, bounds(), gfx::VerticalAlignment::Center, numberOfLines_);
}

}  // namespace ui
