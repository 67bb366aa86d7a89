/*
 * Draws every named app picture in code instead of loading image files. A fixed table maps each
 * name to a size, a drawing kind, a colour and a glyph, and numbered families of names (a prefix
 * followed by digits) are matched on demand. registerAppImages gives ImageRegistry one lazily
 * drawn source per table entry, plus a resolver for family names. Each source draws through paint
 * at the scale the registry asks for. paint is the single switch on Kind that turns size, colour
 * and glyph into graphics calls.
 */
#include "core/widgets/AppImages.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/ImageRegistry.h"

namespace strido {
namespace {

using gfx::AttributedString;
using gfx::Color;
using gfx::Font;
using gfx::GraphicsContext;
using gfx::Image;
using gfx::ImageRegistry;
using gfx::ImageSource;
using gfx::LineBreakMode;
using gfx::LineCap;
using gfx::LineJoin;
using gfx::Rect;
using gfx::Size;
using gfx::TextAlignment;
using gfx::VerticalAlignment;

// Each kind selects one branch of paint, and what the glyph text means depends on the kind, as
// noted for each value.
enum class Kind {
    Backdrop,     // vertical gradient from colour to a darker shade, with soft rings
    Badge,        // filled circle with a glyph
    Tile,         // rounded square with a glyph
    Label,        // rounded pill with a text
    Coin,         // gold coin
    Bag,          // money bag with a glyph
    Chevron,      // arrow head; glyph "r", "l", "u", "d"
    Pointer,      // long arrow pointing up-right (the gauge's marker)
    Tick,         // check mark
    Checkbox,     // square outline
    Eye,          // open eye; glyph "x" crosses it out
    Dot,          // small filled circle
    Ring,         // circle outline
    Fingerprint,  // concentric arcs
    Underline,    // clear with a line at the bottom
    Frame,        // rounded rect outline
    Cross,        // close button
    Person,       // head and shoulders in a circle
    Crown,        // crown shape
    Picture,      // framed landscape picture with a caption glyph
    Intro,        // backdrop with a large emblem and a caption: "emblem|caption"
};

// One named picture: w and h are its size as given to Image::draw and the registry, color is
// 0xRRGGBB read through Color::hex, and glyph is "" when the kind draws no text.
struct Entry {
    const char* name;
    double w, h;
    Kind kind;
    uint32_t color;
    const char* glyph;
};

// Shared colours in 0xRRGGBB; the Label branch compares against kGreen and kGold by value to
// choose dark text.
constexpr uint32_t kGreen = 0x99cc00, kDark = 0x222222, kGold = 0xf5b800, kRed = 0xe64340, kBlue = 0x0091cd,
                   kGrey = 0xa9a194, kWhite = 0xffffff;

// Each source registered from this table keeps a reference to its entry, which stays valid because
// the array has static storage.
const Entry kEntries[] = {
    // Screen backgrounds.
    {"public_bg", 375, 667, Kind::Backdrop, 0x2a2a2a, ""},
    {"home_background", 375, 667, Kind::Backdrop, 0x1e2418, ""},
    {"menu_background", 322, 667, Kind::Backdrop, 0x1a1a1a, ""},
    {"gesture_background", 375, 667, Kind::Backdrop, 0x14181e, ""},
    {"shareBackground", 375, 667, Kind::Backdrop, 0x203018, ""},
    {"background", 375, 667, Kind::Backdrop, 0x262626, ""},
    {"cdbg", 375, 200, Kind::Backdrop, 0x2c3522, ""},
    {"beitu", 375, 135, Kind::Backdrop, 0x33402a, ""},
    {"pushInfoVBG", 295, 420, Kind::Backdrop, 0x303030, ""},
    {"realName_alert", 20, 20, Kind::Badge, kGreen, "实"},
    {"LaunchImage-700", 320, 480, Kind::Backdrop, 0x1e2418, ""},
    {"LaunchImage-700-568h", 320, 568, Kind::Backdrop, 0x1e2418, ""},
    {"LaunchImage-800-667h", 375, 667, Kind::Backdrop, 0x1e2418, ""},
    {"LaunchImage-800-Portrait-736h", 414, 736, Kind::Backdrop, 0x1e2418, ""},
    {"placeHolderImage", 320, 480, Kind::Backdrop, 0x1e2418, ""},
    {"placeHolderImage640-960", 320, 480, Kind::Backdrop, 0x1e2418, ""},
    {"placeHolderImage640-1136", 320, 568, Kind::Backdrop, 0x1e2418, ""},
    {"page1", 375, 667, Kind::Intro, 0x1b2a33, "步|每一步都算数"},
    {"page2", 375, 667, Kind::Intro, 0x2a331b, "¥|走路也有收益"},
    {"page3", 375, 667, Kind::Intro, 0x331b2a, "赚|邀请好友一起走"},
    // Introduction and guide pictures.
    {"page3logo", 160, 48, Kind::Label, kGreen, "STRIDO"},
    {"step1_image", 300, 200, Kind::Picture, 0x3a4a2a, "1"},
    {"step2_image", 300, 200, Kind::Picture, 0x2a3a4a, "2"},
    {"step3_image", 300, 200, Kind::Picture, 0x4a2a3a, "3"},
    // Home screen.
    {"hepl", 60, 24, Kind::Label, kDark, "帮助"},
    {"safe", 60, 24, Kind::Label, kDark, "安全"},
    {"today", 54, 22, Kind::Label, kGreen, "今日"},
    {"arrow", 36, 20, Kind::Pointer, kGreen, ""},
    {"home_me", 26, 26, Kind::Person, kWhite, ""},
    {"huodong", 26, 26, Kind::Badge, kRed, "活"},
    {"news", 26, 26, Kind::Badge, kBlue, "信"},
    {"hongdian", 8, 8, Kind::Dot, kRed, ""},
    {"tyj", 99, 15, Kind::Label, kGold, "体验金"},
    {"history_steps", 24, 24, Kind::Badge, kGreen, "步"},
    {"history_rate", 24, 24, Kind::Badge, kBlue, "率"},
    {"share", 26, 26, Kind::Badge, kGreen, "享"},
    {"leftShare", 24, 24, Kind::Badge, kGreen, "享"},
    {"ShareICO", 60, 60, Kind::Tile, kGreen, "S"},
    {"gengxing", 24, 24, Kind::Badge, kBlue, "新"},
    // Side menu.
    {"menu_jia", 16, 16, Kind::Badge, kGreen, "+"},
    {"menu_jian", 16, 16, Kind::Badge, kRed, "−"},
    {"menu_huodong", 22, 22, Kind::Badge, kRed, "活"},
    {"menu_yaoqing", 22, 22, Kind::Badge, kGold, "邀"},
    {"menu_me", 22, 22, Kind::Person, kWhite, ""},
    {"yaoqing", 24, 24, Kind::Badge, kGold, "邀"},
    {"invite_close", 30, 30, Kind::Cross, kWhite, ""},
    {"invite_ruleBtn", 88, 30, Kind::Label, kGold, "邀请规则"},
    {"address_book", 24, 24, Kind::Badge, kBlue, "讯"},
    // Coins and bags.
    {"jinbi", 30, 30, Kind::Coin, kGold, ""},
    {"daizi", 90, 90, Kind::Bag, 0xc8a060, "¥"},
    {"icon_hongbao_bags", 120, 120, Kind::Bag, kRed, "¥"},
    {"icon_jiangli_bags", 120, 120, Kind::Bag, kGold, "奖"},
    // Forms.
    {"line", 335, 67, Kind::Underline, 0x666666, ""},
    {"kuang", 120, 44, Kind::Frame, 0x666666, ""},
    {"checkbox", 16, 16, Kind::Checkbox, kGreen, ""},
    {"bill_tick", 22, 15, Kind::Tick, kGreen, ""},
    {"openeye", 20, 14, Kind::Eye, kGrey, ""},
    {"closeeye", 20, 14, Kind::Eye, kGrey, "x"},
    {"phone", 20, 20, Kind::Badge, kGrey, "手"},
    {"password", 20, 20, Kind::Badge, kGrey, "密"},
    {"validation", 20, 20, Kind::Badge, kGrey, "验"},
    {"clear", 18, 18, Kind::Cross, kGrey, ""},
    {"zhiwen", 64, 64, Kind::Fingerprint, kGreen, ""},
    {"cycle", 8, 8, Kind::Dot, kGreen, ""},
    {"readedCycle", 8, 8, Kind::Dot, kGrey, ""},
    // Arrows.
    {"bill_arrow", 12, 7, Kind::Chevron, kGrey, "d"},
    {"bill_arrow_up", 12, 7, Kind::Chevron, kGrey, "u"},
    {"downArrorw", 12, 7, Kind::Chevron, kGrey, "d"},
    {"liftArrow", 10, 16, Kind::Chevron, kWhite, "l"},
    {"back", 12, 20, Kind::Chevron, kWhite, "l"},
    {"left", 12, 20, Kind::Chevron, kWhite, "l"},
    {"into", 8, 13, Kind::Chevron, kGrey, "r"},
    // Bills and account.
    {"bill_reward", 24, 24, Kind::Badge, kGold, "奖"},
    {"bill_earnings", 24, 24, Kind::Badge, kGreen, "收"},
    {"bill_reward_total", 24, 24, Kind::Badge, kRed, "总"},
    {"recharge", 24, 24, Kind::Badge, kGreen, "充"},
    {"money", 24, 24, Kind::Badge, kGold, "¥"},
    // User centre.
    {"defaultHeadImage", 75, 75, Kind::Person, kGrey, ""},
    {"headImageLeader", 75, 75, Kind::Person, kGreen, ""},
    {"headFlag", 20, 20, Kind::Badge, kGreen, "V"},
    {"help", 24, 24, Kind::Badge, kBlue, "?"},
    {"us", 24, 24, Kind::Badge, kGreen, "i"},
    {"recommend", 24, 24, Kind::Badge, kGold, "荐"},
    {"choose", 10, 16, Kind::Chevron, kGreen, "r"},
    {"update", 28, 14, Kind::Label, kRed, "NEW"},
    {"badge", 8, 8, Kind::Dot, kRed, ""},
    {"404", 120, 90, Kind::Picture, 0x3a3a3a, "!"},
    // Invited friends.
    {"realName", 20, 20, Kind::Badge, 0x666666, "实"},
    {"realNameOver", 20, 20, Kind::Badge, kGreen, "实"},
    {"run", 20, 20, Kind::Badge, 0x666666, "走"},
    {"runOver", 20, 20, Kind::Badge, kGreen, "走"},
    {"Golden-Delicious", 24, 24, Kind::Crown, kGold, ""},
    {"Silver-crown", 24, 24, Kind::Crown, 0xc0c0c0, ""},
    {"Copper-Crown", 24, 24, Kind::Crown, 0xb87333, ""},
};

// Numbered families: a prefix followed by digits.
struct Family {
    // Matched against the start of a name; the rest of the name must be the number.
    const char* prefix;
    double w, h;
    Kind kind;
};
// Prefixes are tried in this order and the first match wins.
const Family kFamilies[] = {
    {"bank_icon_", 30, 30, Kind::Tile},
    {"icon_coin_", 30, 30, Kind::Coin},
    {"img", 150, 90, Kind::Picture},
    {"index", 30, 30, Kind::Badge},
};

// The family a numbered name belongs to, and its number.
const Family* findFamily(const std::string& name, long* number) {
    // A name matches when it starts with the prefix and is followed by one to six characters, all
    // digits: "icon_coin_07" gives 7, while "img" alone, "imgA1" and "img1234567" match nothing.
    for (const auto& f : kFamilies) {
        size_t n = std::strlen(f.prefix);
        if (name.size() <= n || name.compare(0, n, f.prefix) != 0 || name.size() - n > 6) continue;
        bool digits = true;
        for (size_t i = n; i < name.size(); ++i) digits = digits && std::isdigit(static_cast<unsigned char>(name[i]));
        if (!digits) continue;
        *number = std::stol(name.substr(n));
        return &f;
    }
    return nullptr;
}

// Scales each channel by f and caps it at 1, fully opaque: f below 1 darkens and above 1 lightens,
// so a channel of 0.5 times 1.6 gives 0.8, while 0.8 gives 1.
Color shade(uint32_t rgb, double f) {
    Color c = Color::hex(rgb);
    return {std::min(1.0, c.r * f), std::min(1.0, c.g * f), std::min(1.0, c.b * f), 1};
}

// The glyph is centred both ways in r and clipped rather than wrapped; an empty glyph draws
// nothing.
void glyphIn(GraphicsContext& g, const Rect& r, const std::string& glyph, const Color& color, double size) {
    if (glyph.empty()) return;
    AttributedString s(glyph, Font::boldSystemFont(size), color);
    s.setParagraphStyle({0, TextAlignment::Center, LineBreakMode::Clip});
    g.drawText(s, r, VerticalAlignment::Center);
}

void paint(GraphicsContext& g, Kind kind, double w, double h, uint32_t rgb, const std::string& glyph) {
    // m is the shorter side, so round shapes, glyph sizes and stroke widths follow the smaller
    // dimension.
    Rect r = Rect::make(0, 0, w, h);
    Color c = Color::hex(rgb);
    double m = std::min(w, h);
    switch (kind) {
        case Kind::Backdrop: {
            // The gradient runs from a lighter shade (1.25) at the top to a darker one (0.7) at
            // the bottom. The three faint rings share the centre (w/2, 0.3h) and have diameters
            // 0.6w, 1.2w and 1.8w, which is 225, 450 and 675 for w = 375.
            g.drawLinearGradient({shade(rgb, 1.25), shade(rgb, 0.7)}, {}, {0, 0}, {0, h});
            g.setStrokeColor(Color::white(1, 0.05));
            g.setLineWidth(2);
            for (int i = 1; i <= 3; ++i) g.strokeEllipseInRect(Rect::make(w * 0.5 - i * w * 0.3, h * 0.3 - i * w * 0.3, i * w * 0.6, i * w * 0.6));
            break;
        }
        case Kind::Intro: {
            // The backdrop comes first, then the emblem and caption on top. The glyph is split at
            // its first '|': without one, the whole glyph is the emblem and no caption is drawn.
            paint(g, Kind::Backdrop, w, h, rgb, "");
            size_t bar = glyph.find('|');
            std::string emblem = glyph.substr(0, bar), caption = bar == std::string::npos ? "" : glyph.substr(bar + 1);
            double d = w * 0.42;
            // The disc is 0.42w across with its top at 0.22h, and the caption band is 40 high,
            // starting 40 below the disc. For 375×667 that gives d = 157.5, a disc from y 146.74
            // to 304.24 and a caption from 344.24 to 384.24.
            Rect circle = Rect::make((w - d) / 2, h * 0.22, d, d);
            g.setFillColor(Color::hex(kGreen));
            g.fillEllipseInRect(circle);
            g.setStrokeColor(Color::white(1, 0.25));
            g.setLineWidth(6);
            // A negative inset grows the rect, so the outline ring sits 12 outside the disc.
            g.strokeEllipseInRect(circle.insetBy(-12, -12));
            glyphIn(g, circle, emblem, Color::hex(0x1a1a1a), d * 0.5);
            glyphIn(g, Rect::make(0, circle.maxY() + 40, w, 40), caption, Color::white(), 24);
            break;
        }
        case Kind::Badge:
            g.setFillColor(c);
            g.fillEllipseInRect(r);
            // The glyph is 0.55 of the shorter side, so a 26×26 badge gets text of size 14.3.
            glyphIn(g, r, glyph, Color::white(), m * 0.55);
            break;
        case Kind::Tile:
            g.setFillColor(c);
            g.beginPath();
            g.addRoundedRect(r, m * 0.2);
            g.fillPath();
            glyphIn(g, r, glyph, Color::white(), m * 0.5);
            break;
        case Kind::Label: {
            g.setFillColor(c);
            g.beginPath();
            // A corner radius of half the height makes round pill ends.
            g.addRoundedRect(r, h / 2);
            g.fillPath();
            // Only the exact colours kGreen and kGold get dark text; every other fill gets white.
            bool light = rgb == kGreen || rgb == kGold;
            glyphIn(g, r, glyph, light ? Color::hex(0x1a1a1a) : Color::white(), h * 0.55);
            break;
        }
        case Kind::Coin:
            g.setFillColor(c);
            g.fillEllipseInRect(r);
            // The inner ring is inset 0.12m and stroked 0.08m in a darker shade. The "¥" drawn
            // here ignores the glyph argument, so family coins, which pass their number, show the
            // same symbol.
            g.setStrokeColor(shade(rgb, 0.75));
            g.setLineWidth(m * 0.08);
            g.strokeEllipseInRect(r.insetBy(m * 0.12, m * 0.12));
            glyphIn(g, r, "¥", shade(rgb, 0.6), m * 0.5);
            break;
        case Kind::Bag: {
            g.setFillColor(c);
            g.beginPath();
            // The body outline starts at the neck (0.35w to 0.65w at 0.22h), swells out in two
            // mirrored curves and ends at a flat bottom at 0.97h; closePath joins it back across
            // the neck.
            g.moveTo(w * 0.35, h * 0.22);
            g.addCurveTo(w * 0.05, h * 0.45, w * 0.0, h * 0.95, w * 0.3, h * 0.97);
            g.addLineTo(w * 0.7, h * 0.97);
            g.addCurveTo(w * 1.0, h * 0.95, w * 0.95, h * 0.45, w * 0.65, h * 0.22);
            g.closePath();
            g.fillPath();
            g.setFillColor(shade(rgb, 0.75));
            // The darker tie spans 0.05h to 0.25h, so it overlaps the neck line.
            g.fillEllipseInRect(Rect::make(w * 0.3, h * 0.05, w * 0.4, h * 0.2));
            glyphIn(g, Rect::make(0, h * 0.35, w, h * 0.6), glyph, Color::white(), m * 0.35);
            break;
        }
        case Kind::Chevron: {
            g.setStrokeColor(c);
            // The stroke is at least 1.5 wide and the points are inset at least 1. For "into" at
            // 8×13, m = 8 gives width 1.5 (8 × 0.18 = 1.44 is raised) and an inset of 1.2.
            g.setLineWidth(std::max(1.5, m * 0.18));
            g.setLineCap(LineCap::Round);
            g.setLineJoin(LineJoin::Round);
            double in = std::max(1.0, m * 0.15);
            g.beginPath();
            // The letter sets where the tip points: "d" puts it at the bottom centre, "u" at the
            // top, "l" at the left middle and "r" at the right middle. Any other glyph adds no
            // lines, so nothing visible is stroked.
            if (glyph == "d") g.addLines({{in, in}, {w / 2, h - in}, {w - in, in}});
            if (glyph == "u") g.addLines({{in, h - in}, {w / 2, in}, {w - in, h - in}});
            if (glyph == "l") g.addLines({{w - in, in}, {in, h / 2}, {w - in, h - in}});
            if (glyph == "r") g.addLines({{in, in}, {w - in, h / 2}, {in, h - in}});
            g.strokePath();
            break;
        }
        case Kind::Pointer:
            g.setStrokeColor(c);
            g.setLineWidth(2);
            g.setLineCap(LineCap::Round);
            g.beginPath();
            // The line runs along the bottom and then rises to the top-right corner, ending under
            // an 8-point dot. For the 36×20 "arrow" the points are (2,18), (16.2,18) and (32,4).
            g.addLines({{2, h - 2}, {w * 0.45, h - 2}, {w - 4, 4}});
            g.strokePath();
            g.setFillColor(c);
            g.fillEllipseInRect(Rect::make(w - 8, 0, 8, 8));
            break;
        case Kind::Tick:
            g.setStrokeColor(c);
            g.setLineWidth(2);
            g.setLineCap(LineCap::Round);
            g.beginPath();
            g.addLines({{w * 0.2, h * 0.5}, {w * 0.42, h * 0.85}, {w * 0.85, h * 0.15}});
            g.strokePath();
            break;
        case Kind::Checkbox:
            // Checkbox, Ring and Frame inset their rects by about half the stroke width, so the
            // outline stays inside the picture.
            g.setStrokeColor(c);
            g.setLineWidth(1.5);
            g.beginPath();
            g.addRoundedRect(r.insetBy(1, 1), 2);
            g.strokePath();
            break;
        case Kind::Eye:
            g.setStrokeColor(c);
            g.setLineWidth(1.5);
            g.beginPath();
            g.moveTo(1, h / 2);
            // The two control points lie above and below the picture (-0.3h and 1.3h), which
            // bulges the curves into an eye outline. The pupil is 0.4h across at the centre.
            g.addQuadCurveTo(w / 2, -h * 0.3, w - 1, h / 2);
            g.addQuadCurveTo(w / 2, h * 1.3, 1, h / 2);
            g.strokePath();
            g.setFillColor(c);
            g.fillEllipseInRect(Rect::make(w / 2 - h * 0.2, h * 0.3, h * 0.4, h * 0.4));
            if (glyph == "x") {
                g.beginPath();
                // "x" adds one diagonal from the bottom-left to the top-right over the eye.
                g.addLines({{2, h - 1}, {w - 2, 1}});
                g.strokePath();
            }
            break;
        case Kind::Dot:
            g.setFillColor(c);
            g.fillEllipseInRect(r);
            break;
        case Kind::Ring:
            g.setStrokeColor(c);
            g.setLineWidth(2);
            g.strokeEllipseInRect(r.insetBy(1, 1));
            break;
        case Kind::Fingerprint:
            g.setStrokeColor(c);
            g.setLineWidth(2);
            g.setLineCap(LineCap::Round);
            for (int i = 1; i <= 5; ++i) {
                g.beginPath();
                // Five arcs share the centre (w/2, 0.55h) with radii 0.09m × i, which is 5.76 to
                // 28.8 for m = 64. They sweep from 1.05π to 1.95π, and the odd-numbered arcs run
                // 0.6 radians further.
                g.addArc(w / 2, h * 0.55, m * 0.09 * i, M_PI * 1.05, M_PI * 1.95 + (i % 2) * 0.6, true);
                g.strokePath();
            }
            break;
        case Kind::Underline:
            g.setFillColor(c);
            // Only a 1-point bar along the bottom edge is drawn; the rest of the picture is left
            // empty.
            g.fillRect(Rect::make(0, h - 1, w, 1));
            break;
        case Kind::Frame:
            g.setStrokeColor(c);
            g.setLineWidth(1);
            g.beginPath();
            g.addRoundedRect(r.insetBy(0.5, 0.5), 4);
            g.strokePath();
            break;
        case Kind::Cross:
            g.setStrokeColor(c);
            g.setLineWidth(std::max(1.5, m * 0.08));
            g.setLineCap(LineCap::Round);
            g.strokeEllipseInRect(r.insetBy(1, 1));
            // strokeLineSegments takes its points in pairs, here two diagonals across the middle
            // third of the circle.
            g.strokeLineSegments({{w * 0.33, h * 0.33}, {w * 0.67, h * 0.67}, {w * 0.67, h * 0.33}, {w * 0.33, h * 0.67}});
            break;
        case Kind::Person:
            g.setFillColor(Color::hex(0x444444));
            g.fillEllipseInRect(r);
            // The clip to the circle trims the shoulders ellipse, which reaches down to 1.2h.
            // Saving and restoring the state keeps that clip from affecting any drawing after this
            // case.
            g.saveGState();
            g.beginPath();
            g.addEllipseInRect(r);
            g.clip();
            g.setFillColor(c);
            g.fillEllipseInRect(Rect::make(w * 0.32, h * 0.18, w * 0.36, h * 0.36));
            g.fillEllipseInRect(Rect::make(w * 0.15, h * 0.6, w * 0.7, h * 0.6));
            g.restoreGState();
            break;
        case Kind::Crown:
            g.setFillColor(c);
            g.beginPath();
            // Seven points trace the crown with three peaks, and closePath joins the last point
            // back to the first along the bottom.
            g.addLines({{w * 0.1, h * 0.8}, {w * 0.1, h * 0.3}, {w * 0.3, h * 0.55}, {w * 0.5, h * 0.15},
                        {w * 0.7, h * 0.55}, {w * 0.9, h * 0.3}, {w * 0.9, h * 0.8}});
            g.closePath();
            g.fillPath();
            break;
        case Kind::Picture:
            g.setFillColor(c);
            g.beginPath();
            g.addRoundedRect(r, 6);
            g.fillPath();
            // On top of the rounded fill come lighter hills along the bottom edge, a gold disc
            // near the top right and the glyph in a small square at the top left.
            g.setFillColor(shade(rgb, 1.6));
            g.beginPath();
            g.addLines({{0, h}, {w * 0.35, h * 0.45}, {w * 0.6, h * 0.75}, {w * 0.75, h * 0.6}, {w, h}});
            g.closePath();
            g.fillPath();
            g.setFillColor(Color::hex(kGold));
            g.fillEllipseInRect(Rect::make(w * 0.72, h * 0.15, m * 0.18, m * 0.18));
            glyphIn(g, Rect::make(8, 6, m * 0.3, m * 0.3), glyph, Color::white(), m * 0.18);
            break;
    }
}

// The picture of a table entry at a scale. Screen-sized backdrops are smooth
// gradients: a coarse picture stretched looks the same and is far cheaper to
// draw every frame.
Image drawEntry(const Entry& e, double scale) {
    // Backdrops are drawn at no more than scale 0.5 and Intro pictures at no more than 1; other
    // kinds use the asked scale. At scale 3 a 375×667 backdrop is drawn at 187.5×333.5 pixels.
    double s = e.kind == Kind::Backdrop ? std::min(scale, 0.5) : e.kind == Kind::Intro ? std::min(scale, 1.0) : scale;
    return Image::draw({e.w, e.h}, s, [&](GraphicsContext& g) { paint(g, e.kind, e.w, e.h, e.color, e.glyph); });
}

// A member of a numbered family: its colour from the number.
std::optional<ImageSource> familySource(const std::string& name) {
    long n = 0;
    const Family* f = findFamily(name, &n);
    if (!f) return std::nullopt;
    // The colour is the number modulo the palette's seven colours: "img9" takes index 2.
    static const uint32_t palette[] = {0xc0392b, 0x2e86c1, 0x239b56, 0xd68910, 0x7d3c98, 0x17a589, 0xb03a2e};
    uint32_t rgb = palette[static_cast<unsigned long>(n) % (sizeof palette / sizeof palette[0])];
    // Tiles show a fixed glyph and coins are always gold. Other family members show their number
    // in decimal, so leading zeros are dropped and "index07" shows "7".
    std::string glyph = f->kind == Kind::Tile ? "银" : std::to_string(n);
    if (f->kind == Kind::Coin) rgb = kGold;
    // The family, colour and glyph are copied into the source, so it keeps no reference to this
    // call's locals.
    const Family family = *f;
    return ImageSource{{family.w, family.h}, [family, rgb, glyph](double scale) {
                           return Image::draw({family.w, family.h}, scale, [&](GraphicsContext& g) {
                               paint(g, family.kind, family.w, family.h, rgb, glyph);
                           });
                       }};
}

}  // namespace

void registerAppImages() {
    // std::call_once runs the registration once per process; a concurrent caller waits until the
    // first one has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const auto& e : kEntries)
            ImageRegistry::add(e.name, {{e.w, e.h}, [&e](double scale) { return drawEntry(e, scale); }});
        // familySource gives std::nullopt for a name that fits no family, so this resolver
        // supplies no picture for it.
        ImageRegistry::addResolver(familySource);
    });
}

}  // namespace strido
