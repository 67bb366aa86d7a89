/*
 * Lays out and draws a label's text. Every setter funnels into textChanged, which drops the cached
 * layouts and the font-scale cache and asks for a redraw. effectiveText merges the label's font,
 * colour, alignment and wrap mode into one attributed string. textFrame lays that string out for a
 * width, line limit and font scale, keeping the last two layouts. A layout that is not complete is
 * measured further in slices posted to the main run loop, and when its extent grows the label
 * redraws and its superview lays out again.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/RunLoop.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Text.h"

namespace ui {

namespace {

// A long text is measured for about this long (real time) once a frame.
constexpr double kMeasuringInterval = 1.0 / 60;
// Each tick passes this budget to measureSome once per incomplete layout, so with two cached
// layouts still incomplete a tick can spend about twice this.
constexpr double kMeasuringBudget = 0.006;

// A copy with every font scaled by the factor.
AttributedString scaledFonts(const AttributedString& in, double factor) {
    // The default font and each span font are rescaled (a 17-point font at factor 0.8 becomes
    // 13.6). Colours, background, underline, strikethrough and the paragraph style are copied
    // unchanged.
    AttributedString out(in.sharedText(), in.defaultFont().withSize(in.defaultFont().pointSize() * factor),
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
    // The plain setter skips only when no attributed text is set and the bytes match. With
    // attributed text set it always runs, so setting the same string still drops the attributes.
    if (!attributed_ && text == text_->bytes()) return;
    text_ = gfx::SharedText::make(text);
    attributed_.reset();
    textChanged();
}

void Label::setText(gfx::SharedText::Ptr text) {
    // A null pointer becomes the empty text, keeping text_ never null. Pointer equality is tested
    // first so a shared long text is not compared byte by byte.
    if (!text) text = gfx::SharedText::empty();
    if (!attributed_ && (text == text_ || text->bytes() == text_->bytes())) return;
    text_ = std::move(text);
    attributed_.reset();
    textChanged();
}

void Label::setAttributedText(const AttributedString& text) {
    // No equality check here: every call drops the layouts and redraws.
    attributed_ = text;
    text_ = text.sharedText();
    textChanged();
}

void Label::clearAttributedText() {
    // text_ keeps the attributed string's text, so text() is unchanged while the attributes go.
    attributed_.reset();
    textChanged();
}

void Label::setFont(const Font& font) {
    if (font == font_) return;
    font_ = font;
    textChanged();
}

void Label::setTextColor(Color color) {
    if (color == textColor_) return;
    textColor_ = color;
    textChanged();
}

void Label::setTextAlignment(TextAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    textChanged();
}

void Label::setLineBreakMode(LineBreakMode m) {
    if (m == lineBreakMode_) return;
    lineBreakMode_ = m;
    textChanged();
}

void Label::setNumberOfLines(int n) {
    // Negative counts clamp to 0, which means unlimited lines.
    numberOfLines_ = std::max(0, n);
    textChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool a) {
    adjustsFontSize_ = a;
    textChanged();
}

void Label::setMinimumScaleFactor(double f) {
    // A factor of 0 is later treated as a floor of 0.05 by effectiveFontScale.
    minimumScaleFactor_ = std::clamp(f, 0.0, 1.0);
    textChanged();
}

namespace {
// A label of unlimited lines wraps by words whatever its truncation mode (the
// mode only shortens the last line of a limited label).
LineBreakMode wrapMode(LineBreakMode m, int lines) {
    // For example, 0 lines with TruncateTail gives WordWrap. CharWrap and Clip are kept, and a
    // label with a line limit keeps its mode.
    if (lines == 0 && m != LineBreakMode::CharWrap && m != LineBreakMode::Clip) return LineBreakMode::WordWrap;
    return m;
}
}  // namespace

AttributedString Label::effectiveText() const {
    // Colour precedence: the highlighted colour (itself falling back to textColor_), then the
    // attributed text's own colour, then dimming when disabled (alpha 1 becomes 0.45).
    Color color = highlighted_ ? highlightedTextColor() : textColor_;
    // An attributed text's own colour wins over the label's.
    if (attributed_ && attributed_->hasOwnColor()) color = attributed_->defaultColor();
    if (!enabled_) color = color.withAlpha(color.a * 0.45);
    if (attributed_) {
        AttributedString out = *attributed_;
        // Unset attributes take the label's.
        out.setDefaultFont(font_);
        out.setDefaultColor(color);
        gfx::ParagraphStyle p = out.paragraphStyle();
        // Only a default paragraph style takes the label's alignment and break mode; a customised
        // style keeps its own, but both still pass through wrapMode.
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

void Label::textChanged() {
    // measuring_ is left set, so a pending tick still runs and measures whatever layouts have been
    // made since.
    laid_.clear();
    fontScale_.reset();
    setNeedsDisplay();
}

std::shared_ptr<gfx::TextFrame> Label::textFrame(double width, int lines, double fontScale) const {
    // Widths and scales are compared exactly. A hit is rotated to the back, so the eviction below
    // removes the least recently used entry.
    for (auto it = laid_.begin(); it != laid_.end(); ++it) {
        if (it->width == width && it->lines == lines && it->fontScale == fontScale) {
            if (it != laid_.end() - 1) std::rotate(it, it + 1, laid_.end());  // the latest last
            return laid_.back().frame;
        }
    }
    AttributedString text = effectiveText();
    if (fontScale != 1) text = scaledFonts(text, fontScale);
    auto frame = std::make_shared<gfx::TextFrame>(std::move(text), width, lines);
    // At most two layouts are kept, e.g. sizeThatFits at wrap width 0 and drawRect at the bounds
    // width.
    if (laid_.size() >= 2) laid_.erase(laid_.begin());
    laid_.push_back({width, lines, fontScale, frame});
    // An incomplete frame is returned as it stands; its size grows as later ticks measure more of
    // it.
    if (!frame->isComplete()) measureLater();
    return frame;
}

void Label::measureLater() const {
    // At most one tick is pending per label.
    if (measuring_) return;
    std::weak_ptr<const View> weakSelf = weak_from_this();
    // A label not owned by a shared_ptr cannot be captured weakly, so no tick is posted for it.
    if (weakSelf.expired()) return;  // not shared: measured as it is drawn
    measuring_ = true;
    // A stretch a frame, so the main loop stays free to draw and take touches.
    platform::RunLoop::main().postDelayed(kMeasuringInterval, [weakSelf] {
        // The weak pointer is to a const View and is cast back to a mutable Label. If the label
        // was destroyed before the tick, lock yields null and the tick does nothing.
        auto self = std::const_pointer_cast<Label>(std::static_pointer_cast<const Label>(weakSelf.lock()));
        if (!self) return;
        // Cleared before measuring so the measureLater call below can post the next tick.
        self->measuring_ = false;
        bool grew = false, more = false;
        for (auto laid : self->laid_) {  // a copy: the container may ask for another size meanwhile
            if (laid.frame->isComplete()) continue;
            Size before = laid.frame->extent();
            more |= !laid.frame->measureSome(kMeasuringBudget);
            grew |= !(laid.frame->extent() == before);
        }
        if (grew) {
            self->setNeedsDisplay();
            // The parent lays out again so it picks up the new height.
            if (View* parent = self->superview()) parent->setNeedsLayout();
        }
        // measureSome returning false marks a frame as unfinished, and another tick follows.
        if (more) self->measureLater();
    });
}

double Label::effectiveFontScale() const {
    // Shrinking applies only to single-line labels with adjustsFontSize_ set and non-empty text.
    if (!adjustsFontSize_ || numberOfLines_ != 1 || text_->bytes().empty()) return 1;
    double width = bounds().width();
    if (width <= 0) return 1;
    // Cached per bounds width; textChanged clears the cache.
    if (fontScale_ && fontScale_->first == width) return fontScale_->second;
    Size natural = gfx::boundingSize(effectiveText(), 0, 1);
    double factor = 1;
    if (natural.width > width) {
        // Example: natural width 300, bounds 200, minimum 0.5 gives a start factor of 0.667. If it
        // is still too wide it is multiplied by 0.95 per try, at most 8 tries, never going below
        // minScale.
        double minScale = minimumScaleFactor_ > 0 ? minimumScaleFactor_ : 0.05;
        // Shrink until the line fits (measured, since text does not scale exactly linearly).
        factor = std::max(minScale, width / natural.width);
        for (int i = 0; i < 8 && factor > minScale; ++i) {
            Size s = gfx::boundingSize(scaledFonts(effectiveText(), factor), 0, 1);
            if (s.width <= width) break;
            factor = std::max(minScale, factor * 0.95);
        }
    }
    // Cached even when the factor is 1, so an unchanged width skips measuring.
    fontScale_ = std::pair(width, factor);
    return factor;
}

Size Label::sizeThatFits(Size size) const {
    // Empty text measures as zero without building a layout.
    if (text_->bytes().empty()) return {0, 0};
    double wrap = 0;
    // Single-line labels are measured unwrapped (width 0). Other labels use the proposed width
    // when it is positive, else preferredMaxLayoutWidth_.
    if (numberOfLines_ != 1) {
        wrap = size.width > 0 ? size.width : preferredMaxLayoutWidth_;
    }
    // Measured at font scale 1, so the returned size ignores shrinking.
    return textFrame(wrap, numberOfLines_)->boundingSize();
}

Rect Label::textRectForBounds(const Rect& b, int lines) const {
    if (text_->bytes().empty()) return Rect::make(b.origin.x, b.origin.y, 0, 0);
    // lines of 0 or less use the label's own limit.
    int maxLines = lines > 0 ? lines : numberOfLines_;
    Size s = textFrame(b.size.width, maxLines)->boundingSize();
    s.width = std::min(s.width, b.size.width);
    s.height = std::min(s.height, b.size.height);
    // The rect is clipped to the bounds, kept at the left edge and centred vertically: bounds
    // height 44 and text height 20 give a y offset of 12.
    return Rect::make(b.origin.x, b.origin.y + (b.size.height - s.height) / 2, s.width, s.height);
}

void Label::drawRect(GraphicsContext& ctx, const Rect& rect) {
    (void)rect;
    if (text_->bytes().empty()) return;
    // The bounds width and the shrink factor usually select a different cache entry from
    // sizeThatFits.
    auto frame = textFrame(bounds().width(), numberOfLines_, effectiveFontScale());
    ctx.drawTextFrame(*frame, bounds(), gfx::VerticalAlignment::Center);
}

}  // namespace ui
