#include "account/AccountScreens.h"

#include <cmath>
#include <mutex>

#include "account/VNChangePhoneNumberViewController.h"
#include "account/VNForgetPWDViewController.h"
#include "account/VNGesturePasswordViewController.h"
#include "account/VNLoginViewController.h"
#include "account/VNModificationLoginCodeViewController.h"
#include "account/VNRejisterViewController.h"
#include "core/widgets/AppShell.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/ImageRegistry.h"

namespace strido {

void registerAccountScreens() {
    registerScreen("VNLoginViewController", [] { return std::make_shared<VNLoginViewController>(); });
    registerScreen("VNRejisterViewController", [] { return std::make_shared<VNRejisterViewController>(); });
    registerScreen("VNForgetPWDViewController", [] { return std::make_shared<VNForgetPWDViewController>(); });
    registerScreen("VNChangePhoneNumberViewController",
                   [] { return std::make_shared<VNChangePhoneNumberViewController>(); });
    registerScreen("VNModificationLoginCodeViewController",
                   [] { return std::make_shared<VNModificationLoginCodeViewController>(); });
    registerScreen("VNGesturePasswordViewController",
                   [] { return std::make_shared<VNGesturePasswordViewController>(); });
}

namespace {

// The fingerprint of the fingerprint lock: ridges as nested arches around a
// whorl, open at the bottom, in the lock's green.
void drawFingerprint(gfx::GraphicsContext& g) {
    const double w = 108, h = 110;
    const gfx::Color green = gfx::Color::rgb(153, 204, 0);
    g.setStrokeColor(green);
    g.setLineCap(gfx::LineCap::Round);
    g.setLineWidth(3.2);
    const double cx = w / 2, cy = h * 0.52;
    for (int i = 0; i < 8; ++i) {
        const double r = 6 + i * 6.4;
        // Each ridge leaves a gap that drifts round, so they read as ridges, not rings.
        const double gapAt = M_PI / 2 + (i % 3 - 1) * 0.35;
        const double gap = 0.55 + 0.05 * i;
        g.beginPath();
        g.addArc(cx, cy, r, gapAt + gap / 2, gapAt + 2 * M_PI - gap / 2, false);
        g.strokePath();
    }
    // The lowest ridges run out to the sides.
    g.setLineWidth(2.6);
    for (int i = 0; i < 2; ++i) {
        g.beginPath();
        g.moveTo(6 + i * 9, h - 4 - i * 5);
        g.addQuadCurveTo(cx, h - 24 - i * 8, w - 6 - i * 9, h - 4 - i * 5);
        g.strokePath();
    }
}

}  // namespace

void registerAccountImages() {
    static std::once_flag once;
    std::call_once(once, [] { gfx::ImageRegistry::addDrawn("zhiwen", {108, 110}, drawFingerprint); });
}

}  // namespace strido
