#pragma once
// What the captioned-row forms (change of mobile number, change of login
// password) share: where a row's field starts, and the "完成" button at the
// foot of the screen that turns green once the form is filled.
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace strido::account {

// The right edge of a row's caption, or 20 when the row has none; the row's
// field starts 15 further on.
double captionRight(const ui::View& row);

// "完成", grey and disabled, its bottom 108 pt above the screen's.
std::shared_ptr<ui::Button> makeBottomDoneButton();

// Enabled and green when the form is filled, disabled and grey otherwise.
void setDoneButtonReady(ui::Button& button, bool ready);

}  // namespace strido::account
