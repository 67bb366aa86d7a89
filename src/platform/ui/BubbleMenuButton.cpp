/*
 * Runs the bubble menu: a home view whose tap switches between collapsed and open, and a list of
 * buttons kept as subviews beneath it. Opening first enlarges the view to openFrame() in one step
 * and stacks each button, invisible, on the home centre, then animates each one to
 * openCenterOfButton(i). Closing animates them back, and only in the completion hides them and
 * shrinks the frame to originFrame_. The flags collapsed_, animating_ and settingFrame_ are shared
 * by these paths. All geometry is recomputed from originFrame_, direction_, buttonSpacing and the
 * buttons' current bounds.
 */
#include "platform/ui/BubbleMenuButton.h"

#include "platform/MainThread.h"

namespace ui {

// Creating the menu through a shared_ptr matters because the tap and action callbacks lock
// weak_from_this(), which is empty for an object no shared_ptr owns, so they would do nothing.
std::shared_ptr<BubbleMenuButton> BubbleMenuButton::initWithFrameexpansionDirection(const Rect& frame,
                                                                                    BubbleExpansionDirection direction) {
    return std::make_shared<BubbleMenuButton>(frame, direction);
}

BubbleMenuButton::BubbleMenuButton(const Rect& frame, BubbleExpansionDirection direction)
    : View(frame), direction_(direction), originFrame_(frame) {
    setBackgroundColor(Color::clear());
    setClipsToBounds(false);
}

// showButtons and dismissButtons resize through View::setFrame with settingFrame_ raised, so only
// outside calls reach the line that records originFrame_.
void BubbleMenuButton::setFrame(const Rect& frame) {
    View::setFrame(frame);
    // Placing the menu from outside moves its closed place; its own opening does not.
    if (!settingFrame_) originFrame_ = frame;
}

// Setting the same view again returns early, so it never gets a second recognizer; a replaced view
// loses its recognizer and its place in the hierarchy before the new one is attached.
void BubbleMenuButton::setHomeButtonView(const ViewPtr& view) {
    STRIDO_ASSERT_MAIN_THREAD();
    if (homeButtonView_ == view) return;
    if (homeButtonView_) {
        if (homeTap_) homeButtonView_->removeGestureRecognizer(homeTap_.get());
        homeButtonView_->removeFromSuperview();
    }
    homeButtonView_ = view;
    if (!view) return;
    Rect f = view->frame();
    // Closed, the home view sits at the menu's origin; open, it is centred on
    // homeCenterWhenOpen(). For example, an Up menu whose open frame is 44x164 with a 44x44 home
    // view gives the origin (0, 120).
    f.origin = collapsed_ ? Point{0, 0} : Point{homeCenterWhenOpen().x - f.size.width / 2,
                                                homeCenterWhenOpen().y - f.size.height / 2};
    view->setFrame(f);
    view->setUserInteractionEnabled(true);
    // The callback holds only a weak pointer, so the recognizer, kept by both the menu and the
    // home view, does not keep the menu alive; it toggles only on the Recognized state.
    std::weak_ptr<View> weak = weak_from_this();
    homeTap_ = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& g) {
        if (g.state() != GestureStateRecognized) return;
        if (auto self = std::static_pointer_cast<BubbleMenuButton>(weak.lock())) self->homeTapped();
    });
    view->addGestureRecognizer(homeTap_);
    addSubview(view);
}

void BubbleMenuButton::addButtons(const std::vector<ButtonPtr>& buttons) {
    for (const auto& b : buttons) addButton(b);
}

// A null button is ignored. The TouchUpInside action added here runs after any actions the caller
// added to the button earlier, because Control sends actions in the order added. Index 0 puts each
// new button below every other subview, so later buttons lie beneath earlier ones. If the menu is
// already open, the button goes straight to its slot without animating.
void BubbleMenuButton::addButton(const ButtonPtr& button) {
    STRIDO_ASSERT_MAIN_THREAD();
    if (!button) return;
    buttons_.push_back(button);
    std::weak_ptr<View> weak = weak_from_this();
    button->addAction(ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<BubbleMenuButton>(weak.lock())) self->buttonSelected();
    });
    button->setHidden(collapsed_);
    button->setAlpha(collapsed_ ? 0 : 1);
    insertSubviewAtIndex(button, 0);  // under the home button
    if (!collapsed_) button->setCenter(openCenterOfButton(buttons_.size() - 1));
}

// The extent adds one spacing plus each button's size along the expansion axis. Example: closed
// (100,300,44,44), direction Up, two 40-high buttons, spacing 20 gives extent 120 and the open
// frame (100,180,44,164). Up and Left move the origin back by the extent, so the closed area stays
// at the same end. With no buttons the result equals originFrame_.
Rect BubbleMenuButton::openFrame() const {
    const double w = originFrame_.size.width, h = originFrame_.size.height;
    double extent = 0;
    for (const auto& b : buttons_) {
        const Size s = b->bounds().size;
        extent += buttonSpacing + ((direction_ == BubbleExpansionDirection::Up ||
                                    direction_ == BubbleExpansionDirection::Down)
                                       ? s.height
                                       : s.width);
    }
    Rect f = originFrame_;
    switch (direction_) {
        case BubbleExpansionDirection::Up: f = Rect::make(f.x(), f.y() - extent, w, h + extent); break;
        case BubbleExpansionDirection::Down: f = Rect::make(f.x(), f.y(), w, h + extent); break;
        case BubbleExpansionDirection::Left: f = Rect::make(f.x() - extent, f.y(), w + extent, h); break;
        case BubbleExpansionDirection::Right: f = Rect::make(f.x(), f.y(), w + extent, h); break;
    }
    return f;
}

