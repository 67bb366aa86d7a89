#pragma once
// The small controls the history, ranking and share screens build alike:
// labels, the underlined tabs, the bordered kind buttons and the plain lists.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TableView.h"

namespace strido::stepsviews {

// A label in the frame with the font, colour and text.
std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const ui::Font& font, ui::Color color,
                                     const std::string& text = {});
// A label at the origin (0, 0 unless given) exactly the size of its text.
std::shared_ptr<ui::Label> sizedLabel(const std::string& text, const ui::Font& font, ui::Color color,
                                      ui::Point origin = {});

// A tab: grey title, green when selected, on the background, with a 1 pt line
// (tagged underlineTag) along its foot that shows on the selected tab only.
struct TabStyle {
    double y, height, fontSize;
    ui::Color background;
    int underlineTag;
};
std::shared_ptr<ui::Button> makeUnderlinedTab(const std::string& title, const ui::Rect& frame, const TabStyle& style,
                                              std::function<void(ui::Button&)> onTap);
// Two such tabs side by side across the top of the parent (each half the
// screen wide), added to it; a tap on either calls onTap with it.
std::pair<std::shared_ptr<ui::Button>, std::shared_ptr<ui::Button>> addTabPair(
    ui::View& parent, const std::string& leftTitle, const std::string& rightTitle, const TabStyle& style,
    const std::function<void(ui::Button&)>& onTap);
void setTabSelected(ui::Button& tab, bool selected, int underlineTag);

// A 37 x 18 kind button (income, steps): grey title and border, both green
// when selected.
std::shared_ptr<ui::Button> makeKindButton(const std::string& title, double x, double y,
                                           ui::Control::SenderAction onTap);
void setKindButtonSelected(ui::Button& button, bool selected);

// A list without separators, scroll indicators or selection, on the background.
void setUpPlainList(ui::TableView& list, ui::Color background, double rowHeight, const std::string& identifier);

// A cell of the list's kind to fill: a reused one, or a new default-style one.
template <class Cell>
std::shared_ptr<Cell> reusableCell(ui::TableView& list) {
    auto cell = std::dynamic_pointer_cast<Cell>(list.dequeueReusableCellWithIdentifier(Cell::kReuseIdentifier));
    if (!cell) cell = Cell::initWithStylereuseIdentifier(ui::TableViewCellStyle::Default, Cell::kReuseIdentifier);
    return cell;
}

}  // namespace strido::stepsviews
