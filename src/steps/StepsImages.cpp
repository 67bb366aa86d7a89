/*
 * Draws the step screens' icons, guide pages, banner and backgrounds as vector paths. Each drawing
 * function is registered under a name and a point size with the image registry, and generated
 * sounds and a PNG are added to the main bundle as functions that produce their data. Every
 * drawing function works in the coordinates of the size it is registered with. registerStepsImages
 * runs the whole registration once per process through std::call_once, and registerHistoryImages
 * is called only from inside that block.
 */
#include "steps/StepsImages.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/ImageRegistry.h"
#include "platform/gfx/Image.h"
#include "platform/kits/Bundle.h"
#include "steps/HistoryTexts.h"

namespace strido {

namespace {

using gfx::AttributedString;
using gfx::Color;
using gfx::Font;
using gfx::GraphicsContext;
using gfx::Point;
using gfx::Rect;
using gfx::Size;

constexpr double kPi = 3.14159265358979323846;
const Color kGreen = Color::rgb(153, 204, 0);
const Color kDarkGreen = Color::rgb(87, 116, 0);
const Color kOrange = Color::rgb(243, 150, 30);

void centredText(GraphicsContext& c, const std::string& text, const Rect& r, const Font& font, const Color& color) {
    AttributedString s(text, font, color);
    s.setParagraphStyle({2, gfx::TextAlignment::Center, gfx::LineBreakMode::WordWrap});
    // The text is centred both ways in the rectangle and wraps at word boundaries onto further
    // lines when it is wider than the rectangle.
    c.drawText(s, r, gfx::VerticalAlignment::Center);
}

// A circular arrow: the gauge's manual refresh.
void drawRefresh(GraphicsContext& c) {
    c.setFillColor(Color::black().withAlpha(0.35));
    c.fillEllipseInRect(Rect::make(0, 0, 26, 26));
    c.setStrokeColor(kGreen);
    c.setLineWidth(2.2);
    c.setLineCap(gfx::LineCap::Round);
    c.beginPath();
    // The arc covers 1.8π of the circle, leaving a gap at its start angle where the arrowhead
    // goes.
    c.addArc(13, 13, 7.5, -kPi * 0.35, kPi * 1.45, false);
    c.strokePath();
    const double a = -kPi * 0.35;
    // The arrowhead's reference point is the arc's start point, 7.5 from the centre at (13, 13).
    const Point tip{13 + 7.5 * std::cos(a), 13 + 7.5 * std::sin(a)};
    c.setFillColor(kGreen);
    c.beginPath();
    c.moveTo(tip.x + 4.2, tip.y - 0.8);
    c.addLineTo(tip.x - 1.5, tip.y - 4.6);
    c.addLineTo(tip.x - 0.6, tip.y + 3.2);
    c.closePath();
    c.fillPath();
}

// Two shoe soles, the step column's icon.
void drawStep(GraphicsContext& c) {
    c.setFillColor(kGreen);
    // Each sole is a tall oval with a small round heel below it; the second pair sits 6 pt to the
    // right and 3 pt lower.
    c.fillEllipseInRect(Rect::make(1, 1, 5, 8));
    c.fillEllipseInRect(Rect::make(1.6, 9.8, 3.8, 3.6));
    c.fillEllipseInRect(Rect::make(7, 4, 5, 8));
    c.fillEllipseInRect(Rect::make(7.6, 12.8, 3.8, 3.6));
}

// A flame, the energy column's icon.
void drawEnergy(GraphicsContext& c) {
    c.setFillColor(kOrange);
    c.beginPath();
    c.moveTo(6.5, 0.5);
    // The outline runs from the flame's tip down the right side, across the base, up the left side
    // and into an inner notch, then closes back at the tip.
    c.addCurveTo(9, 4, 12.5, 7, 12, 11.5);
    c.addCurveTo(11.6, 15, 9, 16.8, 6.5, 16.8);
    c.addCurveTo(3.5, 16.8, 1, 14.8, 1, 11.5);
    c.addCurveTo(1, 8.5, 3, 7.5, 4, 5);
    c.addCurveTo(5, 7, 5.5, 8, 6.5, 8.5);
    c.addCurveTo(7, 6, 7.5, 3, 6.5, 0.5);
    c.closePath();
    c.fillPath();
    c.setFillColor(Color::rgb(255, 214, 90));
    // A yellow core is drawn over the orange body.
    c.fillEllipseInRect(Rect::make(4.5, 10.5, 4, 5.5));
}

// The face of an open add-menu's round button.
void drawMenuButtonFace(GraphicsContext& c) {
    c.setFillColor(kDarkGreen.withAlpha(0.85));
    c.fillEllipseInRect(Rect::make(0, 0, 47, 47));
    c.setStrokeColor(kGreen);
    c.setLineWidth(1.5);
    // The ring is inset by half the 1.5 line width, so its outer edge meets the 47 × 47 bounds
    // exactly: 0.75 + 45.5 + 0.75 = 47.
    c.strokeEllipseInRect(Rect::make(0.75, 0.75, 45.5, 45.5));
}

// The trial-money tag under its text: a gold pill.
void drawTrialMoneyTag(GraphicsContext& c) {
    c.setFillColor(Color::rgb(245, 184, 0));
    c.beginPath();
    // A corner radius of half the 15 pt height gives the pill fully round ends.
    c.addRoundedRect(Rect::make(0, 0, 99, 15), 7.5);
    c.fillPath();
}

// The pop-up's close button: a white disc with a cross.
void drawClose(GraphicsContext& c) {
    c.setFillColor(Color::white());
    c.fillEllipseInRect(Rect::make(1, 1, 28, 28));
    c.setStrokeColor(Color::rgb(60, 60, 60));
    c.setLineWidth(2.5);
    c.setLineCap(gfx::LineCap::Round);
    c.beginPath();
    // The cross spans 10 to 20 in both directions, centred on the disc's centre at 15.
    c.moveTo(10, 10);
    c.addLineTo(20, 20);
    c.moveTo(20, 10);
    c.addLineTo(10, 20);
    c.strokePath();
}

// A guide page: the part of the home screen being explained, a bubble with
// the explanation, and a "next" button where the guide's invisible button
// lies (all relative to the strip's top left). The page is a picture of that
// part of the screen, opaque on the home screen's own backdrop colour, so the
// live gauge beneath never shows through its sample figures.
struct GuidePage {
    // size is the size the page is registered at; artRect, bubble and button are given in its
    // coordinates.
    Size size;
    // art picks the sample drawing: "income" and "rate" each draw their own, and any other value
    // draws the gold tag.
    std::string headline, body, buttonTitle, art;
    Rect artRect, bubble, button;
};

void drawGuidePage(GraphicsContext& c, const GuidePage& p) {
    c.setFillColor(Color::rgb(30, 36, 24));
    c.fillRect(Rect::make(0, 0, p.size.width, p.size.height));
    const Rect a = p.artRect;
    if (p.art == "income") {
        c.setStrokeColor(kGreen.withAlpha(0.9));
        c.setLineWidth(2);
        c.setLineDash(0, {6, 4});
        c.strokeEllipseInRect(a);
        // An empty dash pattern turns dashing off before the text and the bubble are drawn.
        c.setLineDash(0, {});
        centredText(c, "88.88元", a.insetBy(10, 20), Font::boldSystemFont(34), Color::white());
    } else if (p.art == "rate") {
        // The gauge's centre sits 8 pt below the middle of the art. Each tick runs from r0, 10 pt
        // inside, out to r1 at the edge.
        const double cx = a.midX(), cy = a.midY() + 8, r0 = a.width() / 2 - 10, r1 = a.width() / 2;
        for (int i = 0; i < 23; ++i) {
            // There are 23 ticks spread over 1.4π: i = 0 lies at 0.8π and i = 22 at 2.2π, so the
            // step is 1.4π / 22. The first 12 ticks are green, which shows a partly filled gauge.
            const double angle = kPi * (0.8 + i * 1.4 / 22);
            c.setStrokeColor(i < 12 ? kGreen : Color::rgb(169, 161, 148, 0.6));
            c.setLineWidth(2.5);
            c.beginPath();
            c.moveTo(cx + r0 * std::cos(angle), cy + r0 * std::sin(angle));
            c.addLineTo(cx + r1 * std::cos(angle), cy + r1 * std::sin(angle));
            c.strokePath();
        }
        centredText(c, "8.00%", Rect::make(cx - 40, cy - 14, 80, 28), Font::boldSystemFont(17), kGreen);
    } else {
        c.setFillColor(Color::rgb(245, 184, 0));
        c.beginPath();
        c.addRoundedRect(a, 6);
        c.fillPath();
        centredText(c, "体验金 10000元", a, Font::systemFont(13), Color::black());
    }
    c.setFillColor(Color::white().withAlpha(0.95));
    c.beginPath();
    c.addRoundedRect(p.bubble, 10);
    c.fillPath();
    const Rect b = p.bubble;
    centredText(c, p.headline, Rect::make(b.minX() + 10, b.minY() + 6, b.width() - 20, 22), Font::boldSystemFont(15),
                kDarkGreen);
    centredText(c, p.body, Rect::make(b.minX() + 10, b.minY() + 28, b.width() - 20, b.height() - 32),
                Font::systemFont(12), Color::rgb(60, 60, 60));
    c.setFillColor(kGreen);
    c.beginPath();
    // The pill is inset by 6 and 5 but the title is centred on the whole button rect, and both
    // insets are symmetric, so the two share one centre.
    c.addRoundedRect(p.button.insetBy(6, 5), 6);
    c.fillPath();
    centredText(c, p.buttonTitle, p.button, Font::boldSystemFont(16), Color::white());
}

// A short clink: a decaying pair of tones as 16-bit mono PCM in a WAV file.
std::string clinkWav(double frequency, double seconds) {
    const std::uint32_t rate = 22050;
    // The sample count is truncated: 0.35 s at 22050 Hz gives 7717 samples.
    const std::uint32_t samples = static_cast<std::uint32_t>(rate * seconds);
    std::string pcm;
    pcm.reserve(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // Two partials, the second at 2.76 times the frequency, fade together by e^(−18t). Their
        // peak sum is 0.9 × 30000 = 27000, below the 16-bit limit of 32767, so the cast never
        // wraps.
        const double v = std::exp(-t * 18) * (0.6 * std::sin(2 * kPi * frequency * t) +
                                             0.3 * std::sin(2 * kPi * frequency * 2.76 * t));
        const auto s = static_cast<std::int16_t>(std::lround(v * 30000));
        // Each sample is written low byte first, because WAV data is little-endian.
        pcm.push_back(static_cast<char>(s & 0xff));
        pcm.push_back(static_cast<char>((s >> 8) & 0xff));
    }
    auto u32 = [](std::uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xff);
        return s;
    };
    auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
    // The RIFF size counts everything after its own field. The 4-byte "WAVE", the 24-byte fmt
    // chunk and the 8-byte data header make up the 36, and the samples are added to that.
    std::string wav = "RIFF" + u32(36 + static_cast<std::uint32_t>(pcm.size())) + "WAVE";
    // The fields are: PCM format 1, one channel, the sample rate, a byte rate of rate × 2, a block
    // align of 2 and 16 bits per sample.
    wav += "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16);
    wav += "data" + u32(static_cast<std::uint32_t>(pcm.size())) + pcm;
    return wav;
}

// ---- the history, ranking and share screens' pictures ----

// A thin ring with a cross: closes the landscape panel.
void drawPanelClose(GraphicsContext& c) {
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
        // The coins rise by 3.5 pt, at y = 9, 5.5 and 2. The bottom coin is drawn first so each
        // higher coin covers the one below, and the lowest coin ends at 15, inside the 16 pt
        // image.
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
    // The soles are the same as drawStep's, except the second pair sits 1 pt further right and 1
    // pt higher.
    c.fillEllipseInRect(Rect::make(8, 3, 5, 8));
    c.fillEllipseInRect(Rect::make(8.6, 11.8, 3.8, 3.6));
}

// The ranking banner: a dark green field with soft diagonal light.
void drawBanner(GraphicsContext& c) {
    // The gradient runs along the diagonal of the 375 × 135 banner.
    c.drawLinearGradient({Color::rgb(24, 34, 14), Color::rgb(40, 56, 18), Color::rgb(18, 22, 14)}, {0, 0.55, 1},
                         {0, 0}, {375, 135});
    c.setStrokeColor(kGreen.withAlpha(0.06));
    c.setLineWidth(18);
    // The stripes are spaced every 70 pt and each rises 135 over the full height, at 45°. Running
    // them from i = −2 (x = −140) to i = 7 (x = 490) lets the slanted bands cover both edges.
    for (int i = -2; i < 8; ++i) {
        c.beginPath();
        c.moveTo(i * 70.0, 135);
        c.addLineTo(i * 70.0 + 135, 0);
        c.strokePath();
    }
}

// A crown of three points with a band, in the given metal.
void drawCrown(GraphicsContext& c, Color metal, Color shade) {
    // metal fills the three-pointed body and shade fills the band along its foot; the three crown
    // images differ only in these two colours.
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
    // The gradient fades from top to bottom over the 603 pt height of the share background image.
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
    // The graphics state is saved and restored so that the translation placing the footprints at
    // (8, 7) inside the ring ends with them.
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
    // The white arc spans 1.4π, leaving a 0.6π gap in the ring around the centre dot.
    c.addArc(60, 60, 34, kPi * 0.8, kPi * 2.2, false);
    c.strokePath();
    c.setFillColor(Color::white());
    c.fillEllipseInRect(Rect::make(52, 52, 16, 16));
}

// The history, ranking and share screens' own.
void registerHistoryImages() {
    using gfx::ImageRegistry;
    // Each size given here is the box that its drawing function draws within.
    ImageRegistry::addDrawn(historytexts::kImageClose, {22, 22}, drawPanelClose);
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
    // The share picture is supplied as PNG bytes from a 120 × 120 bitmap at scale 1, which is the
    // size drawShareIcon draws in.
    platform::Bundle::mainBundle().addResource(historytexts::kShareIcon, "png", [] {
        gfx::Bitmap bitmap({120, 120}, 1);
        drawShareIcon(bitmap.context());
        return bitmap.pngData();
    });
}

}  // namespace

