#pragma once
// Progress overlays on a view, as the screens use them: one more on each
// show, the topmost hidden on hide, all of them on hideAll.
#include "platform/ui/View.h"

namespace strido::progress {

void show(const ui::ViewPtr& view);
void hideTop(const ui::ViewPtr& view);
void hideAll(const ui::ViewPtr& view);
int count(const ui::ViewPtr& view);

}  // namespace strido::progress
