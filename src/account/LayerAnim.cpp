/*
 * Adds a keyed side-to-side shake to any layer, which the screens use to flag a warning.
 */
#include "account/LayerAnim.h"

#include "platform/ui/Animation.h"

namespace strido::Anim {

void shake(ui::Layer& layer) {
    auto kf = ui::KeyframeAnimation::withKeyPath("transform.translation.x");
    // Each value is an x offset from the layer's resting place, so every pass ends back at 0.
    for (double v : {-5.0, 0.0, 5.0, 0.0, -5.0, 0.0, 5.0, 0.0}) kf->values.emplace_back(v);
    kf->duration = 0.3;
    kf->repeatCount = 2;
    kf->removedOnCompletion = true;
    layer.addAnimation(kf, kShakeKey);
}

}  // namespace strido::Anim
