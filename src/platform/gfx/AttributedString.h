// Text with per-range font and colour, and a paragraph style; ranges count UTF-16 code units.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/SharedText.h"

namespace gfx {

// A range in UTF-16 code units, as the phone counts text.
struct Range {
    size_t location = 0;
    size_t length = 0;
    static constexpr Range make(size_t loc, size_t len) { return {loc, len}; }
    constexpr size_t end() const { return location + length; }
    friend constexpr bool operator==(const Range&, const Range&) = default;
};

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct ParagraphStyle {
    double lineSpacing = 0;  // extra points between lines
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

// Attributes of one stretch of text; unset ones take the string's defaults.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    std::optional<Color> backgroundColor;
    bool underline = false;
    bool strikethrough = false;
};

class AttributedString {
public:
    AttributedString() = default;
    // Without a colour the text has none of its own: it is drawn black, or in
    // the colour of the label that shows it.
    explicit AttributedString(std::string text, Font font = Font::systemFont(17));
    explicit AttributedString(std::string text, Font font, Color color);
    // Shares the text's bytes (and what is known of them) instead of copying them.
    explicit AttributedString(SharedText::Ptr text, Font font = Font::systemFont(17));
    explicit AttributedString(SharedText::Ptr text, Font font, Color color);

    const std::string& string() const { return text_->bytes(); }
    const SharedText::Ptr& sharedText() const { return text_; }
    // Length in UTF-16 code units.
    size_t length() const { return text_->utf16Length(); }

    const Font& defaultFont() const { return font_; }
    const Color& defaultColor() const { return color_; }
    // Whether the default colour was given (at making or since), rather than
    // the black of a text made without one.
    bool hasOwnColor() const { return ownColor_; }
    void setDefaultFont(Font f) { font_ = std::move(f); }
    void setDefaultColor(Color c) {
        color_ = c;
        ownColor_ = true;
    }
    const ParagraphStyle& paragraphStyle() const { return paragraph_; }
    void setParagraphStyle(const ParagraphStyle& p) { paragraph_ = p; }

    // Range setters; a range past the end is clipped to the text (never an error).
    void addFont(const Font& font, Range r);
    void addColor(const Color& color, Range r);
    void addBackgroundColor(const Color& color, Range r);
    void addUnderline(Range r);
    void addStrikethrough(Range r);
    // All the set attributes of a span at once (a range past the end is clipped).
    void addAttributes(const TextAttributes& attrs, Range r);
    void append(const AttributedString& other);
    void append(const std::string& text, const TextAttributes& attrs = {});

    struct Span {
        Range range;  // UTF-16
        TextAttributes attrs;
    };
    const std::vector<Span>& spans() const { return spans_; }

    // The attributes at a UTF-16 index with later spans taking precedence.
    Font fontAt(size_t index) const;
    Color colorAt(size_t index) const;

    // Byte offset in the UTF-8 text of a UTF-16 index (clipped to the end; never splits a character).
    size_t byteOffset(size_t utf16Index) const;

private:
    Range clip(Range r) const;
    SharedText::Ptr text_ = SharedText::empty();  // never null
    Font font_ = Font::systemFont(17);
    Color color_ = Color::black();
    bool ownColor_ = false;
    ParagraphStyle paragraph_;
    std::vector<Span> spans_;
};

// Number of UTF-16 code units in UTF-8 text.
size_t utf16Length(const std::string& utf8);

}  // namespace gfx
