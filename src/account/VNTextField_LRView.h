#pragma once
// A text-field row of the login, registration and forgotten-password forms:
// an icon on the left and, on the right, a clear button (shown while
// editing) or a show/hide button for a password (which starts hidden).
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/controls/TextField.h"

namespace strido {

class VNTextField_LRView : public ui::View {
public:
    // A clear row at (0, y), as wide as the screen and 67 pt tall; the
    // target is its field's delegate.
    static std::shared_ptr<VNTextField_LRView> initWithTargetOffsetYtextPlaceHoderStringleftImageStringrightImageString(
        std::weak_ptr<ui::TextFieldDelegate> target, double offsetY, const std::string& placeHoderString,
        const std::string& leftImageString, const std::string& rightImageString);
    explicit VNTextField_LRView(const ui::Rect& frame);

    // The parts (the field is made on first read).
    std::shared_ptr<ui::TextField> myTextField();
    ui::ViewPtr leftImageView() const { return leftImageView_; }
    std::shared_ptr<ui::Button> rightImageView() const { return rightImageView_; }

    std::string placeHoderString;
    std::string leftImageString;
    std::string rightImageString;

    // The show/hide button: secure entry on or off, with its picture.
    void toggleSecureEntry();

private:
    void build(std::weak_ptr<ui::TextFieldDelegate> target);

    std::shared_ptr<ui::TextField> myTextField_;
    ui::ViewPtr leftImageView_;
    std::shared_ptr<ui::Button> rightImageView_;
};
using VNTextField_LRViewPtr = std::shared_ptr<VNTextField_LRView>;

}  // namespace strido
