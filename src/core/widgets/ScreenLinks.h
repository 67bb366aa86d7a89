#pragma once
// What a screen opened by class name (through the screen registry) takes
// from the screen that opens it, when the opener cannot name its class: the
// screen implements the interface, the opener hands over what to run. A
// screen that does not implement one simply reports nothing.
#include <functional>

namespace strido {

// The card unbinding: told after a successful unbinding.
class ReportsCardUnbinding {
public:
    virtual ~ReportsCardUnbinding() = default;
    virtual void setCardUnbindingHandler(std::function<void()> handler) = 0;
};

}  // namespace strido
