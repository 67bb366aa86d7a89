/*
 * Finds the side menu's head-image display by walking the running shell's slide-container children
 * and returning the first that implements HeadImageDisplay. Returns null when there is no shell or
 * no container.
 */
#include "core/widgets/HeadImageDisplay.h"

#include "core/widgets/AppShell.h"

namespace strido {

std::shared_ptr<HeadImageDisplay> sideMenuHeadImageDisplay() {
    auto shell = AppShell::current();
    auto container = shell ? shell->leftSideVC() : nullptr;
    if (!container) return nullptr;
    for (const auto& child : container->childViewControllers())
        if (auto display = std::dynamic_pointer_cast<HeadImageDisplay>(child)) return display;
    return nullptr;
}

}  // namespace strido
