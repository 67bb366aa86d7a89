/*
 * Implements a one-line text field that keeps its text as UTF-8 together with a cached UTF-16
 * length and a revision counter. Typing, deleting and pasting all go through applyChange: it maps
 * the UTF-16 range to bytes, cuts the new text to fit maxLength, asks the delegate, then splices
 * the bytes and sends EditingChanged. becomeFirstResponder and resignFirstResponder toggle
 * editing_, and modeShows reads that flag to decide whether the side views, the clear button and
 * the caret appear. Each method that calls the delegate first holds a shared_from_this reference,
 * so the field outlives whatever the delegate does.
 */
#include "platform/ui/controls/TextField.h"

#include <algorithm>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Utf8.h"

namespace ui {
namespace {

// Side of the square clear button in points. textRectForBounds reserves this plus 12 (31 points)
// on the right when the button shows.
constexpr double kClearButtonSize = 19;
constexpr const char* kSecureDot = "\u2022";

}  // namespace

TextField::TextField() = default;
TextField::TextField(const Rect& frame) : Control(frame) {
    setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
}

// Stores the text without asking the delegate or sending events, and cuts it to maxLength at a
// whole-character boundary. For example, with maxLength 3, "abcd" becomes "abc" with length16_ 3.
void TextField::assignText(std::string text) {
    text_ = std::move(text);
    length16_ = text16::length(text_);
    if (maxLength_ > 0 && length16_ > maxLength_) {
        text_ = text16::prefix(text_, maxLength_);
        length16_ = text16::length(text_);
    }
    // Bumped on every assignment, even an unchanged one; applyChange compares revisions to tell
    // whether the delegate set the text during its check.
    ++revision_;
}

void TextField::setText(const std::string& text) {
    // Ill-formed bytes are replaced first so the text16 helpers and the cached length always see
    // well-formed UTF-8.
    assignText(gfx::validUtf8(text));
    updateSideViews();
    setNeedsDisplay();
}

void TextField::setMaxLength(std::size_t units) {
    maxLength_ = units;
    // Re-running setText on the current text applies the new cut and refreshes side views and
    // display. A limit of 0 or one above the length leaves the text as it is.
    if (maxLength_ > 0 && length16_ > maxLength_) setText(text_);
}

void TextField::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    // Dropping the attributed placeholder makes drawRect fall back to the plain string in the
    // default gray.
    attributedPlaceholder_.reset();
    setNeedsDisplay();
}

void TextField::setAttributedPlaceholder(const AttributedString& placeholder) {
    attributedPlaceholder_ = placeholder;
    // Keeps the plain string in step so displayedText reports the attributed placeholder's
    // characters.
    placeholder_ = placeholder.string();
    setNeedsDisplay();
}

void TextField::setLeftView(const ViewPtr& view) {
    // The old view is removed before the new one is added. updateSideViews then sets its
    // visibility for the current mode and asks for layout.
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = view;
    if (view) addSubview(view);
    updateSideViews();
}

void TextField::setRightView(const ViewPtr& view) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = view;
    if (view) addSubview(view);
    updateSideViews();
}

// Decides whether a view mode applies in the current editing state; the final return covers values
// outside the enum.
bool TextField::modeShows(TextFieldViewMode mode) const {
    switch (mode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
    }
    return false;
}

bool TextField::isClearButtonShown() const {
    // The right view takes the clear button's place when both would show.
    if (rightView_ && modeShows(rightViewMode_)) return false;
    // An empty text never shows the clear button, whatever its mode.
    return !text_.empty() && modeShows(clearButtonMode_);
}

void TextField::updateSideViews() {
    if (leftView_) leftView_->setHidden(!modeShows(leftViewMode_));
    if (rightView_) rightView_->setHidden(!modeShows(rightViewMode_));
    // The text rect depends on which side views are visible, so both layout and redraw are
    // requested.
    setNeedsLayout();
    setNeedsDisplay();
}

