#pragma once
// A one-line text field: text or a placeholder drawn in its bounds, secure
// entry drawn as dots, a keyboard kind, left and right views and a clear
// button shown by their modes, a border style or background image, and a
// delegate that may refuse the start and end of editing, every change of the
// text (ranges in UTF-16 units), a clear and the return key.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/controls/TextRange.h"

namespace ui {

class TextField;

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& textField) { (void)textField; return true; }
    virtual void textFieldDidBeginEditing(TextField& textField) { (void)textField; }
    virtual bool textFieldShouldEndEditing(TextField& textField) { (void)textField; return true; }
    virtual void textFieldDidEndEditing(TextField& textField) { (void)textField; }
    // range: the UTF-16 units replaced; string: the new text for them (empty for a deletion).
    virtual bool textFieldShouldChangeCharactersInRange(TextField& textField, TextRange range, const std::string& string) {
        (void)textField; (void)range; (void)string;
        return true;
    }
    virtual bool textFieldShouldClear(TextField& textField) { (void)textField; return true; }
    virtual bool textFieldShouldReturn(TextField& textField) { (void)textField; return true; }
};

class TextField : public Control {
public:
    TextField();
    explicit TextField(const Rect& frame);

    const std::string& text() const { return text_; }
    // Sets the text without asking the delegate or sending editing events
    // (bytes that are not UTF-8 become U+FFFD; cut to maxLength when set).
    void setText(const std::string& text);
    // The text's length in UTF-16 units, kept as the text changes.
    std::size_t textLength() const { return length16_; }
    // The most UTF-16 units the text may hold (0: no limit). Typing past it
    // types nothing; a longer paste is cut to whole characters that fit.
    std::size_t maxLength() const { return maxLength_; }
    void setMaxLength(std::size_t units);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const std::optional<AttributedString>& attributedPlaceholder() const { return attributedPlaceholder_; }
    void setAttributedPlaceholder(const AttributedString& placeholder);

    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; setNeedsDisplay(); }
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) { textColor_ = c; setNeedsDisplay(); }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; setNeedsDisplay(); }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; setNeedsDisplay(); }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType r) { returnKeyType_ = r; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle s) { borderStyle_ = s; setNeedsDisplay(); }
    const gfx::Image& background() const { return background_; }
    void setBackground(const gfx::Image& image) { background_ = image; setNeedsDisplay(); }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBeginEditing_ = on; }

    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode m) { clearButtonMode_ = m; updateSideViews(); }
    ViewPtr leftView() const { return leftView_; }
    void setLeftView(const ViewPtr& view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode m) { leftViewMode_ = m; updateSideViews(); }
    ViewPtr rightView() const { return rightView_; }
    void setRightView(const ViewPtr& view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode m) { rightViewMode_ = m; updateSideViews(); }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

    bool isEditing() const { return editing_; }

    // ---- editing ---------------------------------------------------------
    // Typing: each user-perceived character goes through the delegate's check
    // on its own, at the end of the text; a new line is the return key. Keys a
    // number or phone pad does not have are not typed.
    void insertText(const std::string& text) override;
    // The delete key: removes the last user-perceived character (an emoji is
    // two UTF-16 units, a flag four) when the delegate agrees.
    void deleteBackward() override;
    // Replaces a range at once (a paste, a word chosen in an input method)
    // after the delegate's check; false when refused or out of range.
    bool replaceRange(TextRange range, const std::string& replacement);
    // The return key: asks the delegate and sends EditingDidEndOnExit.
    void pressReturn();
    // The clear button: asks the delegate, empties the text, sends EditingChanged.
    void clear();
    bool hasText() const override { return !text_.empty(); }
    bool isTextInput() const override { return true; }
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // ---- looks -------------------------------------------------------------
    Rect textRectForBounds(const Rect& bounds) const;
    Rect clearButtonRectForBounds(const Rect& bounds) const;
    bool isClearButtonShown() const;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    // The text as a user sees it: dots for secure entry, the placeholder when empty.
    std::string displayedText() const override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;

private:
    bool modeShows(TextFieldViewMode mode) const;
    void updateSideViews();
    bool keyboardHas(const std::string& character) const;
    bool applyChange(TextRange range, const std::string& replacement);
    void assignText(std::string text);
    std::optional<std::pair<std::size_t, std::size_t>> byteRange(TextRange range) const;
    std::string visibleText() const;

    // The text in one form, UTF-8, with its UTF-16 length; an edit converts
    // only the range it touches.
    std::string text_;
    std::size_t length16_ = 0;
    std::size_t maxLength_ = 0;
    std::uint64_t revision_ = 0;  // counts changes of text_
    std::string placeholder_;
    std::optional<AttributedString> attributedPlaceholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    gfx::Image background_;
    bool clearsOnBeginEditing_ = false;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    ViewPtr leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    ViewPtr rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
};
using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace ui
