#pragma once
// A text view: plain or attributed text wrapped to the view's width inside a
// scroll view, so a long text scrolls. An editable one takes typing, the
// delete key and pastes when it has the focus, and tells its delegate of the
// start and end of editing and of every change (ranges in UTF-16 units).

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/TextRange.h"

namespace ui {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& textView) { (void)textView; return true; }
    virtual void textViewDidBeginEditing(TextView& textView) { (void)textView; }
    virtual bool textViewShouldEndEditing(TextView& textView) { (void)textView; return true; }
    virtual void textViewDidEndEditing(TextView& textView) { (void)textView; }
    // range: the UTF-16 units replaced; text: the new text for them (empty for a deletion).
    virtual bool textViewShouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) {
        (void)textView; (void)range; (void)text;
        return true;
    }
    // After a change the user made (not after setText).
    virtual void textViewDidChange(TextView& textView) { (void)textView; }
};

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
    // Not editable at first: the view only shows text.
    bool isEditable() const { return editable_; }
    void setEditable(bool on);
    std::shared_ptr<TextViewDelegate> textViewDelegate() const { return textDelegate_.lock(); }
    void setTextViewDelegate(std::weak_ptr<TextViewDelegate> d) { textDelegate_ = std::move(d); }
    bool isEditing() const { return editing_; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const EdgeInsets& inset) { inset_ = inset; setNeedsLayout(); }

    // ---- editing (an editable view with the focus) ---------------------------
    // Typing: each user-perceived character goes through the delegate's check
    // on its own, at the end of the text; a new line is text here.
    void insertText(const std::string& text) override;
    // The delete key: removes the last user-perceived character.
    void deleteBackward() override;
    // Replaces a range at once (a paste) after the delegate's check; false
    // when refused, not editable or out of range.
    bool replaceRange(TextRange range, const std::string& replacement);
    bool hasText() const override { return !text().empty(); }
    bool isTextInput() const override { return editable_; }
    bool canBecomeFirstResponder() const override { return editable_ && !isHidden(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;

    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    std::string displayedText() const override { return label_->text(); }

private:
    void setup();
    void relayout();
    bool applyChange(TextRange range, const std::string& replacement);
    std::shared_ptr<Label> label_;
    EdgeInsets inset_{8, 5, 8, 5};
    bool selectable_ = true;
    bool editable_ = false;
    bool editing_ = false;
    std::weak_ptr<TextViewDelegate> textDelegate_;
};
using TextViewPtr = std::shared_ptr<TextView>;

}  // namespace ui
