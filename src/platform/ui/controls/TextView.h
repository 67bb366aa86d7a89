#pragma once
// A read-only text view: plain or attributed text wrapped to the view's width
// inside a scroll view, so a long text scrolls.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/controls/ScrollView.h"

namespace ui {

class TextView : public ScrollView {
public:
    TextView();
    explicit TextView(const Rect& frame);

    const std::string& text() const { return label_->text(); }
    void setText(const std::string& text);
    const std::optional<AttributedString>& attributedText() const { return label_->attributedText(); }
    void setAttributedText(const AttributedString& text);
    const Font& font() const { return label_->font(); }
    void setFont(const Font& font);
    Color textColor() const { return label_->textColor(); }
    void setTextColor(Color c) { label_->setTextColor(c); }
    TextAlignment textAlignment() const { return label_->textAlignment(); }
    void setTextAlignment(TextAlignment a) { label_->setTextAlignment(a); }
    // Editing is not offered: the view only shows text.
    bool isEditable() const { return false; }
    void setEditable(bool) {}
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const EdgeInsets& inset) { inset_ = inset; setNeedsLayout(); }

    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    std::string displayedText() const override { return label_->text(); }

private:
    void setup();
    void relayout();
    std::shared_ptr<Label> label_;
    EdgeInsets inset_{8, 5, 8, 5};
    bool selectable_ = true;
};
using TextViewPtr = std::shared_ptr<TextView>;

}  // namespace ui
