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
    double w = std::max(0.0, bounds().width() - inset_.left - inset_.right);
    Size s = label_->text().empty() ? Size{} : label_->sizeThatFits(Size{w, 0});
    label_->setFrame(Rect::make(inset_.left, inset_.top, w, s.height));
    setContentSize(Size{bounds().width(), s.height + inset_.top + inset_.bottom});
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    relayout();
}

}  // namespace ui
