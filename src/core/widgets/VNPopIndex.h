#pragma once
// The screens of the pay-password set-up chain (set pay password, security
// questions, identity verification, card binding) carry `popIndex`: their
// distance from the screen that opened the chain. Back from any of them pops
// to the stack entry at count - 2 - popIndex, so the whole chain is left at once.
#include <memory>

#include "platform/ui/NavigationController.h"

namespace strido {

class VNPopIndexScreen {
public:
    virtual ~VNPopIndexScreen() = default;

    int popIndex = 0;
    void setPopIndex(int index) { popIndex = index; }

    // The stack position back returns to: count - 2 - popIndex, never below
    // the root; -1 when the stack holds no screen beneath the top one.
    static int backTargetIndex(std::size_t stackCount, int popIndex);
    // Pops, animated, to that screen; does nothing when there is none.
    static void popBack(ui::NavigationController& navigation, int popIndex);
};

// The chain screen inside a screen made by class name, or null.
inline VNPopIndexScreen* popIndexScreen(const std::shared_ptr<ui::ViewController>& screen) {
    return dynamic_cast<VNPopIndexScreen*>(screen.get());
}

}  // namespace strido
