// The pay-password box of the alert overlay.
#include "core/widgets/VNCustomAlertView.h"

namespace core {

ui::ViewPtr VNCustomAlertView::inputView() {
    if (!inputView_) {
        inputView_ = std::make_shared<ui::View>();
        creatInputView();
    }
    return inputView_;
}

void VNCustomAlertView::creatInputView() {}
void VNCustomAlertView::fieldTapped(int) {}
void VNCustomAlertView::fieldEdited(int, const std::string&) {}
void VNCustomAlertView::syncFields() {}
void VNCustomAlertView::getAESKeyWithPassword(const std::string&) {}

}  // namespace core
