/*
 * Registers the pay-security screens by class name and draws the safety pages' pictures into the
 * image registry. registerSecurityScreens maps eight names to factories. registerSecurityImages
 * registers, once per process, three full pages, the fourth page's banner, two legend sizes and
 * three tab highlights. The drawing helpers share one palette and one page size, kPageW by kPageH.
 * A picture's size in the registry matches the area its drawer fills, so the coordinates below are
 * absolute within that size.
 */
#include "wallet/SecurityScreens.h"

#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include "core/widgets/AppShell.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/ImageRegistry.h"
#include "wallet/SecurityTexts.h"
#include "wallet/VNForgetPayForPWDViewController.h"
#include "wallet/VNModificationPayForPWDViewController.h"
#include "wallet/VNPWDManageViewController.h"
#include "wallet/VNReSetViewController.h"
#include "wallet/VNSafetyViewController.h"
#include "wallet/VNSetPayforPWDViewController.h"
#include "wallet/VNSetSafetyQuestionViewController.h"

namespace strido {

// Each factory builds a new shared instance on every call, so opening a screen twice gives two
// objects.
void registerSecurityScreens() {
    registerScreen("VNPWDManageViewController", [] { return std::make_shared<VNPWDManageViewController>(); });
    registerScreen("VNSetPayforPWDViewController", [] { return std::make_shared<VNSetPayforPWDViewController>(); });
    registerScreen("VNSetSafetyQuestionViewController",
                   [] { return std::make_shared<VNSetSafetyQuestionViewController>(); });
    registerScreen("VNForgetPayForPWDViewController",
                   [] { return std::make_shared<VNForgetPayForPWDViewController>(); });
    registerScreen("VNReSetViewController", [] { return std::make_shared<VNReSetViewController>(); });
    registerScreen("VNModificationPayForPWDViewController",
                   [] { return std::make_shared<VNModificationPayForPWDViewController>(); });
    registerScreen("VNSafetyViewController", [] { return std::make_shared<VNSafetyViewController>(); });
    registerScreen("VNSafeguardViewController", [] { return std::make_shared<VNSafeguardViewController>(); });
}

namespace {

using gfx::AttributedString;
using gfx::Color;
using gfx::Font;
using gfx::GraphicsContext;
using gfx::Rect;
using gfx::Size;

// The palette every picture here uses: green for highlights, a dark panel for backgrounds, light
// text and dim text.
constexpr Color kGreen = Color::rgb(153, 204, 0);
constexpr Color kPanel = Color::rgb(34, 34, 34);
constexpr Color kText = Color::rgb(204, 204, 204);
constexpr Color kDim = Color::rgb(120, 120, 120);

// The pages' pictures are drawn for the page of a 667-point screen; other
// screens scale them to their page.
constexpr double kPageW = 335, kPageH = 498;

// Draws s in the bold or regular system font of the given size, aligned horizontally as asked and
// centred vertically in r.
void text(GraphicsContext& g, const std::string& s, const Rect& r, double size, Color c,
          gfx::TextAlignment align = gfx::TextAlignment::Center, bool bold = false) {
    AttributedString a(s, bold ? Font::boldSystemFont(size) : Font::systemFont(size), c);
    gfx::ParagraphStyle p;
    p.alignment = align;
    a.setParagraphStyle(p);
    g.drawText(a, r, gfx::VerticalAlignment::Center);
}

// Paints the whole page with a gradient from 0 to kPageH, then the title at y 24, the subtitle at
// y 58 and a 40-point green rule centred at y 84 (x 147.5 to 187.5). The pages' own content starts
// at about y 110.
void pageBase(GraphicsContext& g, const std::string& title, const std::string& subtitle) {
    g.drawLinearGradient({Color::rgb(44, 44, 44), kPanel}, {}, {0, 0}, {0, kPageH});
    text(g, title, Rect::make(0, 24, kPageW, 30), 22, kGreen, gfx::TextAlignment::Center, true);
    text(g, subtitle, Rect::make(20, 58, kPageW - 40, 20), 12, kDim);
    g.setFillColor(kGreen);
    g.fillRect(Rect::make(kPageW / 2 - 20, 84, 40, 2));
}

// Lines of text with a green dot each, from y on.
void bullets(GraphicsContext& g, const std::vector<std::string>& lines, double y) {
    // Each line sits 30 points below the one before. The 6-point dot at y + 7 is centred on the
    // 20-point text row at y + 10. The text runs from x 44 to kPageW - 30.
    for (const auto& line : lines) {
        g.setFillColor(kGreen);
        g.fillEllipseInRect(Rect::make(30, y + 7, 6, 6));
        text(g, line, Rect::make(44, y, kPageW - 74, 20), 13, kText, gfx::TextAlignment::Left);
        y += 30;
    }
}

// The company: a row of buildings over the figures that describe it.
void drawCompany(GraphicsContext& g) {
    pageBase(g, "公司介绍", "专注步行理财的互联网金融平台");
    // Buildings stand on a ground line at y 250. Their x positions are 52 + i·48 (52, 100, 148,
    // 196, 244), each 36 wide, so the last ends at 280. The middle one (i == 2) is the tallest and
    // is green.
    const double base = 250;
    const double heights[] = {70, 110, 150, 95, 125};
    for (int i = 0; i < 5; ++i) {
        const double x = 52 + i * 48, h = heights[i];
        g.setFillColor(i == 2 ? kGreen : Color::rgb(70, 70, 70));
        g.fillRect(Rect::make(x, base - h, 36, h));
        g.setFillColor(Color::white(0, 0.35));
        // Window rows start 10 below the roof, repeat every 16 points and stop 12 above the
        // ground. For h = 70, wy takes 190, 206 and 222, which gives three rows of two windows at
        // x + 7 and x + 21.
        for (double wy = base - h + 10; wy < base - 12; wy += 16)
            for (int col = 0; col < 2; ++col) g.fillRect(Rect::make(x + 7 + col * 14, wy, 8, 8));
    }
    // The ground line is 2 points thick and spans from x 30 to kPageW - 30, under every building.
    g.setFillColor(Color::rgb(90, 90, 90));
    g.fillRect(Rect::make(30, base, kPageW - 60, 2));
    bullets(g, {"注册资本一亿元，总部位于上海", "持有互联网金融信息服务备案", "银行资金存管，交易全程留痕",
                "专业团队，十年金融风控经验"},
            280);
}

// The money's road: from the user through the bank's custody to the projects and back.
void drawFlow(GraphicsContext& g) {
    pageBase(g, "资金流向", "每一分钱的去向都清清楚楚");
    const char* boxes[] = {"用户银行卡", "银行存管账户", "优质借款项目", "本息回到银行卡"};
    // The four 46-point boxes stand at y 110, 188, 266 and 344, with 78 points between tops. The
    // last ends at 390, clear of the bullets at 420.
    double y = 110;
    for (int i = 0; i < 4; ++i) {
        Rect box = Rect::make(kPageW / 2 - 90, y, 180, 46);
        // Only the second box is filled green, with dark text. The others are grey with white
        // text.
        g.setFillColor(i == 1 ? kGreen : Color::rgb(60, 60, 60));
        g.beginPath();
        g.addRoundedRect(box, 8);
        g.fillPath();
        text(g, boxes[i], box, 15, i == 1 ? Color::rgb(20, 20, 20) : Color::white(), gfx::TextAlignment::Center, true);
        // Arrows are drawn only between boxes, so there are three. For the box at 110, the shaft
        // runs from 160 to 180 and the head's tip lands at 188, the top of the next box.
        if (i < 3) {
            const double cx = kPageW / 2, top = y + 50;
            g.setFillColor(kGreen);
            g.fillRect(Rect::make(cx - 1.5, top, 3, 20));
            g.beginPath();
            g.moveTo(cx - 8, top + 18);
            g.addLineTo(cx + 8, top + 18);
            g.addLineTo(cx, top + 28);
            g.closePath();
            g.fillPath();
        }
        y += 78;
    }
    bullets(g, {"资金只在您本人的银行卡与存管账户之间流动", "平台不设资金池，不触碰用户资金"}, 420);
}

// Risk control: a shield with a tick over the measures taken.
void drawRiskControl(GraphicsContext& g) {
    pageBase(g, "风控技术", "多重防线守护每一笔资金");
    // The shield's point is at top, its shoulders are at ±62 on y 132, and two curves meet at the
    // tip, y 260. This leaves room for the bullets at 290.
    const double cx = kPageW / 2, top = 110;
    g.beginPath();
    g.moveTo(cx, top);
    g.addLineTo(cx + 62, top + 22);
    g.addCurveTo(cx + 62, top + 90, cx + 30, top + 130, cx, top + 150);
    g.addCurveTo(cx - 30, top + 130, cx - 62, top + 90, cx - 62, top + 22);
    g.closePath();
    g.setFillColor(kGreen);
    g.fillPath();
    // The tick is stroked in a 9-point dark line with round caps and joins over the green fill.
    // Its points are relative to the shield's centre: (−28, 72), (−6, 96), (30, 50).
    g.setStrokeColor(Color::rgb(20, 20, 20));
    g.setLineWidth(9);
    g.setLineCap(gfx::LineCap::Round);
    g.setLineJoin(gfx::LineJoin::Round);
    g.beginPath();
    g.moveTo(cx - 28, top + 72);
    g.addLineTo(cx - 6, top + 96);
    g.addLineTo(cx + 30, top + 50);
    g.strokePath();
    bullets(g, {"借款人身份与信用多维度核验", "大数据模型实时监测还款风险", "风险准备金为本金再加一道保障",
                "支付密码与安全问题双重保护账户"},
            290);
}

// The fourth page's banner above the chart.
void drawDistributionBanner(GraphicsContext& g) {
    // The banner fills exactly the 60-point height it is registered with.
    g.drawLinearGradient({Color::rgb(52, 52, 52), kPanel}, {}, {0, 0}, {0, 60});
    text(g, "投资分布", Rect::make(0, 8, kPageW, 26), 18, kGreen, gfx::TextAlignment::Center, true);
    text(g, "资金分散投向多个消费金融领域", Rect::make(0, 34, kPageW, 18), 12, kDim);
}

// The chart's legend: a colour dot and a name per sector, in two columns.
void drawLegend(GraphicsContext& g, double w, double rowH, double size) {
    // The names follow the order of sectorColors. The loop reads its entries 0 to 7, so it needs
    // at least eight colours.
    static const char* names[] = {"装修分期", "汽车分期", "培训分期", "消费分期",
                                  "在校生现金贷款", "毕业生现金贷款", "租房分期", "信用卡代还"};
    const auto& colors = VNSafetyViewController::sectorColors();
    for (int i = 0; i < 8; ++i) {
        // Even i goes in the left column at x 8 and odd i in the right at w/2 + 8. Row i/2 gives
        // four rows, so 4 × rowH fills the height: 4 × 24 = 96 for the legend and 4 × 15 = 60 for
        // the small one.
        const double x = (i % 2) * (w / 2) + 8, y = (i / 2) * rowH;
        g.setFillColor(colors[static_cast<std::size_t>(i)]);
        g.fillEllipseInRect(Rect::make(x, y + rowH / 2 - size / 2, size, size));
        // The name starts 6 points after its dot and leaves 8 points spare at the column's right.
        // Its font is one point larger than the dot.
        text(g, names[i], Rect::make(x + size + 6, y, w / 2 - size - 14, rowH), size + 1, kText,
             gfx::TextAlignment::Left);
    }
}

// The chosen tab's picture: a green band with the outer corners rounded on
// the bar's ends, and a small pointer down to the pages.
void drawTab(GraphicsContext& g, bool roundLeft, bool roundRight) {
    // A 45-point band plus the 5-point pointer makes the 50-point height registered for each tab.
    const double w = 84, h = 45, r = 6;
    g.setFillColor(kGreen);
    g.beginPath();
    // The path goes clockwise from the top left. A corner is rounded with radius 6 only where its
    // flag asks. The pointer is a 12-point-wide triangle under the centre, at x 42.
    g.moveTo(roundLeft ? r : 0, 0);
    g.addLineTo(roundRight ? w - r : w, 0);
    if (roundRight) g.addArcToPoint(w, 0, w, r, r);
    g.addLineTo(w, roundRight ? h - r : h);
    if (roundRight) g.addArcToPoint(w, h, w - r, h, r);
    g.addLineTo(w / 2 + 6, h);
    g.addLineTo(w / 2, h + 5);
    g.addLineTo(w / 2 - 6, h);
    g.addLineTo(roundLeft ? r : 0, h);
    if (roundLeft) g.addArcToPoint(0, h, 0, h - r, r);
    g.addLineTo(0, roundLeft ? r : 0);
    if (roundLeft) g.addArcToPoint(0, 0, r, 0, r);
    g.closePath();
    g.fillPath();
}

}  // namespace

void registerSecurityImages() {
    // call_once makes every call after the first do nothing. The names "1" to "4" are the ones
    // kPagePictures lists.
    static std::once_flag once;
    std::call_once(once, [] {
        using gfx::ImageRegistry;
        ImageRegistry::addDrawn("1", {kPageW, kPageH}, drawCompany);
        ImageRegistry::addDrawn("2", {kPageW, kPageH}, drawFlow);
        ImageRegistry::addDrawn("3", {kPageW, kPageH}, drawRiskControl);
        ImageRegistry::addDrawn("4", {kPageW, 60}, drawDistributionBanner);
        // Both legends are sized so their four rows fill them exactly. The small one uses shorter
        // rows and a smaller dot.
        ImageRegistry::addDrawn(security::kLegend, {300, 96}, [](GraphicsContext& g) { drawLegend(g, 300, 24, 10); });
        ImageRegistry::addDrawn(security::kLegendSmall, {260, 60}, [](GraphicsContext& g) { drawLegend(g, 260, 15, 8); });
        // The tab bar's highlight replaces the shared "left" arrow under the same name.
        ImageRegistry::addDrawn(security::kTabLeft, {84, 50}, [](GraphicsContext& g) { drawTab(g, true, false); });
        // The centre highlight has square ends for the middle tabs. Left and right round only the
        // bar's outer end.
        ImageRegistry::addDrawn(security::kTabCenter, {84, 50}, [](GraphicsContext& g) { drawTab(g, false, false); });
        ImageRegistry::addDrawn(security::kTabRight, {84, 50}, [](GraphicsContext& g) { drawTab(g, false, true); });
    });
}

}  // namespace strido
