/*
 * Registers the user centre's screens by class name, each with a factory that builds a fresh
 * instance. It also draws two pictures into the image registry through drawing callbacks, and
 * points the shell's invitation-sum hook at the invite service. The picture registration runs once
 * per process through call_once. The screen registration has no such guard, so each call registers
 * all of them again.
 */
#include "usercentre/UserCentre.h"

#include <mutex>

#include "core/widgets/AppImages.h"
#include "core/widgets/AppShell.h"
#include "platform/gfx/AttributedString.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/ImageRegistry.h"
#include "usercentre/VNAboutUsViewController.h"
#include "usercentre/VNFeedBackViewController.h"
#include "usercentre/VNHelpViewController.h"
#include "usercentre/VNInviteFriendController.h"
#include "usercentre/VNInviteFriendService.h"
#include "usercentre/VNInviteRuleViewControllers.h"
#include "usercentre/VNMyInformationViewController.h"
#include "usercentre/VNMyStridoViewController.h"
#include "usercentre/VNModificationNickNameViewController.h"
#include "usercentre/VNinfoCenterViewController.h"
#include "usercentre/VNinviteViewController.h"

namespace strido {

namespace {

// Binds a class name to a factory that builds a new Screen on every call.
template <class Screen>
void add(const char* className) {
    registerScreen(className, [] { return std::make_shared<Screen>(); });
}

using gfx::Color;
using gfx::GraphicsContext;
using gfx::Rect;

void drawText(GraphicsContext& g, const std::string& text, const gfx::Font& font, Color color, const Rect& r) {
    gfx::AttributedString s(text, font, color);
    // The text is centred and clipped, not wrapped, and drawn vertically centred in the rectangle.
    s.setParagraphStyle({0, gfx::TextAlignment::Center, gfx::LineBreakMode::Clip});
    g.drawText(s, r, gfx::VerticalAlignment::Center);
}

// The about page's head picture: a green band with the name and a pair of steps.
void drawAboutPicture(GraphicsContext& g) {
    // Matches the 343 by 148 size the picture is registered with.
    const double w = 343, h = 148;
    g.beginPath();
    g.addRoundedRect(Rect::make(0, 0, w, h), 10);
    // Clips to the rounded rectangle, so the gradient and the footprints stay inside the 10-point
    // corners.
    g.clip();
    g.drawLinearGradient({Color::rgb(64, 88, 24), Color::rgb(24, 32, 12)}, {}, {0, 0}, {w, h});
    g.setFillColor(Color::rgb(153, 204, 0, 0.85));
    for (int i = 0; i < 4; ++i) {
        // Four prints 26 points apart, with heights alternating between two values: i=0 gives
        // (36,82), i=1 gives (62,52), i=2 gives (88,82) and i=3 gives (114,52). Each print is a 14
        // by 22 sole with an 8 by 8 dot placed 24 points below it.
        const double x = 36 + i * 26, y = (i % 2 ? 52 : 82);
        g.fillEllipseInRect(Rect::make(x, y, 14, 22));
        g.fillEllipseInRect(Rect::make(x + 3, y + 24, 8, 8));
    }
    drawText(g, "Strido", gfx::Font::boldSystemFont(40), Color::white(), Rect::make(140, 34, 190, 50));
    drawText(g, "为走路而生", gfx::Font::systemFont(16), Color::rgb(200, 220, 160), Rect::make(140, 86, 190, 26));
}

// The welcome panel's picture: a head outline with a plus.
void drawUploadAvatar(GraphicsContext& g) {
    const double s = 100;
    g.setFillColor(Color::rgb(48, 48, 48));
    g.fillEllipseInRect(Rect::make(0, 0, s, s));
    g.setFillColor(Color::rgb(150, 150, 150));
    g.fillEllipseInRect(Rect::make(34, 20, 32, 32));
    // The body ellipse runs from y 56 to 106, past the 100-point picture, so only its upper part
    // lies inside the picture.
    g.beginPath();
    g.addEllipseInRect(Rect::make(20, 56, 60, 50));
    g.fillPath();
    // A green badge centred at (80,80). The two white bars, 16 by 4 and 4 by 16, cross at that
    // same centre to form the plus.
    g.setFillColor(Color::rgb(153, 204, 0));
    g.fillEllipseInRect(Rect::make(66, 66, 28, 28));
    g.setFillColor(Color::white());
    g.fillRect(Rect::make(78, 72, 4, 16));
    g.fillRect(Rect::make(72, 78, 16, 4));
}

}  // namespace

void registerUserCentreImages() {
    static std::once_flag once;
    // Repeated calls register the pictures only once.
    std::call_once(once, [] {
        gfx::ImageRegistry::addDrawn("pic", {343, 148}, drawAboutPicture);
        gfx::ImageRegistry::addDrawn("Upload-Avatar-", {100, 100}, drawUploadAvatar);
    });
}

void registerUserCentreScreens() {
    add<VNHelpViewController>("VNHelpViewController");
    add<VNHelpDetailViewController>("VNHelpDetailViewController");
    add<VNAboutUsViewController>("VNAboutUsViewController");
    add<VNSecurityViewController>("VNSecurityViewController");
    add<VNFeedBackViewController>("VNFeedBackViewController");
    add<VNMyInformationViewController>("VNMyInformationViewController");
    add<VNModificationNickNameViewController>("VNModificationNickNameViewController");
    add<VNMyStridoViewController>("VNMyStridoViewController");
    add<VNinviteViewController>("VNinviteViewController");
    add<VNInviteFriendController>("VNInviteFriendController");
    add<VNInviteRuleAViewController>("VNInviteRuleAViewController");
    add<VNInviteRuleBViewController>("VNInviteRuleBViewController");
    add<VNinfoCenterViewController>("VNinfoCenterViewController");
    add<VNInformationViewController>("VNInformationViewController");
    // The hook passes the caller's block straight on to the invite service's query.
    shellHooks().queryForInviteSum = [](std::function<void(const VNResponse&)> block) {
        VNInviteFriendService::queryForInviteSumInformationBlock(std::move(block));
    };
}

}  // namespace strido
