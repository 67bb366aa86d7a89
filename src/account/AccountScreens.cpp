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

// The fingerprint of the fingerprint lock: ridges as nested ovals around a
// small core, each open near the bottom where the gap drifts from ridge to
// ridge, in the lock's green.
void drawFingerprint(gfx::GraphicsContext& g) {
    const double cx = 54, cy = 58;
    g.setStrokeColor(gfx::Color::rgb(153, 204, 0));
    g.setLineCap(gfx::LineCap::Round);
    g.setLineJoin(gfx::LineJoin::Round);
    g.setLineWidth(3);
    for (int i = 0; i < 6; ++i) {
        const double rx = 6 + i * 7.2, ry = 8 + i * 9;
        const double gapAt = M_PI / 2 + (i % 3 - 1) * 0.45;  // the bottom, drifting
        const double gap = 0.7 - 0.06 * i;
        g.beginPath();
        const double from = gapAt + gap / 2, to = gapAt + 2 * M_PI - gap / 2;
        for (double t = from; t <= to + 1e-9; t += 0.04) {
            const double x = cx + rx * std::cos(t), y = cy + ry * std::sin(t);
            if (t == from) g.moveTo(x, y);
            else g.addLineTo(x, y);
        }
        g.strokePath();
    }
    // The core: a short upright stroke.
    g.beginPath();
    g.moveTo(cx, cy - 3);
    g.addLineTo(cx, cy + 5);
    g.strokePath();
}

// The gesture lock's backdrop: a dark blue-grey fall with two faint rings.
// Drawn at the screen's full scale, so that the lock, redrawn on every move
// of the finger, copies it without scaling.
void drawGestureBackground(gfx::GraphicsContext& g) {
    const double w = 375, h = 667;
    g.drawLinearGradient({gfx::Color::rgb(25, 30, 37), gfx::Color::rgb(14, 17, 21)}, {}, {0, 0}, {0, h});
    g.setStrokeColor(gfx::Color::white(1, 0.04));
    g.setLineWidth(2);
    for (int i = 1; i <= 2; ++i)
        g.strokeEllipseInRect(gfx::Rect::make(w / 2 - i * w * 0.3, h * 0.3 - i * w * 0.3, i * w * 0.6, i * w * 0.6));
}

}  // namespace

void registerAccountImages() {
    static std::once_flag once;
    std::call_once(once, [] {
        gfx::ImageRegistry::addDrawn("zhiwen", {108, 110}, drawFingerprint);
        gfx::ImageRegistry::addDrawn("gesture_background", {375, 667}, drawGestureBackground);
    });
}

}  // namespace strido
