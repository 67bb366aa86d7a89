#pragma once
// The standard controls of the app's dark forms, so every form gets the same
// sizes and colours. Each returns a new control the caller adds and finishes.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TextField.h"

namespace strido {

class VNControls {
public:
    static constexpr int kCaptionTag = 100;
    static std::shared_ptr<ui::Button> createButtonWithTitleoriginY(const std::string& title, double y);
    static std::shared_ptr<ui::Button> createTheNewButtonWithTitleoriginY(const std::string& title, double y);
    static std::shared_ptr<ui::TextField> createTextFieldWithLeftImageNameplaceholderOriginY(
        const std::string& imageName, const std::string& placeholder, double y);
    static std::shared_ptr<ui::View> createBGViewWithOriginYandText(double y, const std::string& caption);
    static std::shared_ptr<ui::Switch> createSwitch();
    // x is the field's left edge; it always ends 20 pt before the screen's right edge.
    static std::shared_ptr<ui::TextField> getInputTextFieldWithWidthandPlaceholder(double x,
                                                                                  const std::string& placeholder);
    static std::shared_ptr<ui::Label> lableByOriginYandString(double y, const std::string& text);
    static std::shared_ptr<ui::View> lineWithOriginY(double y);
    static void shakeAnimationForView(ui::View& view);
};

}  // namespace strido
