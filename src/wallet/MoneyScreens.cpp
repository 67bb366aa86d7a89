/*
 * Adds the money screens to core's screen registry, each under its class name with a factory that
 * makes a new instance on every call. It also draws the bill menu's two vector pictures straight
 * into the image registry, so no image files are needed. `registerMoneyScreens` and
 * `registerMoneyImages` are independent. The pictures are added under a process-wide
 * `std::call_once`, so repeated calls add them only once.
 */
#include "wallet/MoneyScreens.h"

#include <mutex>

#include "core/widgets/AppShell.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/ImageRegistry.h"
#include "wallet/VNBankCardBindingViewController.h"
#include "wallet/VNBillViewController.h"
#include "wallet/VNIdentificationIDViewController.h"
#include "wallet/VNRechargeViewController.h"
#include "wallet/VNUnbandingBankCardViewController.h"
#include "wallet/VNWithdrawViewController.h"

namespace strido {

// The key string is the name by which a screen is opened, so a key must stay equal to that name or
// the lookup finds no factory.
void registerMoneyScreens() {
    registerScreen("VNBillViewController", [] { return std::make_shared<VNBillViewController>(); });
    registerScreen("VNRechargeViewController", [] { return std::make_shared<VNRechargeViewController>(); });
    registerScreen("VNWithdrawViewController", [] { return std::make_shared<VNWithdrawViewController>(); });
    registerScreen("VNIdentificationIDViewController",
                   [] { return std::make_shared<VNIdentificationIDViewController>(); });
    registerScreen("VNBankCardBindingViewController",
                   [] { return std::make_shared<VNBankCardBindingViewController>(); });
    registerScreen("VNUnbandingBankCardViewController",
                   [] { return std::make_shared<VNUnbandingBankCardViewController>(); });
}

namespace {

using gfx::Color;
using gfx::GraphicsContext;
using gfx::Rect;

// This is the same 153/204/0 as the ready confirm button in `setConfirmReady`, so the picture
// matches the forms' green.
constexpr Color kGreen = Color::rgb(153, 204, 0);
constexpr Color kOrange = Color::rgb(204, 106, 0);

// "all": a list of three lines with bullets.
void drawAll(GraphicsContext& g) {
    g.setFillColor(kGreen);
    for (int i = 0; i < 3; ++i) {
        // The rows sit at y 3, 9 and 15 in the 20-pt canvas. Each 2-high bar starts 0.5 below its
        // 3-high bullet, so both are centred at y+1.5. The bar runs from x 7 to 18.
        const double y = 3 + i * 6;
        g.fillEllipseInRect(Rect::make(2, y, 3, 3));
        g.fillRect(Rect::make(7, y + 0.5, 11, 2));
    }
}

// "out": an arrow leaving a tray, up and to the right.
void drawOut(GraphicsContext& g) {
    g.setStrokeColor(kOrange);
    g.setLineWidth(2);
    g.setLineCap(gfx::LineCap::Round);
    g.setLineJoin(gfx::LineJoin::Round);
    // There are two separate stroked paths. The first is the open-topped tray, from (3,9) down to
    // y 17, across to x 17 and back up. The second is the shaft at x 10 from y 13 to the tip at y
    // 2, plus the head from (6,6) through the tip to (14,6).
    g.beginPath();
    g.moveTo(3, 9);
    g.addLineTo(3, 17);
    g.addLineTo(17, 17);
    g.addLineTo(17, 9);
    g.strokePath();
    g.beginPath();
    g.moveTo(10, 13);
    g.addLineTo(10, 2);
    g.moveTo(6, 6);
    g.addLineTo(10, 2);
    g.addLineTo(14, 6);
    g.strokePath();
}

}  // namespace

void registerMoneyImages() {
    // The function-local flag makes any later or concurrent call skip the block, so a name is
    // never added twice.
    static std::once_flag once;
    std::call_once(once, [] {
        gfx::ImageRegistry::addDrawn("all", {20, 20}, drawAll);
        gfx::ImageRegistry::addDrawn("out", {20, 20}, drawOut);
    });
}

}  // namespace strido
