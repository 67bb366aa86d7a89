#pragma once
// The bubble (pop-over) menu button: a home button that, when tapped, opens a
// row of buttons out of itself in one direction, each sliding from under the
// home button to its place and fading in; tapped again, or after a choice,
// they slide back and fade out. While open, the control's frame grows to hold
// the buttons, so it takes their touches; closed, it is the home button's size.

#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/View.h"

namespace ui {

class BubbleMenuButton;

enum class BubbleExpansionDirection { Left, Right, Up, Down };

class BubbleMenuButtonDelegate {
public:
    virtual ~BubbleMenuButtonDelegate() = default;
    virtual void bubbleMenuButtonWillExpand(BubbleMenuButton& menu) { (void)menu; }
    virtual void bubbleMenuButtonDidExpand(BubbleMenuButton& menu) { (void)menu; }
    virtual void bubbleMenuButtonWillCollapse(BubbleMenuButton& menu) { (void)menu; }
    virtual void bubbleMenuButtonDidCollapse(BubbleMenuButton& menu) { (void)menu; }
};

class BubbleMenuButton : public View {
public:
    // The frame is the closed menu: the home button's place and size.
    static std::shared_ptr<BubbleMenuButton> initWithFrameexpansionDirection(const Rect& frame,
                                                                             BubbleExpansionDirection direction);
    BubbleMenuButton(const Rect& frame, BubbleExpansionDirection direction);

    // The view shown as the home button (placed at the menu's origin, taking taps).
    void setHomeButtonView(const ViewPtr& view);
    ViewPtr homeButtonView() const { return homeButtonView_; }
    // The buttons of the menu, nearest the home button first.
    void addButtons(const std::vector<ButtonPtr>& buttons);
    void addButton(const ButtonPtr& button);
    const std::vector<ButtonPtr>& buttons() const { return buttons_; }

    void showButtons();
    void dismissButtons();
    bool isCollapsed() const { return collapsed_; }
    // The closed frame (where the home button stays).
    Rect originFrame() const { return originFrame_; }

    BubbleExpansionDirection direction() const { return direction_; }
    double animationDuration = 0.25;
    double buttonSpacing = 20;
    // A tap on a menu button closes the menu after the button's own actions.
    bool collapseAfterSelection = true;
    std::weak_ptr<BubbleMenuButtonDelegate> delegate;

    void setFrame(const Rect& frame) override;
    std::string displayedText() const override { return std::string(); }

private:
    void homeTapped();
    void buttonSelected();
    // Where button i stands while open, and the open frame, in the superview.
    Rect openFrame() const;
    Point openCenterOfButton(std::size_t index) const;
    Point homeCenterWhenOpen() const;

    BubbleExpansionDirection direction_;
    Rect originFrame_;
    bool collapsed_ = true;
    bool animating_ = false;
    bool settingFrame_ = false;
    ViewPtr homeButtonView_;
    std::shared_ptr<TapGestureRecognizer> homeTap_;
    std::vector<ButtonPtr> buttons_;
};
using BubbleMenuButtonPtr = std::shared_ptr<BubbleMenuButton>;

}  // namespace ui
