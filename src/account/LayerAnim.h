#pragma once
// An addition to every layer: the side-to-side shake of a warning.
#include "platform/ui/View.h"

namespace strido::Anim {

// The key the shake runs under.
inline constexpr const char* kShakeKey = "shake";

// Moves the layer 5 pt left and right (-5, 0, 5, 0, -5, 0, 5, 0) twice over
// 0.3 s each; the animation goes when it completes.
void shake(ui::Layer& layer);

}  // namespace strido::Anim
