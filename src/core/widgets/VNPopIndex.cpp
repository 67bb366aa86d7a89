#include "core/widgets/VNPopIndex.h"

namespace strido {

int VNPopIndexScreen::backTargetIndex(std::size_t stackCount, int popIndex) {
    if (stackCount < 2) return -1;
    long target = static_cast<long>(stackCount) - 2 - popIndex;
    if (target < 0) target = 0;  // a chain opened from deeper than the stack holds ends at the root
    return static_cast<int>(target);
}

void VNPopIndexScreen::popBack(ui::NavigationController& navigation, int popIndex) {
    const auto& stack = navigation.viewControllers();
    int target = backTargetIndex(stack.size(), popIndex);
    if (target < 0) return;
    navigation.popToViewController(stack[static_cast<std::size_t>(target)].get(), true);
}

}  // namespace strido