// Side views keep their own sizes; only their positions change, pinned to the left and right edges
// and centred vertically. A 20-point-high view in a 30-point-high field gets y = 5.
void TextField::layoutSubviews() {
    Rect b = bounds();
    if (leftView_) {
        Size s = leftView_->frame().size;
        leftView_->setFrame(Rect::make(0, (b.height() - s.height) / 2, s.width, s.height));
    }
    if (rightView_) {
        Size s = rightView_->frame().size;
        rightView_->setFrame(Rect::make(b.width() - s.width, (b.height() - s.height) / 2, s.width, s.height));
    }
}

Rect TextField::clearButtonRectForBounds(const Rect& b) const {
    // The button sits 6 points in from the right edge, centred vertically. For bounds of 200 × 31
    // this gives x = 175, y = 6.
    return Rect::make(b.width() - kClearButtonSize - 6, (b.height() - kClearButtonSize) / 2, kClearButtonSize, kClearButtonSize);
}

Rect TextField::textRectForBounds(const Rect& b) const {
    // Bordered styles pad 7 points on each side; a visible left view replaces the left pad with
    // its right edge.
    double pad = borderStyle_ == TextBorderStyle::None ? 0 : 7;
    double left = pad, right = pad;
    if (leftView_ && !leftView_->isHidden()) left = leftView_->frame().maxX();
    // Uses the side views' current frames, so this is only right after layoutSubviews has placed
    // them. For a 200-point-wide bordered field with the clear button shown, the text spans x 7 to
    // 169, so the text rect is 162 wide; the width never goes below 0.
    if (rightView_ && !rightView_->isHidden()) right = b.width() - rightView_->frame().minX();
    else if (isClearButtonShown()) right = kClearButtonSize + 12;
    return Rect::make(left, 0, std::max(0.0, b.width() - left - right), b.height());
}

std::string TextField::visibleText() const {
    if (!secure_) return text_;
    std::string dots;
    // One dot per user-perceived character rather than per byte or UTF-16 unit, so an emoji shows
    // as a single dot.
    for (std::size_t i = 0, n = text16::characters(text_).size(); i < n; ++i) dots += kSecureDot;
    return dots;
}

std::string TextField::displayedText() const { return text_.empty() ? placeholder_ : visibleText(); }

