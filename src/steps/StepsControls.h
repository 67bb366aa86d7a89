#pragma once
// The small controls the history, ranking and share screens build alike.
#include <memory>
#include <string>

#include "platform/ui/Label.h"

namespace strido::stepsviews {

// A label in the frame with the font, colour and text.
std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const ui::Font& font, ui::Color color,
                                     const std::string& text = {});
// A label at (0, 0) exactly the size of its text.
std::shared_ptr<ui::Label> sizedLabel(const std::string& text, const ui::Font& font, ui::Color color);

}  // namespace strido::stepsviews
