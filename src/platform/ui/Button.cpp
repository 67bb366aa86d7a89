/*
 * Keeps a button's title, attributed title, title colour, image, background image and background
 * colour per control state, in maps keyed by the raw state bits. Each setter, and every state
 * change reported by Control, ends in updateContent, which resolves the current state through
 * lookup and pushes the results into the title label, the image view and the view's background.
 * Layout then shrinks the bounds by the content insets and puts the image rect left of the title
 * rect. Both rects are aligned as one block by the control's content alignments. sizeThatFits
 * measures the same parts, and drawRect paints the background image and a highlight circle.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/gfx/GraphicsContext.h"

namespace ui {

namespace {
// Width and height are clamped at zero, but the origin still moves. Example: a 30-wide rect with
// left and right insets of 20 gives x + 20 and width 0.
Rect insetRect(const Rect& r, const EdgeInsets& in) {
    return Rect::make(r.origin.x + in.left, r.origin.y + in.top, std::max(0.0, r.size.width - in.left - in.right),
                      std::max(0.0, r.size.height - in.top - in.bottom));
}
unsigned key(ControlState s) { return static_cast<unsigned>(s); }
}  // namespace

Button::Button(ButtonType type) : type_(type) { init(); }

Button::Button(ButtonType type, const Rect& frame) : Control(frame), type_(type) { init(); }

// The image view is added before the label, so the title draws above the image. Custom buttons get
// white as their Normal title colour, which every state without its own colour falls back to. The
// final updateContent shows the initial state.
void Button::init() {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::ScaleToFill);
    addSubview(imageView_);
    addSubview(titleLabel_);
    if (type_ == ButtonType::Custom) {
        titleColors_[key(ControlState::Normal)] = Color::white();
    }
    updateContent();
}

// Lookup order: the exact state bits first, then, only when Selected and Highlighted are both set,
// the Selected entry, and finally Normal. Any other combination, such as Highlighted with
// Disabled, goes straight to Normal; nullptr means no entry at all.
template <class T>
const T* Button::lookup(const std::map<unsigned, T>& m, ControlState s) {
    auto it = m.find(key(s));
    if (it != m.end()) return &it->second;
    // Selected and highlighted together falls back to selected, then to normal.
    if ((s & ControlState::Selected) && (s & ControlState::Highlighted)) {
        it = m.find(key(ControlState::Selected));
        if (it != m.end()) return &it->second;
    }
    it = m.find(key(ControlState::Normal));
    return it != m.end() ? &it->second : nullptr;
}

void Button::setTitle(const std::string& title, ControlState state) {
    titles_[key(state)] = title;
    updateContent();
}

void Button::setAttributedTitle(const AttributedString& title, ControlState state) {
    attributedTitles_[key(state)] = title;
    updateContent();
}

void Button::setTitleColor(Color color, ControlState state) {
    titleColors_[key(state)] = color;
    updateContent();
}

void Button::setTitleShadowColor(Color color, ControlState state) {
    titleShadowColors_[key(state)] = color;
    updateContent();
}

void Button::setImage(const Image& image, ControlState state) {
    images_[key(state)] = image;
    updateContent();
}

void Button::setBackgroundImage(const Image& image, ControlState state) {
    backgroundImages_[key(state)] = image;
    updateContent();
}

void Button::setBackgroundColor(Color color, ControlState state) {
    backgroundColors_[key(state)] = color;
    updateContent();
}

std::string Button::titleForState(ControlState state) const {
    const std::string* t = lookup(titles_, state);
    return t ? *t : std::string();
}

std::optional<AttributedString> Button::attributedTitleForState(ControlState state) const {
    const AttributedString* t = lookup(attributedTitles_, state);
    if (!t) return std::nullopt;
    return *t;
}

// An exact entry always wins. With none, a System button computes its colour, half-transparent
// white when disabled, the tint at 0.2 alpha when highlighted, otherwise the tint, and never reads
// the Normal entry. Other types use the usual fallback and end at white.
Color Button::titleColorForState(ControlState state) const {
    auto it = titleColors_.find(key(state));
    if (it != titleColors_.end()) return it->second;
    if (type_ == ButtonType::System) {
        if (state & ControlState::Disabled) return Color::white(0.5, 0.5);
        Color tint = tintColor();
        if (state & ControlState::Highlighted) return tint.withAlpha(0.2);
        return tint;
    }
    const Color* c = lookup(titleColors_, state);
    return c ? *c : Color::white();
}

Image Button::imageForState(ControlState state) const {
    const Image* i = lookup(images_, state);
    return i ? *i : Image();
}

Image Button::backgroundImageForState(ControlState state) const {
    const Image* i = lookup(backgroundImages_, state);
    return i ? *i : Image();
}

void Button::setContentEdgeInsets(const EdgeInsets& in) {
    contentInsets_ = in;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& in) {
    titleInsets_ = in;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& in) {
    imageInsets_ = in;
    setNeedsLayout();
}

void Button::stateDidChange() {
    updateContent();
}

// An attributed title takes precedence over a plain one for the same resolved state. The label is
// hidden when its resulting text is empty, and the image view when the image is null.
void Button::updateContent() {
    ControlState s = state();
    if (auto attributed = attributedTitleForState(s)) {
        titleLabel_->setAttributedText(*attributed);
    } else {
        titleLabel_->setText(titleForState(s));
    }
    titleLabel_->setTextColor(titleColorForState(s));
    titleLabel_->setHidden(titleLabel_->text().empty());
    Image img = imageForState(s);
    imageView_->setImage(img);
    imageView_->setHidden(img.isNull());
    // Dims the image to 0.5 only for a disabled Custom button with adjustsImageWhenDisabled_ set
    // and no image stored under the exact disabled state, so an image set for Disabled itself is
    // shown as is.
    imageView_->setAlpha(((s & ControlState::Disabled) && adjustsImageWhenDisabled_ && type_ == ButtonType::Custom &&
                          images_.find(key(s)) == images_.end())
                             ? 0.5
                             : 1.0);
    // With no colour stored for the state or Normal, the view keeps whatever background colour it
    // already has.
    if (const Color* bg = lookup(backgroundColors_, s)) View::setBackgroundColor(*bg);
    setNeedsLayout();
    setNeedsDisplay();
}

// Empty text measures as zero, which makes the layout treat the button as image-only.
Size Button::titleSize() const {
    if (titleLabel_->text().empty()) return {0, 0};
    return titleLabel_->sizeThatFits({0, 0});
}

Size Button::imageSize() const {
    Image img = currentImage();
    return img.isNull() ? Size{0, 0} : img.size();
}

Rect Button::contentRectForBounds(const Rect& b) const { return insetRect(b, contentInsets_); }

namespace {
// Places a block of total width / a height inside r by the control's alignments.
double alignX(ControlContentHorizontalAlignment a, const Rect& r, double total) {
    switch (a) {
        case ControlContentHorizontalAlignment::Left:
        case ControlContentHorizontalAlignment::Fill: return r.origin.x;
        case ControlContentHorizontalAlignment::Right: return r.origin.x + r.size.width - total;
        default: return r.origin.x + (r.size.width - total) / 2;
    }
}
double alignY(ControlContentVerticalAlignment a, const Rect& r, double h) {
    switch (a) {
        case ControlContentVerticalAlignment::Top:
        case ControlContentVerticalAlignment::Fill: return r.origin.y;
        case ControlContentVerticalAlignment::Bottom: return r.origin.y + r.size.height - h;
        default: return r.origin.y + (r.size.height - h) / 2;
    }
}
}  // namespace

// Without an image the result is an empty rect at the content's centre. The image width is clipped
// to the inset rect, and vertical Fill stretches it to the full height. Example: content 100x40,
// image 20x20, title 50x18, centred gives a block of 70, so the image starts at x = 15.
Rect Button::imageRectForContentRect(const Rect& content) const {
    Size is = imageSize();
    if (is.width <= 0) return Rect::make(content.midX(), content.midY(), 0, 0);
    Rect r = insetRect(content, imageInsets_);
    Size ts = titleSize();
    double iw = std::min(is.width, r.size.width);
    double ih = contentVerticalAlignment() == ControlContentVerticalAlignment::Fill ? r.size.height
                                                                                     : std::min(is.height, r.size.height);
    double total = std::min(iw + ts.width, r.size.width);
    return Rect::make(alignX(contentHorizontalAlignment(), r, total), alignY(contentVerticalAlignment(), r, ih), iw, ih);
}

// The title sits right after the image inside the same aligned block; with horizontal Fill it
// takes all the width left of the image. In the example above the title starts at 15 + 20 = 35 and
// is 50 wide.
Rect Button::titleRectForContentRect(const Rect& content) const {
    Size ts = titleSize();
    if (ts.width <= 0) return Rect::make(content.midX(), content.midY(), 0, 0);
    Rect r = insetRect(content, titleInsets_);
    Size is = imageSize();
    double iw = std::min(is.width, r.size.width);
    double tw = std::max(0.0, std::min(ts.width, r.size.width - iw));
    if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Fill) tw = std::max(0.0, r.size.width - iw);
    double th = std::min(ts.height, r.size.height);
    double x = alignX(contentHorizontalAlignment(), r, iw + tw) + iw;
    return Rect::make(x, alignY(contentVerticalAlignment(), r, th), tw, th);
}

void Button::layoutSubviews() {
    Rect content = contentRectForBounds(bounds());
    imageView_->setFrame(imageRectForContentRect(content));
    titleLabel_->setFrame(titleRectForContentRect(content));
}

// The size argument is ignored, and title and image insets are not counted. Example: title 50x18
// and image 20x20 with no insets give 70x20; a System button is raised to at least 30 high, and a
// background image can only enlarge the result.
Size Button::sizeThatFits(Size size) const {
    (void)size;
    Size ts = titleSize(), is = imageSize();
    Image bg = currentBackgroundImage();
    double w = ts.width + is.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(ts.height, is.height) + contentInsets_.top + contentInsets_.bottom;
    if (!bg.isNull()) {
        w = std::max(w, bg.size().width);
        h = std::max(h, bg.size().height);
    }
    if (type_ == ButtonType::System) h = std::max(h, 30.0);
    return {w, h};
}

// The highlight is a translucent white circle whose diameter is the shorter side of the bounds,
// centred in them.
void Button::drawRect(GraphicsContext& ctx, const Rect& rect) {
    (void)rect;
    Image bg = currentBackgroundImage();
    if (!bg.isNull()) ctx.drawImage(bg, bounds());
    if (isHighlighted() && showsTouchWhenHighlighted_) {
        ctx.setFillColor(Color::white(1, 0.35));
        Rect b = bounds();
        double r = std::min(b.size.width, b.size.height) / 2;
        ctx.fillEllipseInRect(Rect::make(b.midX() - r, b.midY() - r, 2 * r, 2 * r));
    }
}

std::string Button::displayedText() const { return titleLabel_->text(); }

}  // namespace ui
