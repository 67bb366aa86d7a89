/*
 * Thin wrappers over the progress overlay, always animated, that ignore a null view; count gives 0
 * for null.
 */
#include "core/widgets/VNProgress.h"

#include "platform/ui/controls/ProgressHUD.h"

namespace strido::progress {

void show(const ui::ViewPtr& view) {
    if (view) ui::ProgressHUD::showHUDAddedTo(*view, true);
}

void hideTop(const ui::ViewPtr& view) {
    if (view) ui::ProgressHUD::hideHUDForView(*view, true);
}

void hideAll(const ui::ViewPtr& view) {
    if (view) ui::ProgressHUD::hideAllHUDsForView(*view, true);
}

int count(const ui::ViewPtr& view) { return view ? ui::ProgressHUD::countOnView(*view) : 0; }

}  // namespace strido::progress
