/*
 * Builds the small controls shared by the history, ranking and share screens, and switches their
 * selected look. Each factory returns a newly configured control held by a shared_ptr; addTabPair
 * makes two tabs with makeUnderlinedTab and adds them to the parent. The selection helpers call
 * setSelected, which swaps the per-state title colour. Each helper also changes the one piece of
 * styling that states do not cover: the tab's underline or the kind button's border.
 */
#include "steps/StepsControls.h"

#include "platform/gfx/Text.h"
#include "steps/StepsViews.h"

namespace strido::stepsviews {

namespace {
constexpr ui::Color kGrey102 = ui::Color::rgb(102, 102, 102);
}  // namespace

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const ui::Font& font, ui::Color color,
                                     const std::string& text) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(font);
    l->setTextColor(color);
    l->setText(text);
    return l;
}

std::shared_ptr<ui::Label> sizedLabel(const std::string& text, const ui::Font& font, ui::Color color,
                                      ui::Point origin) {
    // The frame is exactly the measured size of the text, so the label neither pads it nor leaves
    // room to wrap.
    const ui::Size s = gfx::measureText(text, font);
    return makeLabel(ui::Rect::make(origin.x, origin.y, s.width, s.height), font, color, text);
}

std::shared_ptr<ui::Button> makeUnderlinedTab(const std::string& title, const ui::Rect& frame, const TabStyle& style,
                                              std::function<void(ui::Button&)> onTap) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    b->setTitle(title);
    b->titleLabel().setFont(ui::Font::systemFont(style.fontSize));
    b->setTitleColor(kGrey102);
    b->setTitleColor(kGreen, ui::ControlState::Selected);
    b->setBackgroundColor(style.background);
    // The underline is found later only by its tag. setTabSelected must therefore be given the
    // same underlineTag, and no other subview of the tab may carry that tag.
    auto line = std::make_shared<ui::View>(ui::Rect::make(0, frame.height() - 1, frame.width(), 1));
    line->setTag(style.underlineTag);
    line->setBackgroundColor(ui::Color::clear());
    // Interaction is turned off so that touches on the line still reach the button.
    line->setUserInteractionEnabled(false);
    b->addSubview(line);
    b->addAction(ui::ControlEvent::TouchUpInside,
                 [onTap = std::move(onTap)](ui::Control& sender) { onTap(static_cast<ui::Button&>(sender)); });
    return b;
}

std::pair<std::shared_ptr<ui::Button>, std::shared_ptr<ui::Button>> addTabPair(
    ui::View& parent, const std::string& leftTitle, const std::string& rightTitle, const TabStyle& style,
    const std::function<void(ui::Button&)>& onTap) {
    // Each tab takes half the screen width: at 375 pt, the left tab spans 0 to 187.5 and the right
    // tab 187.5 to 375.
    const double W = screenWidth();
    auto left = makeUnderlinedTab(leftTitle, ui::Rect::make(0, style.y, W / 2, style.height), style, onTap);
    parent.addSubview(left);
    auto right = makeUnderlinedTab(rightTitle, ui::Rect::make(W / 2, style.y, W / 2, style.height), style, onTap);
    parent.addSubview(right);
    return {left, right};
}

void setTabSelected(ui::Button& tab, bool selected, int underlineTag) {
    tab.setSelected(selected);
    // The title colour follows the selected state on its own, but the underline's colour has to be
    // set by hand.
    tab.viewWithTag(underlineTag)->setBackgroundColor(selected ? kGreen : ui::Color::clear());
}

std::shared_ptr<ui::Button> makeKindButton(const std::string& title, double x, double y,
                                           ui::Control::SenderAction onTap) {
    // The button has a fixed 37 × 18 frame at the given origin, with an 11 pt title; the callers
    // supply only its position.
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(x, y, 37, 18));
    b->setTitle(title);
    b->setTitleColor(kGrey102);
    b->setTitleColor(kGreen, ui::ControlState::Selected);
    b->titleLabel().setFont(ui::Font::systemFont(11));
    b->layer().setCornerRadius(3);
    b->layer().setBorderWidth(1);
    b->layer().setBorderColor(kGrey102);
    b->addAction(ui::ControlEvent::TouchUpInside, std::move(onTap));
    return b;
}

void setKindButtonSelected(ui::Button& button, bool selected) {
    button.setSelected(selected);
    // The border is a layer property that the selected state does not switch, unlike the title
    // colours set per state when the button was made.
    button.layer().setBorderColor(selected ? kGreen : kGrey102);
}

void setUpPlainList(ui::TableView& list, ui::Color background, double rowHeight, const std::string& identifier) {
    list.setBackgroundColor(background);
    list.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    list.setShowsVerticalScrollIndicator(false);
    list.setShowsHorizontalScrollIndicator(false);
    list.setRowHeight(rowHeight);
    list.setAllowsSelection(false);
    list.setAccessibilityIdentifier(identifier);
}

}  // namespace strido::stepsviews
