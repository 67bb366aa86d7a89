#pragma once
// The message button of the home screen's bar: a button that can show a red dot.
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace strido {

class VNBadgeButton : public ui::Button {
public:
    static std::shared_ptr<VNBadgeButton> initWithFrame(const ui::Rect& frame);
    VNBadgeButton(ui::ButtonType type, const ui::Rect& frame);
    // The red dot at the top right corner, made on first use.
    std::shared_ptr<ui::ImageView> badgeImageView();
    // Whether the dot is made and shown.
    bool isBadgeShown() const { return badge_ && !badge_->isHidden(); }

private:
    std::shared_ptr<ui::ImageView> badge_;
};

}  // namespace strido
