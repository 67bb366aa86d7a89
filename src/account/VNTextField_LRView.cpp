/*
 * Builds one form row around a text field from the shared control factory, with an optional button
 * on the right. The field is made lazily the first time myTextField is read, and build attaches it
 * with the caller's delegate. A right image named "clear" gives a button that empties the field
 * and shows only while editing. Any other non-empty name turns on secure entry and adds an
 * always-visible toggle that swaps its picture.
 */
#include "account/VNTextField_LRView.h"

#include "core/widgets/VNControls.h"
#include "platform/Device.h"

namespace strido {

namespace {
constexpr double kRowHeight = 67;
constexpr const char* kClearImage = "clear";
constexpr const char* kOpenEyeImage = "openeye";
}  // namespace

VNTextField_LRView::VNTextField_LRView(const ui::Rect& frame) : ui::View(frame) {}

std::shared_ptr<VNTextField_LRView>
VNTextField_LRView::initWithTargetOffsetYtextPlaceHoderStringleftImageStringrightImageString(
    std::weak_ptr<ui::TextFieldDelegate> target, double offsetY, const std::string& placeHoderString,
    const std::string& leftImageString, const std::string& rightImageString) {
    auto row = std::make_shared<VNTextField_LRView>(
        ui::Rect::make(0, offsetY, platform::Device::current().screenWidth, kRowHeight));
    row->placeHoderString = placeHoderString;
    row->leftImageString = leftImageString;
    row->rightImageString = rightImageString;
    // The names are set before build because myTextField reads them when it first makes the field.
    row->build(std::move(target));
    return row;
}

std::shared_ptr<ui::TextField> VNTextField_LRView::myTextField() {
    if (!myTextField_) {
        // The form's standard field: line under it, white text, the icon on the left.
        myTextField_ = VNControls::createTextFieldWithLeftImageNameplaceholderOriginY(leftImageString, placeHoderString, 0);
        // The factory's left view is kept as the row's icon.
        leftImageView_ = myTextField_->leftView();
    }
    return myTextField_;
}

void VNTextField_LRView::build(std::weak_ptr<ui::TextFieldDelegate> target) {
    setBackgroundColor(ui::Color::clear());
    auto field = myTextField();
    field->setDelegate(std::move(target));
    addSubview(field);
    // An empty name leaves a plain row with no right button.
    if (rightImageString.empty()) return;

    rightImageView_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 22, 24));
    rightImageView_->setImage(ui::Image::named(rightImageString));
    rightImageView_->setAccessibilityIdentifier(rightImageString);
    std::weak_ptr<View> weak = weak_from_this();
    if (rightImageString == kClearImage) {
        rightImageView_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
            if (auto self = std::static_pointer_cast<VNTextField_LRView>(weak.lock())) self->myTextField()->clear();
        });
        field->setRightView(rightImageView_);
        field->setRightViewMode(ui::TextFieldViewMode::WhileEditing);
    } else {
        field->setSecureTextEntry(true);
        rightImageView_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
            if (auto self = std::static_pointer_cast<VNTextField_LRView>(weak.lock())) self->toggleSecureEntry();
        });
        field->setRightView(rightImageView_);
        field->setRightViewMode(ui::TextFieldViewMode::Always);
    }
}

void VNTextField_LRView::toggleSecureEntry() {
    auto field = myTextField();
    field->setSecureTextEntry(!field->isSecureTextEntry());
    // Hidden text shows the row's own image; visible text shows "openeye".
    rightImageView_->setImage(ui::Image::named(field->isSecureTextEntry() ? rightImageString : kOpenEyeImage));
}

}  // namespace strido
