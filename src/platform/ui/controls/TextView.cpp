/*
 * Shows text in a label inside a scroll view and, when editable and focused, edits it. Every edit
 * path (typing, the delete key, a replaced range) goes through applyChange, which checks the
 * range, asks the delegate and then sets the text. setText, font changes and frame changes all
 * call relayout, which sizes the label to the text and the scroll content to the label. editing_
 * follows the first-responder state and gates typing and deleting.
 */
#include "platform/ui/controls/TextView.h"

#include <algorithm>

namespace ui {

TextView::TextView() { setup(); }
TextView::TextView(const Rect& frame) : ScrollView(frame) { setup(); }

void TextView::setup() {
    setBackgroundColor(Color::white());
    label_ = std::make_shared<Label>();
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(LineBreakMode::WordWrap);
    label_->setFont(Font::systemFont(12));
    addSubview(label_);
}

void TextView::setText(const std::string& text) {
    label_->setText(text);
    relayout();
}

void TextView::setAttributedText(const AttributedString& text) {
    label_->setAttributedText(text);
    relayout();
}

void TextView::setFont(const Font& font) {
    label_->setFont(font);
    relayout();
}

void TextView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
    relayout();
}

void TextView::relayout() {
    // Clamped at zero so a view narrower than its side insets lays out with width 0 rather than a
    // negative one.
    double w = std::max(0.0, bounds().width() - inset_.left - inset_.right);
    Size s = label_->text().empty() ? Size{} : label_->sizeThatFits(Size{w, 0});
    label_->setFrame(Rect::make(inset_.left, inset_.top, w, s.height));
    // Content height is the text's height plus the top and bottom insets, so a long text scrolls
    // past the view's bounds.
    setContentSize(Size{bounds().width(), s.height + inset_.top + inset_.bottom});
}

void TextView::setEditable(bool on) {
    editable_ = on;
    // If the delegate refuses to end editing, editing_ stays true even though the view is no
    // longer editable.
    if (!on && editing_) resignFirstResponder();
}

bool TextView::becomeFirstResponder() {
    if (editing_) return true;
    if (!canBecomeFirstResponder()) return false;
    // Holds the view alive through the delegate calls below, which may drop the last outside
    // reference to it.
    auto keepAlive = shared_from_this();
    if (auto d = textViewDelegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    // Set only after the base class accepts the focus, so a refusal leaves the view not editing
    // and no didBegin is sent.
    editing_ = true;
    if (auto d = textViewDelegate()) d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    // A view that is not editing gives up the focus without consulting the delegate.
    if (!editing_) return View::resignFirstResponder();
    auto keepAlive = shared_from_this();
    if (auto d = textViewDelegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    if (!View::resignFirstResponder()) return false;
    editing_ = false;
    if (auto d = textViewDelegate()) d->textViewDidEndEditing(*this);
    return true;
}

bool TextView::applyChange(TextRange range, const std::string& replacement) {
    // A dry run that rejects an out-of-range or pair-splitting range before the delegate is asked.
    if (!editable_ || !text16::replace(text(), range, replacement)) return false;
    auto keepAlive = shared_from_this();
    if (auto d = textViewDelegate(); d && !d->textViewShouldChangeTextInRange(*this, range, replacement)) return false;
    // The delegate may have changed the text itself; apply to what is there now.
    auto next = text16::replace(text(), range, replacement);
    if (!next) return false;
    setText(*next);
    if (auto d = textViewDelegate()) d->textViewDidChange(*this);
    return true;
}

void TextView::insertText(const std::string& text) {
    if (!editing_) return;
    // The end location is recomputed for each character, because the previous one may have been
    // accepted or refused.
    for (const std::string& ch : text16::characters(text)) applyChange(TextRange{text16::length(this->text()), 0}, ch);
}

void TextView::deleteBackward() {
    if (!editing_ || text().empty()) return;
    applyChange(text16::lastComposedCharacter(text()), std::string());
}

bool TextView::replaceRange(TextRange range, const std::string& replacement) { return applyChange(range, replacement); }

void TextView::touchesEnded(const TouchSet& touches, const Event* event) {
    // Read before the base call, which may end the drag; a touch that scrolled does not start
    // editing.
    bool moved = isDragging();
    ScrollView::touchesEnded(touches, event);
    if (editable_ && !moved) becomeFirstResponder();
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    relayout();
}

}  // namespace ui
