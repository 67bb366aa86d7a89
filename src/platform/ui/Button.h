/*
 * Declares the button control: per-state appearance setters and getters with fallback, its title
 * label and image view, the three sets of edge insets, and the layout and sizing overrides that
 * Button.cpp implements over Control.
 */
#pragma once
// A button: title, title colour, image, background image and background colour
// per control state, with content / title / image insets; the title label and
// image view are subviews laid out like the phone's (image left of the title,
// both centred by the content alignment).

#include <map>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

// Only Custom and System get their own behaviour in Button.cpp: System derives title colours from
// the tint and is at least 30 high, Custom starts with a white Normal title colour and dims its
// image when disabled. The other types take the generic paths.
enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom);
    Button(ButtonType type, const Rect& frame);
    static std::shared_ptr<Button> buttonWithType(ButtonType type) { return std::make_shared<Button>(type); }

    ButtonType buttonType() const { return type_; }

    // Per-state values; a state without its own value falls back to Normal.
    void setTitle(const std::string& title, ControlState state = ControlState::Normal);
    void setAttributedTitle(const AttributedString& title, ControlState state = ControlState::Normal);
    void setTitleColor(Color color, ControlState state = ControlState::Normal);
    void setTitleShadowColor(Color color, ControlState state = ControlState::Normal);
    void setImage(const Image& image, ControlState state = ControlState::Normal);
    void setBackgroundImage(const Image& image, ControlState state = ControlState::Normal);
    // The state has no default, so a one-argument call resolves to View::setBackgroundColor and
    // sets the view's colour directly. updateContent replaces that colour whenever a per-state
    // colour resolves.
    void setBackgroundColor(Color color, ControlState state);
    using View::setBackgroundColor;

    // These resolve through the same fallback as the display, except that titleColorForState
    // computes System colours from the tint.
    std::string titleForState(ControlState state) const;
    std::optional<AttributedString> attributedTitleForState(ControlState state) const;
    Color titleColorForState(ControlState state) const;
    Image imageForState(ControlState state) const;
    Image backgroundImageForState(ControlState state) const;

    // Resolve the values for the control's present combination of highlighted, disabled and
    // selected.
    std::string currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    Image currentImage() const { return imageForState(state()); }
    Image currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The label that shows the title (set its font here) and the image's view.
    Label& titleLabel() const { return *titleLabel_; }
    LabelPtr titleLabelPtr() const { return titleLabel_; }
    ImageView& imageView() const { return *imageView_; }
    ImageViewPtr imageViewPtr() const { return imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& in);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& in);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& in);

    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool a) { adjustsImageWhenHighlighted_ = a; }
    // Both setters only store the flag: the image alpha and the highlight circle change at the
    // next updateContent or redraw.
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool a) { adjustsImageWhenDisabled_ = a; }
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool s) { showsTouchWhenHighlighted_ = s; }

    // Layout rects as the phone names them.
    Rect contentRectForBounds(const Rect& bounds) const;
    Rect titleRectForContentRect(const Rect& contentRect) const;
    Rect imageRectForContentRect(const Rect& contentRect) const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string displayedText() const override;

protected:
    void stateDidChange() override;

private:
    void init();
    void updateContent();
    Size titleSize() const;
    Size imageSize() const;
    // Returns a pointer into the map, valid only until that map changes.
    template <class T>
    static const T* lookup(const std::map<unsigned, T>& m, ControlState s);

    ButtonType type_;
    LabelPtr titleLabel_;
    ImageViewPtr imageView_;
    // Keys are the raw state bits, so each combined state such as Selected with Highlighted is a
    // separate entry.
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Color> titleShadowColors_;
    std::map<unsigned, Image> images_;
    std::map<unsigned, Image> backgroundImages_;
    std::map<unsigned, Color> backgroundColors_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    bool showsTouchWhenHighlighted_ = false;
};
using ButtonPtr = std::shared_ptr<Button>;

}  // namespace ui
