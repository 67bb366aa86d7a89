#include "steps/StepsControls.h"

#include "platform/gfx/Text.h"

namespace strido::stepsviews {

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const ui::Font& font, ui::Color color,
                                     const std::string& text) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(font);
    l->setTextColor(color);
    l->setText(text);
    return l;
}

std::shared_ptr<ui::Label> sizedLabel(const std::string& text, const ui::Font& font, ui::Color color) {
    auto l = std::make_shared<ui::Label>();
    l->setFont(font);
    l->setTextColor(color);
    l->setText(text);
    const ui::Size s = gfx::measureText(text, font);
    l->setFrame(ui::Rect::make(0, 0, s.width, s.height));
    return l;
}

}  // namespace strido::stepsviews