void TextField::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    // A background image replaces the border drawing entirely.
    if (!background_.isNull()) {
        ctx.drawImage(background_, b);
    } else if (borderStyle_ != TextBorderStyle::None) {
        ctx.saveGState();
        ctx.setLineWidth(borderStyle_ == TextBorderStyle::Bezel ? 2 : 1);
        ctx.setStrokeColor(borderStyle_ == TextBorderStyle::Line ? Color::black() : Color::rgb(204, 204, 204));
        // Insetting by half a point puts the stroke inside the bounds; bounds too small to inset
        // are used as they are.
        Rect edge = b.insetBy(0.5, 0.5);
        if (edge.isNull()) edge = b;
        ctx.beginPath();
        // The rounded style is filled white first, and the path is added a second time for the
        // stroke that follows the fill.
        if (borderStyle_ == TextBorderStyle::RoundedRect) {
            ctx.setFillColor(Color::white());
            ctx.addRoundedRect(edge, 5);
            ctx.fillPath();
            ctx.beginPath();
            ctx.addRoundedRect(edge, 5);
        } else {
            ctx.addRect(edge);
        }
        ctx.strokePath();
        ctx.restoreGState();
    }

    Rect textRect = textRectForBounds(b);
    gfx::ParagraphStyle para;
    para.alignment = alignment_;
    para.lineBreakMode = LineBreakMode::Clip;
    if (text_.empty()) {
        // An attributed placeholder keeps its own attributes and only gets the field's font as a
        // default; a plain one is drawn in a light gray.
        AttributedString shown = attributedPlaceholder_ ? *attributedPlaceholder_
                                                        : AttributedString(placeholder_, font_, Color::rgb(199, 199, 205));
        if (attributedPlaceholder_) shown.setDefaultFont(font_);
        shown.setParagraphStyle(para);
        ctx.drawText(shown, textRect, gfx::VerticalAlignment::Center, 1);
    } else {
        AttributedString shown(visibleText(), font_, textColor_);  // a disabled field is not dimmed
        shown.setParagraphStyle(para);
        Size drawn = ctx.drawText(shown, textRect, gfx::VerticalAlignment::Center, 1);
        if (editing_) {  // the caret after the text
            // Places the caret after the drawn text according to the alignment, then clamps it 2
            // points inside the text rect's right edge. With left alignment, a text rect starting
            // at 7 and text 50 wide put the 2-point caret at x = 58.
            double x = alignment_ == TextAlignment::Center ? textRect.midX() + drawn.width / 2
                       : alignment_ == TextAlignment::Right ? textRect.maxX()
                                                            : textRect.minX() + drawn.width;
            ctx.setFillColor(tintColor());
            ctx.fillRect(Rect::make(std::min(x + 1, textRect.maxX() - 2), textRect.midY() - font_.lineHeight() / 2, 2, font_.lineHeight()));
        }
    }
    // A gray circle crossed by two white strokes whose ends lie 0.28 of the button width from its
    // centre (about 5.3 points for a 19-point button).
    if (isClearButtonShown()) {
        Rect c = clearButtonRectForBounds(b);
        ctx.saveGState();
        ctx.setFillColor(Color::rgb(179, 179, 179));
        ctx.fillEllipseInRect(c);
        ctx.setStrokeColor(Color::white());
        ctx.setLineWidth(1.5);
        double d = c.width() * 0.28;
        ctx.beginPath();
        ctx.moveTo(c.midX() - d, c.midY() - d);
        ctx.addLineTo(c.midX() + d, c.midY() + d);
        ctx.moveTo(c.midX() + d, c.midY() - d);
        ctx.addLineTo(c.midX() - d, c.midY() + d);
        ctx.strokePath();
        ctx.restoreGState();
    }
}

bool TextField::canBecomeFirstResponder() const { return isEnabled() && !isHidden(); }

// Order matters: the delegate may refuse first, then the responder chain must accept, and only
// after that does editing_ change, the side views update and the delegate and targets hear about
// it. Calling again while editing returns true at once.
bool TextField::becomeFirstResponder() {
    if (editing_) return true;
    if (!canBecomeFirstResponder()) return false;
    auto keepAlive = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    editing_ = true;
    // Clearing here goes through assignText, so the delegate's change check is skipped and no
    // EditingChanged is sent.
    if (clearsOnBeginEditing_) assignText(std::string());
    updateSideViews();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    // A field that is not editing resigns without involving the delegate.
    if (!editing_) return View::resignFirstResponder();
    auto keepAlive = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    if (!View::resignFirstResponder()) return false;
    editing_ = false;
    updateSideViews();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    return true;
}

// Accepts a character only when every one of its bytes is in the pad's set, so "5" passes on a
// number pad and "a" does not; other keyboard types accept everything.
bool TextField::keyboardHas(const std::string& ch) const {
    auto all = [&](const char* allowed) { return ch.find_first_not_of(allowed) == std::string::npos; };
    switch (keyboardType_) {
    case KeyboardType::NumberPad: return all("0123456789");
    case KeyboardType::DecimalPad: return all("0123456789.");
    case KeyboardType::PhonePad: return all("0123456789+*#");
    default: return true;
    }
}

std::optional<std::pair<std::size_t, std::size_t>> TextField::byteRange(TextRange range) const {
    // The length check is written as a subtraction so a huge location or length cannot overflow.
    // An end that falls between the halves of a surrogate pair yields nullopt.
    if (range.location > length16_ || range.length > length16_ - range.location) return std::nullopt;
    auto begin = text16::byteOffset(text_, range.location, length16_);
    if (!begin) return std::nullopt;
    auto end = text16::byteOffset(text_, range.end(), length16_);
    if (!end) return std::nullopt;
    return std::pair(*begin, *end);
}