// In the open frame's own coordinates.
Point BubbleMenuButton::homeCenterWhenOpen() const {
    const Rect open = openFrame();
    const double w = originFrame_.size.width, h = originFrame_.size.height;
    switch (direction_) {
        case BubbleExpansionDirection::Up: return {w / 2, open.size.height - h / 2};
        case BubbleExpansionDirection::Left: return {open.size.width - w / 2, h / 2};
        case BubbleExpansionDirection::Down:
        case BubbleExpansionDirection::Right: return {w / 2, h / 2};
    }
    return {w / 2, h / 2};
}

// Example, continuing Up with home centre (22,142): button 0 gets offset 22 + 20 + 20 = 62, so
// (22,80); button 1 gets 22 + 60 + 20 + 20 = 122, so (22,20), whose top edge touches the open
// frame's top. An index past the end counts every button at full size.
Point BubbleMenuButton::openCenterOfButton(std::size_t index) const {
    const Point c = homeCenterWhenOpen();
    const bool vertical = direction_ == BubbleExpansionDirection::Up || direction_ == BubbleExpansionDirection::Down;
    // Beyond the home button's edge: a spacing and the buttons before it, then half of its own size.
    double offset = (vertical ? originFrame_.size.height : originFrame_.size.width) / 2;
    for (std::size_t i = 0; i <= index && i < buttons_.size(); ++i) {
        const Size s = buttons_[i]->bounds().size;
        const double size = vertical ? s.height : s.width;
        offset += buttonSpacing + (i == index ? size / 2 : size);
    }
    switch (direction_) {
        case BubbleExpansionDirection::Up: return {c.x, c.y - offset};
        case BubbleExpansionDirection::Down: return {c.x, c.y + offset};
        case BubbleExpansionDirection::Left: return {c.x - offset, c.y};
        case BubbleExpansionDirection::Right: return {c.x + offset, c.y};
    }
    return c;
}

// While a transition runs, taps on the home view are ignored.
void BubbleMenuButton::homeTapped() {
    if (animating_) return;
    if (collapsed_)
        showButtons();
    else
        dismissButtons();
}

// Reached through the TouchUpInside action that addButton attaches to every button.
void BubbleMenuButton::buttonSelected() {
    if (collapseAfterSelection && !collapsed_) dismissButtons();
}

// Does nothing when already open or while animating. The frame must grow before the home view and
// the buttons are placed, because homeCenterWhenOpen() is measured in the open frame's
// coordinates.
void BubbleMenuButton::showButtons() {
    STRIDO_ASSERT_MAIN_THREAD();
    if (!collapsed_ || animating_) return;
    if (auto d = delegate.lock()) d->bubbleMenuButtonWillExpand(*this);
    // Grow to the open frame at once, keeping the home button where it stands.
    settingFrame_ = true;
    View::setFrame(openFrame());
    settingFrame_ = false;
    const Point home = homeCenterWhenOpen();
    if (homeButtonView_) homeButtonView_->setCenter(home);
    for (auto& b : buttons_) {
        b->setCenter(home);
        b->setAlpha(0);
        b->setHidden(false);
    }
    collapsed_ = false;
    // animating_ stays set until the completion runs, which blocks homeTapped and a second
    // showButtons in the meantime.
    animating_ = true;
    std::weak_ptr<View> weak = weak_from_this();
    View::animate(
        animationDuration, 0, AnimationOptions::with(AnimationCurve::EaseOut),
        [this] {
            for (std::size_t i = 0; i < buttons_.size(); ++i) {
                buttons_[i]->setCenter(openCenterOfButton(i));
                buttons_[i]->setAlpha(1);
            }
        },
        [weak](bool) {
            auto self = std::static_pointer_cast<BubbleMenuButton>(weak.lock());
            if (!self) return;
            self->animating_ = false;
            if (auto d = self->delegate.lock()) d->bubbleMenuButtonDidExpand(*self);
        });
}

// collapsed_ is set before the animation starts, so isCollapsed() already reports true while the
// buttons slide back. The frame stays open until the completion, so the buttons stay inside the
// bounds while they move.
void BubbleMenuButton::dismissButtons() {
    STRIDO_ASSERT_MAIN_THREAD();
    if (collapsed_) return;
    if (auto d = delegate.lock()) d->bubbleMenuButtonWillCollapse(*this);
    collapsed_ = true;
    animating_ = true;
    // The buttons all slide to the home centre of the still-open frame, which is where the home
    // view stands.
    const Point home = homeCenterWhenOpen();
    std::weak_ptr<View> weak = weak_from_this();
    View::animate(
        animationDuration, 0, AnimationOptions::with(AnimationCurve::EaseIn),
        [this, home] {
            for (auto& b : buttons_) {
                b->setCenter(home);
                b->setAlpha(0);
            }
        },
        [weak](bool) {
            auto self = std::static_pointer_cast<BubbleMenuButton>(weak.lock());
            if (!self) return;
            self->animating_ = false;
            for (auto& b : self->buttons_) b->setHidden(true);
            // Back to the home button's own place and size.
            self->settingFrame_ = true;
            self->View::setFrame(self->originFrame_);
            self->settingFrame_ = false;
            if (self->homeButtonView_) {
                Rect f = self->homeButtonView_->frame();
                f.origin = {0, 0};
                self->homeButtonView_->setFrame(f);
            }
            if (auto d = self->delegate.lock()) d->bubbleMenuButtonDidCollapse(*self);
        });
}

}  // namespace ui