void registerStepsImages() {
    // Concurrent first calls wait while one of them does the registering; every later call returns
    // at once.
    static std::once_flag once;
    std::call_once(once, [] {
        using gfx::ImageRegistry;
        ImageRegistry::addDrawn("refresh", {26, 26}, drawRefresh);
        ImageRegistry::addDrawn("step", {13, 17}, drawStep);
        ImageRegistry::addDrawn("energy", {13, 17}, drawEnergy);
        ImageRegistry::addDrawn("btn", {47, 47}, drawMenuButtonFace);
        ImageRegistry::addDrawn("关闭", {30, 30}, drawClose);
        ImageRegistry::addDrawn("tyj", {99, 15}, drawTrialMoneyTag);
        // The guide pages, each with its "next" button where the guide's own button lies.
        static const GuidePage pages[] = {
            {{375, 330}, "今日收益", "中间的数字是您今天走路赚到的收益", "下一步", "income",
             Rect::make(92, 10, 190, 110), Rect::make(20, 130, 335, 66), Rect::make(140, 210, 120, 40)},
            {{370, 200}, "预期年化收益率", "走得越多，指针越高，收益率越高", "知道了", "rate",
             Rect::make(255, 95, 90, 90), Rect::make(20, 10, 330, 66), Rect::make(115, 125, 120, 50)},
            {{375, 200}, "体验金", "注册即送体验金，一周内的收益都归您", "知道了", "trial",
             Rect::make(60, 40, 120, 30), Rect::make(200, 30, 160, 90), Rect::make(60, 103, 120, 50)},
        };
        // pages is static because each drawing lambda keeps only the index i and reads pages[i]
        // whenever it runs, which is after this block has returned. names and pages are indexed in
        // step.
        const char* names[] = {"step1_image", "step2_image", "step3_image"};
        for (int i = 0; i < 3; ++i)
            ImageRegistry::addDrawn(names[i], pages[i].size, [i](GraphicsContext& c) { drawGuidePage(c, pages[i]); });
        auto& bundle = platform::Bundle::mainBundle();
        // Each sound resource is a function that builds its WAV from clinkWav: 1568 for 0.35 s
        // here, and 2093 for 0.2 s below.
        bundle.addResource("GoldCoinDrop", "wav", [] { return clinkWav(1568, 0.35); });
        bundle.addResource("5681", "wav", [] { return clinkWav(2093, 0.2); });
        // The call sits inside the once block, so the history screens' pictures are also
        // registered only once.
        registerHistoryImages();
    });
}

}  // namespace strido