// A replacement longer than the room left is cut to whole characters. With maxLength 10, length 9
// and an empty range, pasting "abc" keeps "a"; typing an emoji (2 units) leaves nothing and is
// refused.
bool TextField::applyChange(TextRange range, const std::string& typed) {
    if (!byteRange(range)) return false;
    std::string replacement = gfx::validUtf8(typed);
    std::size_t units = text16::length(replacement);
    if (maxLength_ > 0 && length16_ - range.length + units > maxLength_) {
        std::size_t room = maxLength_ - std::min(maxLength_, length16_ - range.length);
        replacement = text16::prefix(replacement, room);
        if (replacement.empty() && !typed.empty()) return false;  // nothing of it fits
        units = text16::length(replacement);
    }
    auto keepAlive = shared_from_this();
    std::uint64_t before = revision_;
    // The delegate sees the replacement after the cut, not the text as typed.
    if (auto d = delegate(); d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement)) return false;
    // The delegate may have changed the text itself; apply to what is there now.
    auto bytes = byteRange(range);
    if (!bytes) return false;
    // The limit is checked again only when the text changed underneath; in that case the change is
    // refused rather than cut a second time.
    if (revision_ != before && maxLength_ > 0 && length16_ - range.length + units > maxLength_) return false;
    text_.replace(bytes->first, bytes->second - bytes->first, replacement);
    // The length is updated arithmetically instead of recounting the whole text.
    length16_ = length16_ - range.length + units;
    ++revision_;
    updateSideViews();
    sendActions(ControlEvent::EditingChanged);
    return true;
}

// Only acts while editing. Each character is appended on its own, so a refusal or a key missing
// from the pad skips that character and typing goes on with the next.
void TextField::insertText(const std::string& text) {
    if (!editing_) return;
    for (const std::string& ch : text16::characters(text)) {
        if (ch == "\n" || ch == "\r" || ch == "\r\n") {
            pressReturn();
            // The return key can end editing through the delegate, and the rest of the input is
            // then dropped.
            if (!editing_) return;
            continue;
        }
        if (!keyboardHas(ch)) continue;
        applyChange(TextRange{length16_, 0}, ch);
    }
}

// Deletes the last user-perceived character by its UTF-16 width. For "a😀", it starts at byte 1 and
// spans 2 units, giving range {1, 2}.
void TextField::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    std::size_t start = text16::lastCharacterStart(text_);
    std::size_t units = text16::length(std::string_view(text_).substr(start));
    applyChange(TextRange{length16_ - units, units}, std::string());
}

bool TextField::replaceRange(TextRange range, const std::string& replacement) { return applyChange(range, replacement); }

// The delegate's answer is ignored; EditingDidEndOnExit is sent either way, and the field does not
// resign by itself.
void TextField::pressReturn() {
    auto keepAlive = shared_from_this();
    if (auto d = delegate()) d->textFieldShouldReturn(*this);
    sendActions(ControlEvent::EditingDidEndOnExit);
}

// The delegate is asked even when the text is already empty; an empty text then sends no event.
// The change check is not called.
void TextField::clear() {
    auto keepAlive = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
    if (text_.empty()) return;
    assignText(std::string());
    updateSideViews();
    sendActions(ControlEvent::EditingChanged);
}

void TextField::touchesEnded(const TouchSet& touches, const Event* event) {
    // Read before the base class handles the end of the touch.
    bool inside = isTouchInside();
    Control::touchesEnded(touches, event);
    auto touch = touches.anyObject();
    if (!inside || !touch || !isEnabled()) return;
    Point p = touch->locationInView(this);
    // The clear button's hit area grows by 6 points on every side (19 to 31). A tap there clears
    // the text without starting editing; any other tap inside begins editing.
    if (isClearButtonShown() && clearButtonRectForBounds(bounds()).insetBy(-6, -6).contains(p)) {
        clear();
        return;
    }
    becomeFirstResponder();
}

}  // namespace ui
