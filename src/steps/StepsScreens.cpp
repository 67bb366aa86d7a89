#include "steps/StepsScreens.h"

#include <cmath>
#include <memory>

#include "core/widgets/AppShell.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageRegistry.h"
#include "platform/kits/Bundle.h"
#include "steps/HistoryTexts.h"
#include "steps/VNHistoryViewController.h"
#include "steps/VNRankingViewController.h"
#include "steps/VNShareViewController.h"

namespace strido {

void registerStepsScreens() {
    registerScreen("VNHistoryViewController", [] { return std::make_shared<VNHistoryViewController>(); });
    registerScreen("VNRankingViewController", [] { return std::make_shared<VNRankingViewController>(); });
    registerScreen("VNShareViewController", [] { return std::make_shared<VNShareViewController>(); });
}

namespace {

using gfx::Color;
using gfx::GraphicsContext;
using gfx::Rect;

constexpr double kPi = 3.14159265358979323846;
const Color kGreen = Color::rgb(153, 204, 0);

// A thin ring with a cross: closes the landscape panel.
void drawClose(GraphicsContext& c) {
    c.setStrokeColor(Color::rgb(150, 150, 150));
    c.setLineWidth(1.5);
    c.strokeEllipseInRect(Rect::make(1, 1, 20, 20));
    c.setLineCap(gfx::LineCap::Round);
    c.beginPath();
    c.moveTo(7, 7);
    c.addLineTo(15, 15);
    c.moveTo(15, 7);
    c.addLineTo(7, 15);
    c.strokePath();
}

// A stack of coins: the cumulative income.
void drawCoins(GraphicsContext& c) {
    for (int i = 0; i < 3; ++i) {
        const double y = 9 - i * 3.5;
        c.setFillColor(Color::rgb(214, 170, 40));
        c.fillEllipseInRect(Rect::make(1, y, 14, 6));
        c.setStrokeColor(Color::rgb(120, 92, 10));
        c.setLineWidth(0.8);
        c.strokeEllipseInRect(Rect::make(1, y, 14, 6));
    }
}

// Footprints: the cumulative steps.
void drawFootprints(GraphicsContext& c) {
    c.setFillColor(kGreen);
    c.fillEllipseInRect(Rect::make(1, 1, 5, 8));
    c.fillEllipseInRect(Rect::make(1.6, 9.8, 3.8, 3.6));
    c.fillEllipseInRect(Rect::make(8, 3, 5, 8));
    c.fillEllipseInRect(Rect::make(8.6, 11.8, 3.8, 3.6));
}

// The ranking banner: a dark green field with soft diagonal light.
void drawBanner(GraphicsContext& c) {
    c.drawLinearGradient({Color::rgb(24, 34, 14), Color::rgb(40, 56, 18), Color::rgb(18, 22, 14)}, {0, 0.55, 1},
                         {0, 0}, {375, 135});
    c.setStrokeColor(kGreen.withAlpha(0.06));
    c.setLineWidth(18);
    for (int i = -2; i < 8; ++i) {
        c.beginPath();
        c.moveTo(i * 70.0, 135);
        c.addLineTo(i * 70.0 + 135, 0);
        c.strokePath();
    }
}

// A crown of three points with a band, in the given metal.
void drawCrown(GraphicsContext& c, Color metal, Color shade) {
    c.setFillColor(metal);
    c.beginPath();
    c.moveTo(1, 13);
    c.addLineTo(2, 3);
    c.addLineTo(6.5, 8);
    c.addLineTo(10, 1);
    c.addLineTo(13.5, 8);
    c.addLineTo(18, 3);
    c.addLineTo(19, 13);
    c.closePath();
    c.fillPath();
    c.setFillColor(shade);
    c.fillRect(Rect::make(1, 11.5, 18, 2.5));
    c.setFillColor(Color::white().withAlpha(0.8));
    c.fillEllipseInRect(Rect::make(8.8, 5.5, 2.4, 2.4));
}

// The share card's backdrop: night green fading down, with a faint track.
void drawShareBackground(GraphicsContext& c) {
    c.drawLinearGradient({Color::rgb(30, 40, 22), Color::rgb(14, 16, 12)}, {0, 1}, {0, 0}, {0, 603});
    c.setStrokeColor(kGreen.withAlpha(0.08));
    c.setLineWidth(2);
    c.setLineDash(0, {10, 8});
    c.beginPath();
    c.moveTo(-20, 560);
    c.addCurveTo(120, 420, 260, 620, 400, 380);
    c.strokePath();
}

// A rising arrow in a ring: the rate.
void drawRateIcon(GraphicsContext& c) {
    c.setStrokeColor(kGreen);
    c.setLineWidth(1.5);
    c.strokeEllipseInRect(Rect::make(1, 1, 28, 28));
    c.setLineCap(gfx::LineCap::Round);
    c.setLineJoin(gfx::LineJoin::Round);
    c.beginPath();
    c.moveTo(8, 20);
    c.addLineTo(13, 14);
    c.addLineTo(16, 17);
    c.addLineTo(22, 10);
    c.strokePath();
    c.setFillColor(kGreen);
    c.beginPath();
    c.moveTo(23.5, 8.5);
    c.addLineTo(18, 9.5);
    c.addLineTo(22.5, 14);
    c.closePath();
    c.fillPath();
}

// Footprints in a ring: the steps.
void drawStepsIcon(GraphicsContext& c) {
    c.setStrokeColor(kGreen);
    c.setLineWidth(1.5);
    c.strokeEllipseInRect(Rect::make(1, 1, 28, 28));
    c.saveGState();
    c.translate(8, 7);
    drawFootprints(c);
    c.restoreGState();
}

// The picture that goes with a share: the app's green disc with a walker's stride.
void drawShareIcon(GraphicsContext& c) {
    c.setFillColor(kGreen);
    c.fillEllipseInRect(Rect::make(0, 0, 120, 120));
    c.setStrokeColor(Color::white());
    c.setLineWidth(9);
    c.setLineCap(gfx::LineCap::Round);
    c.beginPath();
    c.addArc(60, 60, 34, kPi * 0.8, kPi * 2.2, false);
    c.strokePath();
    c.setFillColor(Color::white());
    c.fillEllipseInRect(Rect::make(52, 52, 16, 16));
}

}  // namespace

void registerHistoryImages() {
    using gfx::ImageRegistry;
    ImageRegistry::addDrawn(historytexts::kImageClose, {22, 22}, drawClose);
    ImageRegistry::addDrawn(historytexts::kImageHistoryRate, {16, 16}, drawCoins);
    ImageRegistry::addDrawn(historytexts::kImageHistorySteps, {14, 16}, drawFootprints);
    ImageRegistry::addDrawn(historytexts::kImageBanner, {375, 135}, drawBanner);
    ImageRegistry::addDrawn(historytexts::kImageGoldCrown, {20, 14},
                            [](GraphicsContext& c) { drawCrown(c, Color::rgb(243, 189, 0), Color::rgb(190, 130, 0)); });
    ImageRegistry::addDrawn(historytexts::kImageSilverCrown, {20, 14}, [](GraphicsContext& c) {
        drawCrown(c, Color::rgb(205, 210, 215), Color::rgb(140, 145, 150));
    });
    ImageRegistry::addDrawn(historytexts::kImageCopperCrown, {20, 14}, [](GraphicsContext& c) {
        drawCrown(c, Color::rgb(205, 127, 50), Color::rgb(140, 80, 30));
    });
    ImageRegistry::addDrawn(historytexts::kImageShareBackground, {375, 603}, drawShareBackground);
    ImageRegistry::addDrawn(historytexts::kImageRate, {30, 30}, drawRateIcon);
    ImageRegistry::addDrawn(historytexts::kImageSteps, {30, 30}, drawStepsIcon);
    platform::Bundle::mainBundle().addResource(historytexts::kShareIcon, "png", [] {
        gfx::Bitmap bitmap({120, 120}, 1);
        drawShareIcon(bitmap.context());
        return bitmap.pngData();
    });
}

}  // namespace strido
