/*
 * Makes the bar's message button with a clear background and adds its red dot lazily: the first
 * badgeImageView call loads the picture, places it and adds it as a subview, and later calls
 * return that same view.
 */
#include "steps/VNBadgeButton.h"

namespace strido {

std::shared_ptr<VNBadgeButton> VNBadgeButton::initWithFrame(const ui::Rect& frame) {
    return std::make_shared<VNBadgeButton>(ui::ButtonType::Custom, frame);
}

VNBadgeButton::VNBadgeButton(ui::ButtonType type, const ui::Rect& frame) : ui::Button(type, frame) {
    setBackgroundColor(ui::Color::clear());
}

std::shared_ptr<ui::ImageView> VNBadgeButton::badgeImageView() {
    if (!badge_) {
        const ui::Image dot = ui::Image::named("hongdian");
        const ui::Size s = dot.size();
        // 65% of the dot's width sticks out past the right edge, and its top sits 2 points above
        // the button's.
        badge_ = std::make_shared<ui::ImageView>(ui::Rect::make(bounds().size.width - 0.35 * s.width, -2, s.width, s.height));
        badge_->setImage(dot);
        badge_->setAccessibilityIdentifier("badge");
        addSubview(badge_);
    }
    return badge_;
}

}  // namespace strido
