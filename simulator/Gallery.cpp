/*
 * Builds the toolkit gallery: five pages of sample controls switched by a bottom tab bar, a
 * standalone table screen, and the script the demo plays on them. GalleryController lays out a
 * title bar, a tab bar and a content rectangle. Each tab's action calls show, which builds its
 * page on first use through a table of page functions, slips it below the tab bar, hides the other
 * pages and retitles the bar. Each page function takes the content frame and returns a finished
 * view. The accessibility identifiers set on the pages are the names the demo script uses after
 * '#'.
 */
#include "Gallery.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "core/widgets/AppImages.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/ImageRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TableView.h"
#include "platform/ui/controls/TableViewCell.h"
#include "platform/ui/controls/TextField.h"

namespace sim {
namespace {

using gfx::AttributedString;
using gfx::Color;
using gfx::Font;
using gfx::GraphicsContext;
using gfx::Rect;

// Palette shared by every page: green for highlights and selection, kDark for screen backgrounds,
// kGreyText for secondary text, placeholders and unselected tabs.
const Color kGreen = Color::rgb(153, 204, 0);
const Color kDark = Color::rgb(26, 26, 26);
const Color kGreyText = Color::rgb(169, 161, 148);

// Returns the label as a shared_ptr so a caller can keep it and change it later, as the tap
// counter and the controller's title do; alignment defaults to left.
std::shared_ptr<ui::Label> label(const Rect& frame, const std::string& text, const Font& font, Color color,
                                 gfx::TextAlignment align = gfx::TextAlignment::Left) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(align);
    return l;
}

// Custom-type button with a white title, a 4-point corner radius and a 16-point system font.
// Callers override these afterwards: the outlined button recolours its title and the tab buttons
// set the radius to 0.
std::shared_ptr<ui::Button> button(const Rect& frame, const std::string& title, Color background) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    b->setTitle(title);
    b->setTitleColor(Color::white());
    b->setBackgroundColor(background);
    b->layer().setCornerRadius(4);
    b->titleLabel().setFont(Font::systemFont(16));
    return b;
}

// --- page 1: labels and buttons ------------------------------------------------------------------

ui::ViewPtr basicsPage(const Rect& frame) {
    auto page = std::make_shared<ui::View>(frame);
    // Rows are laid out at fixed y offsets from 10 down to the card ending at 516, and every
    // full-width element uses w - 40 to keep 20-point margins on both sides.
    double w = frame.width();
    page->addSubview(label(Rect::make(20, 10, w - 40, 24), "系统字体 17 · System 17", Font::systemFont(17), Color::white()));
    page->addSubview(label(Rect::make(20, 38, w - 40, 24), "粗体 Bold 17", Font::boldSystemFont(17), Color::white()));
    page->addSubview(label(Rect::make(20, 66, w - 40, 40), "1,234.56", Font::named("Eurostile", 34), kGreen));
    page->addSubview(label(Rect::make(20, 110, w - 40, 20), "预期年化收益率 (Heiti SC)", Font::named("Heiti SC", 14),
                           Color::rgb(0, 145, 205)));
    auto right = label(Rect::make(20, 134, w - 40, 20), "右对齐 Right", Font::systemFont(14), kGreyText,
                       gfx::TextAlignment::Right);
    page->addSubview(right);
    // The fixed 200-point width is narrower than this text, so TruncateTail has something to cut
    // and the label ends in an ellipsis.
    auto tail = label(Rect::make(20, 158, 200, 20), "很长很长的一行文字会在末尾被截断显示省略号", Font::systemFont(14),
                      Color::white());
    tail->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    page->addSubview(tail);

    // The ranges count characters from the start of the text. In the first line, 今日收益 and the
    // space take indices 0 to 4, so {5, 5} covers "12.80". On the second line, after 元 and the
    // newline at 10 and 11 and the four characters with a space at 12 to 16, {17, 8} covers
    // "1,024.00".
    AttributedString rich("今日收益 12.80元\n累计收益 1,024.00元，继续加油！", Font::systemFont(14), Color::white());
    rich.addColor(kGreen, {5, 5});
    rich.addFont(Font::named("Eurostile", 20), {5, 5});
    rich.addColor(Color::rgb(230, 67, 64), {17, 8});
    gfx::ParagraphStyle ps;
    ps.lineSpacing = 6;
    rich.setParagraphStyle(ps);
    auto multi = std::make_shared<ui::Label>(Rect::make(20, 184, w - 40, 64));
    // Zero lines means no limit, so both lines of the attributed text show within the 64-point
    // frame.
    multi->setNumberOfLines(0);
    multi->setTextColor(Color::white());
    multi->setAttributedText(rich);
    page->addSubview(multi);

    auto counter = label(Rect::make(20, 262, w - 40, 22), "点击 0 次", Font::systemFont(15), Color::white(),
                         gfx::TextAlignment::Center);
    counter->setAccessibilityIdentifier("tapCounter");
    page->addSubview(counter);
    auto tap = button(Rect::make(20, 290, w - 40, 44), "点我", kGreen);
    tap->setAccessibilityIdentifier("tapButton");
    // Only a weak reference goes into the action, so the button does not keep the counter label
    // alive. The count lives in a shared int, so every copy of the lambda increments the same
    // value. After two taps the text reads 点击 2 次, which the demo script expects.
    std::weak_ptr<ui::Label> weakCounter = counter;
    auto count = std::make_shared<int>(0);
    tap->addAction(ui::ControlEvent::TouchUpInside, [weakCounter, count]() {
        if (auto c = weakCounter.lock()) c->setText("点击 " + std::to_string(++*count) + " 次");
    });
    page->addSubview(tap);

    auto disabled = button(Rect::make(20, 344, w - 40, 44), "发送短信验证码", Color::rgb(102, 102, 102));
    // Shown in its disabled state and given no action, so tapping it does nothing.
    disabled->setEnabled(false);
    page->addSubview(disabled);

    // Two buttons share one row. Each is (w - 50) / 2 wide, the first starts at 20 and the second
    // at 30 + (w - 50) / 2. With w = 320 they are 135 wide at 20 and 165, leaving a 10-point gap
    // and 20-point outer margins.
    auto withImage = button(Rect::make(20, 398, (w - 50) / 2, 44), "帮助", Color::rgb(51, 51, 51));
    withImage->setImage(gfx::Image::named("help"));
    page->addSubview(withImage);
    auto outlined = button(Rect::make(30 + (w - 50) / 2, 398, (w - 50) / 2, 44), "边框", Color::clear());
    outlined->layer().setBorderWidth(1);
    outlined->layer().setBorderColor(kGreen);
    outlined->setTitleColor(kGreen);
    page->addSubview(outlined);

    auto card = std::make_shared<ui::View>(Rect::make(20, 456, w - 40, 60));
    card->setBackgroundColor(Color::rgb(34, 34, 34));
    card->layer().setCornerRadius(8);
    card->layer().setShadowOpacity(0.29);
    card->layer().setShadowRadius(10);
    // A zero offset spreads the green shadow evenly around all four sides.
    card->layer().setShadowOffset({0, 0});
    card->layer().setShadowColor(kGreen);
    card->addSubview(label(Rect::make(12, 0, w - 64, 60), "圆角、阴影与半透明 alpha 0.8", Font::systemFont(14), Color::white()));
    // Alpha applies to the card and its subviews, so the label inside is drawn at 0.8 too.
    card->setAlpha(0.8);
    page->addSubview(card);
    return page;
}

// --- page: a form -----------------------------------------------------------------------------

ui::ViewPtr formPage(const Rect& frame) {
    auto page = std::make_shared<ui::View>(frame);
    double w = frame.width();
    // Captures page and w by reference, so it is only valid while formPage runs. Each field is 67
    // points tall, which is why the second one starts at y = 67. The 35-point left view holds a
    // 20-point icon, leaving space before the text.
    auto field = [&](double y, const std::string& placeholder, const std::string& icon, const std::string& id) {
        auto f = std::make_shared<ui::TextField>(Rect::make(20, y, w - 40, 67));
        f->setBackground(gfx::Image::named("line"));
        f->setTextColor(Color::white());
        f->setFont(Font::systemFont(15));
        AttributedString ph(placeholder, Font::systemFont(15), kGreyText);
        f->setAttributedPlaceholder(ph);
        auto left = std::make_shared<ui::View>(Rect::make(0, 0, 35, 24));
        auto iv = std::make_shared<ui::ImageView>(gfx::Image::named(icon));
        iv->setFrame(Rect::make(0, 2, 20, 20));
        left->addSubview(iv);
        f->setLeftView(left);
        f->setLeftViewMode(ui::TextFieldViewMode::Always);
        f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        f->setAccessibilityIdentifier(id);
        page->addSubview(f);
        return f;
    };
    field(0, "请输入手机号", "phone", "phoneField");
    auto pwd = field(67, "请输入登录密码", "password", "passwordField");
    // Only the password field hides its input; the phone field is left as plain text.
    pwd->setSecureTextEntry(true);
    page->addSubview(label(Rect::make(20, 150, 200, 31), "开启指纹解锁", Font::systemFont(15), Color::white()));
    // x = w - 71 with width 51 ends the switch at w - 20, aligned with the 20-point right margin.
    auto sw = std::make_shared<ui::Switch>(Rect::make(w - 71, 150, 51, 31));
    sw->setOnTintColor(kGreen);
    sw->setOn(true);
    page->addSubview(sw);
    page->addSubview(label(Rect::make(20, 190, 200, 31), "手势密码", Font::systemFont(15), Color::white()));
    // Left in its default state, so the page shows one switch on and one off.
    auto off = std::make_shared<ui::Switch>(Rect::make(w - 71, 190, 51, 31));
    off->setOnTintColor(kGreen);
    page->addSubview(off);
    auto login = button(Rect::make(20, 240, w - 40, 44), "登录", kGreen);
    login->setAccessibilityIdentifier("loginButton");
    page->addSubview(login);
    return page;
}

// --- page: a list ---------------------------------------------------------------------------------

const char* const kRowTitles[] = {"我的账户", "收益明细", "邀请好友", "消息中心", "帮助中心",
                                  "关于我们", "意见反馈", "银行卡",   "安全保障", "设置"};

// One object serves as both the table's data source and its delegate. It reports 10 rows of height
// 58 in every section, because the section argument is ignored.
class RowsSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 10; }
    double tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 58; }
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
        // A cell is fully styled, and gets its tag-7 amount label, only when it is created.
        // Everything after that is set on every call, because a reused cell still carries the
        // previous row's text, image and amount.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "row");
            cell->setBackgroundColor(Color::rgb(34, 34, 34));
            cell->textLabel().setTextColor(Color::white());
            cell->textLabel().setFont(Font::systemFont(16));
            cell->detailTextLabel().setTextColor(kGreyText);
            cell->detailTextLabel().setFont(Font::systemFont(12));
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            auto amount = label(Rect::make(0, 0, 100, 58), "", Font::named("Eurostile", 17), kGreen,
                                gfx::TextAlignment::Right);
            amount->setTag(7);
            // A flexible left margin keeps the amount pinned to the right edge when the content
            // view resizes; its frame is also recomputed below on each call.
            amount->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
            cell->contentView().addSubview(amount);
        }
        int i = path.row;
        // The modulo keeps the index inside the ten titles even if the row count were raised.
        cell->textLabel().setText(kRowTitles[i % 10]);
        char detail[64];
        // The day is i % 9 + 1, a single digit, so "0%d" yields 01 to 09, and row 9 wraps back to
        // 01. The cents run 10 + i, so row 0 shows 12.10 and row 9 shows 12.19.
        std::snprintf(detail, sizeof detail, "2016-03-0%d 收益 12.%d元", i % 9 + 1, 10 + i);
        cell->detailTextLabel().setText(detail);
        // Odd rows all use bill_reward; even rows use bank_icon_0, _2, _4, _6 and _8.
        cell->imageView().setImage(gfx::Image::named(i % 2 ? "bill_reward" : "bank_icon_" + std::to_string(i)));
        if (auto amount = std::dynamic_pointer_cast<ui::Label>(cell->contentView().viewWithTag(7))) {
            char text[32];
            // Amount is 100 + 7i, so row 3 shows +121.00 and row 9 shows +163.00.
            std::snprintf(text, sizeof text, "+%d.00", 100 + i * 7);
            amount->setText(text);
            Rect b = cell->contentView().bounds();
            // Placed 110 points in from the content view's right edge: 100 points of label plus a
            // 10-point gap.
            amount->setFrame(Rect::make(b.width() - 110, 0, 100, 58));
        }
        return cell;
    }
};

// The table and the object that feeds it, kept together by the page.
class ListPage : public ui::View {
public:
    // The page holds the RowsSource for its own lifetime, so the object handed to the table as
    // data source and delegate lives as long as the table does.
    explicit ListPage(const Rect& frame) : View(frame) {
        source_ = std::make_shared<RowsSource>();
        table_ = std::make_shared<ui::TableView>(Rect::make(0, 0, frame.width(), frame.height()));
        // Clipping keeps rows scrolled past the page's frame from drawing over the bar or the tab
        // bar.
        setClipsToBounds(true);
        table_->setBackgroundColor(Color::rgb(26, 26, 26));
        table_->setSeparatorColor(Color::rgb(51, 51, 51));
        table_->setDataSource(source_);
        table_->setDelegate(source_);
        addSubview(table_);
        // Called after the data source and delegate are set, so the first load already has rows.
        table_->reloadData();
    }

private:
    std::shared_ptr<RowsSource> source_;
    std::shared_ptr<ui::TableView> table_;
};

// Also used by TableScreen under its own bar.
ui::ViewPtr listPage(const Rect& frame) { return std::make_shared<ListPage>(frame); }

// --- page 2: drawn views -------------------------------------------------------------------------

// A yield gauge: ticks over the top, lit ticks, a pointer and the amount in the middle.
class GaugeView : public ui::View {
public:
    using View::View;
    // Scaling by the shorter side turns the drawing space into a unit square, so every coordinate
    // below is a fraction of it. On a wider view the extra width stays empty.
    void drawRect(GraphicsContext& g, const Rect& rect) override {
        double s = std::min(rect.width(), rect.height());
        g.saveGState();
        g.scale(s, s);
        const double start = 35, end = 325, step = 4.2, lit = 140;
        // Ticks run from 35 to 325 degrees in steps of 4.2, which is 70 ticks, the last at 324.8.
        // The 1e-9 keeps accumulated rounding from dropping a tick that lands on the end. Each
        // tick is drawn at the top and rotated by a + 180 about the centre, so the angles are
        // measured from the bottom. Ticks up to 140 degrees are green.
        for (double a = start; a <= end + 1e-9; a += step) {
            g.saveGState();
            g.translate(0.5, 0.5);
            g.rotate((a + 180) * M_PI / 180);
            g.translate(-0.5, -0.5);
            g.setStrokeColor(a <= lit ? kGreen : Color::rgb(169, 161, 148, 0.2));
            g.setLineWidth(0.009);
            g.strokeLineSegments({{0.5, 0.106}, {0.5, 0.127}});
            g.restoreGState();
        }
        g.setStrokeColor(Color::rgb(34, 43, 23));
        g.setLineWidth(0.04);
        g.beginPath();
        // A thick dark arc of 18 degrees at radius 0.435, just outside the ring of ticks (0.106 to
        // 0.127 from the top edge).
        g.addArc(0.5, 0.5, 0.435, -97 * M_PI / 180, -79 * M_PI / 180, true);
        g.strokePath();
        g.saveGState();
        g.translate(0.5, 0.5);
        // Rotated to the same 140-degree angle where the lit ticks end, so the pointer marks the
        // edge of the lit part; its triangle sits just inside the ticks.
        g.rotate((lit + 180) * M_PI / 180);
        g.translate(-0.5, -0.5);
        g.setFillColor(kGreen);
        g.beginPath();
        g.addLines({{0.5 - 0.0125, 0.157}, {0.5 + 0.0125, 0.157}, {0.5, 0.134}});
        g.closePath();
        g.fillPath();
        g.restoreGState();
        // The shadow applies to the text drawn after it and is discarded by the final restore.
        g.setShadow({0.5, 0.5}, 2, Color::black().withAlpha(0.6));
        // The font size is in unit-square terms: on the 240-point gauge, 0.16 becomes 38.4 points.
        AttributedString amount("8.00%", Font::named("Eurostile", 0.16), Color::white());
        // Index 4 of "8.00%" is the percent sign, which turns green.
        amount.addColor(kGreen, {4, 1});
        amount.setParagraphStyle({0, gfx::TextAlignment::Center, gfx::LineBreakMode::Clip});
        g.drawText(amount, Rect::make(0, 0.38, 1, 0.2), gfx::VerticalAlignment::Center);
        AttributedString caption("预期年化收益率", Font::named("Heiti SC", 0.0467), Color::rgb(0, 145, 205));
        caption.setParagraphStyle({0, gfx::TextAlignment::Center, gfx::LineBreakMode::Clip});
        g.drawText(caption, Rect::make(0, 0.72, 1, 0.08), gfx::VerticalAlignment::Center);
        g.restoreGState();
    }
};

// A gesture-lock grid with a drawn path that shows only outside the circles (even-odd clip).
class LockView : public ui::View {
public:
    using View::View;
    void drawRect(GraphicsContext& g, const Rect& rect) override {
        // The grid uses a third of the shorter side per cell, with circles at 0.3 of a cell. For
        // 150 points that gives cell 50 and r 15. center(i) is row-major: i % 3 is the column and
        // i / 3 the row, so center(4) is (75, 75).
        double cell = std::min(rect.width(), rect.height()) / 3, r = cell * 0.3;
        auto center = [&](int i) { return gfx::Point{cell * (i % 3 + 0.5), cell * (i / 3 + 0.5)}; };
        // Indices 0, 1, 2, 4, 6, 7, 8 trace the top row, the centre and the bottom row: a Z.
        const int path[] = {0, 1, 2, 4, 6, 7, 8};
        g.saveGState();
        g.beginPath();
        g.addRect(rect);
        for (int i = 0; i < 9; ++i) g.addEllipseInRect(Rect::make(center(i).x - r, center(i).y - r, 2 * r, 2 * r));
        // Under even-odd, a point inside a circle is covered twice (rectangle and circle) and
        // drops out of the clip. The stroked path therefore shows only between the circles. The
        // circles never overlap because r is below half a cell.
        g.clip(gfx::FillRule::EvenOdd);
        g.setStrokeColor(kGreen);
        g.setLineWidth(3);
        g.setLineJoin(gfx::LineJoin::Round);
        g.beginPath();
        for (size_t k = 0; k < std::size(path); ++k) {
            auto p = center(path[k]);
            if (k == 0) g.moveTo(p.x, p.y);
            else g.addLineTo(p.x, p.y);
        }
        g.strokePath();
        g.restoreGState();
        // Drawn after the restore, so the rings are not clipped. Circles on the path are green
        // with a filled dot inset by 0.65 r, leaving a dot of radius 0.35 r, which is 5.25 when r
        // is 15.
        for (int i = 0; i < 9; ++i) {
            bool on = std::find(std::begin(path), std::end(path), i) != std::end(path);
            Rect c = Rect::make(center(i).x - r, center(i).y - r, 2 * r, 2 * r);
            g.setStrokeColor(on ? kGreen : Color::rgb(102, 102, 102));
            g.setLineWidth(1.5);
            g.strokeEllipseInRect(c);
            if (on) {
                g.setFillColor(kGreen);
                g.fillEllipseInRect(c.insetBy(r * 0.65, r * 0.65));
            }
        }
    }
};

// A line chart with a dashed grid.
class ChartView : public ui::View {
public:
    using View::View;
    void drawRect(GraphicsContext& g, const Rect& rect) override {
        // Values are scaled against a fixed top of 12000. In a 140-point view h is 110, so 12000
        // reaches the top margin and 6000 sits halfway at y = 65.
        const double values[] = {3200, 8000, 5400, 12000, 9600, 4000, 10500};
        double left = 30, right = 10, top = 10, bottom = 20;
        double w = rect.width() - left - right, h = rect.height() - top - bottom;
        g.setStrokeColor(Color::rgb(198, 198, 198));
        g.setLineWidth(0.5);
        g.setLineCap(gfx::LineCap::Round);
        // The solid baseline is drawn before the dash is set. The dashed lines fall at 0, 1/4, 1/2
        // and 3/4 of h from the top, and the dash is cleared before the data line.
        g.strokeLineSegments({{left, top + h}, {left + w, top + h}});
        g.setLineDash(0, {2, 5});
        for (int i = 0; i < 4; ++i) g.strokeLineSegments({{left, top + i * h / 4}, {left + w, top + i * h / 4}});
        g.setLineDash(0, {});
        g.setStrokeColor(kGreen);
        g.setLineWidth(2);
        g.beginPath();
        for (int i = 0; i < 7; ++i) {
            double x = left + i * w / 6, y = top + h - values[i] / 12000 * h;
            if (i == 0) g.moveTo(x, y);
            else g.addLineTo(x, y);
        }
        g.strokePath();
        // A second pass draws the dots and day labels after the line so they sit on top of it.
        // "7日" needs 5 of the 8 bytes including the terminator.
        for (int i = 0; i < 7; ++i) {
            double x = left + i * w / 6, y = top + h - values[i] / 12000 * h;
            g.setFillColor(Color::white());
            g.fillEllipseInRect(Rect::make(x - 3, y - 3, 6, 6));
            char day[8];
            std::snprintf(day, sizeof day, "%d日", i + 1);
            g.drawString(day, {x - 8, top + h + 4}, Font::systemFont(10), kGreyText);
        }
    }
};

ui::ViewPtr drawingPage(const Rect& frame) {
    auto page = std::make_shared<ui::View>(frame);
    double w = frame.width();
    // The 240-point gauge is centred horizontally; below it the lock grid sits at 250, the rotated
    // coin and the bag at the right, and the chart at 410.
    auto gauge = std::make_shared<GaugeView>(Rect::make((w - 240) / 2, 0, 240, 240));
    page->addSubview(gauge);
    auto lock = std::make_shared<LockView>(Rect::make(20, 250, 150, 150));
    page->addSubview(lock);
    auto coin = std::make_shared<ui::ImageView>(gfx::Image::named("jinbi"));
    coin->setFrame(Rect::make(w - 150, 260, 30, 30));
    // Rotation by π/8, which is 22.5 degrees.
    coin->setTransform(gfx::AffineTransform::rotation(M_PI / 8));
    page->addSubview(coin);
    auto bag = std::make_shared<ui::ImageView>(gfx::Image::named("icon_hongbao_bags"));
    bag->setFrame(Rect::make(w - 130, 290, 110, 110));
    page->addSubview(bag);
    auto chart = std::make_shared<ChartView>(Rect::make(10, 410, w - 20, 140));
    page->addSubview(chart);
    return page;
}

// --- page 3: our pictures -------------------------------------------------------------------------

ui::ViewPtr imagesPage(const Rect& frame) {
    auto page = std::make_shared<ui::View>(frame);
    page->setClipsToBounds(true);
    double w = frame.width();
    // The small pictures in a grid with their names; the screen-sized ones are left out.
    std::vector<std::string> names;
    // Only pictures at most 130 points on both sides are listed, which keeps the grid to icons.
    for (const auto& n : gfx::ImageRegistry::names()) {
        gfx::Size s = gfx::ImageRegistry::find(n)->size;
        if (s.width <= 130 && s.height <= 130) names.push_back(n);
    }
    names.push_back("bank_icon_1");
    names.push_back("bank_icon_2");
    // A name the registry lacks, so its cell shows whatever Image::named gives for a missing
    // picture.
    names.push_back("no_such_image");  // shows the placeholder
    int cols = 5;
    // Five columns of (w - 20) / 5 and rows 58 tall. With w = 320 the cells are 60 wide, so item 7
    // (column 2, row 1) sits at x 130, y 64.
    double cw = (w - 20) / cols, ch = 58;
    for (size_t i = 0; i < names.size(); ++i) {
        double x = 10 + (i % cols) * cw, y = 6 + (i / cols) * ch;
        // y never decreases as i grows, so once a row would cross the bottom, every later item
        // would too, and the loop stops.
        if (y + ch > frame.height()) break;
        gfx::Image img = gfx::Image::named(names[i]);
        auto iv = std::make_shared<ui::ImageView>(Rect::make(x + 4, y, cw - 8, 36));
        iv->setImage(img);
        iv->setContentMode(ui::ContentMode::ScaleAspectFit);
        page->addSubview(iv);
        auto name = label(Rect::make(x, y + 38, cw, 14), names[i], Font::systemFont(8), kGreyText, gfx::TextAlignment::Center);
        // Middle truncation keeps both the start and the end of a long picture name visible in the
        // narrow cell.
        name->setLineBreakMode(gfx::LineBreakMode::TruncateMiddle);
        page->addSubview(name);
    }
    return page;
}

// The tab count, the page names and the builders table in show must stay in the same order and
// length; adding a page means touching all three.
constexpr int kPages = 5;
const char* const kPageNames[kPages] = {"基础", "表单", "列表", "绘图", "图片"};

class GalleryController : public ui::ViewController {
public:
    void viewDidLoad() override {
        auto root = view();
        Rect b = root->bounds();
        double w = b.width(), h = b.height();
        // The full-size background is added first so everything else draws over it.
        auto bg = std::make_shared<ui::ImageView>(Rect::make(0, 0, w, h));
        bg->setImage(gfx::Image::named("public_bg"));
        root->addSubview(bg);
        root->setBackgroundColor(kDark);
        auto bar = std::make_shared<ui::View>(Rect::make(0, 0, w, 64));
        bar->setBackgroundColor(Color::rgb(20, 20, 20));
        title_ = label(Rect::make(60, 20, w - 120, 44), "控件 · 基础", Font::boldSystemFont(18), Color::white(),
                       gfx::TextAlignment::Center);
        bar->addSubview(title_);
        root->addSubview(bar);

        // Pages are built when first shown, so start-up does only the first.
        content_ = Rect::make(0, 70, w, h - 70 - 50);
        // Five null entries; a null entry means that page has not been built yet.
        pages_.resize(kPages);

        auto tabs = std::make_shared<ui::View>(Rect::make(0, h - 50, w, 50));
        tabs->setBackgroundColor(Color::rgb(20, 20, 20));
        for (int i = 0; i < kPages; ++i) {
            auto t = button(Rect::make(i * w / kPages, 0, w / kPages, 50), kPageNames[i], Color::clear());
            t->setTitleColor(kGreyText);
            // The selected title colour is what marks the current tab, since show toggles
            // setSelected.
            t->setTitleColor(kGreen, ui::ControlState::Selected);
            t->layer().setCornerRadius(0);
            // shared_from_this needs the controller to already be owned by a shared_ptr, as
            // makeGallery ensures. Holding it weakly keeps the buttons' actions from keeping the
            // controller alive.
            std::weak_ptr<GalleryController> self =
                std::static_pointer_cast<GalleryController>(shared_from_this());
            t->addAction(ui::ControlEvent::TouchUpInside, [self, i]() {
                if (auto s = self.lock()) s->show(i);
            });
            tabs->addSubview(t);
            tabButtons_.push_back(t);
        }
        root->addSubview(tabs);
        // Kept so show can insert each new page directly below the tab bar.
        tabs_ = tabs;
        show(0);
    }

    // index must be 0 to kPages - 1; it is used unchecked in pages_, builders and kPageNames.
    void show(int index) {
        if (!pages_[index]) {
            ui::ViewPtr (*const builders[kPages])(const Rect&) = {basicsPage, formPage, listPage, drawingPage, imagesPage};
            pages_[index] = builders[index](content_);
            // Inserting below the tab bar keeps the tabs above every page regardless of build
            // order.
            view()->insertSubviewBelowSubview(pages_[index], tabs_.get());
        }
        // tabButtons_ and pages_ both hold kPages entries. The loop hides every built page except
        // the chosen one and selects only its button; unbuilt pages are skipped.
        for (size_t i = 0; i < pages_.size(); ++i) {
            if (pages_[i]) pages_[i]->setHidden(static_cast<int>(i) != index);
            tabButtons_[i]->setSelected(static_cast<int>(i) == index);
        }
        title_->setText(std::string("控件 · ") + kPageNames[index]);
    }

private:
    std::shared_ptr<ui::Label> title_;
    std::vector<ui::ViewPtr> pages_;
    ui::ViewPtr tabs_;
    Rect content_;
    std::vector<std::shared_ptr<ui::Button>> tabButtons_;
};

}  // namespace

std::shared_ptr<ui::ViewController> makeGallery() {
    // The gallery shows the toolkit with the app's own pictures.
    strido::registerAppImages();
    return std::make_shared<GalleryController>();
}

namespace {

class TableScreen : public ui::ViewController {
public:
    void viewDidLoad() override {
        auto root = view();
        double w = root->bounds().width(), h = root->bounds().height();
        root->setBackgroundColor(kDark);
        auto bar = std::make_shared<ui::View>(Rect::make(0, 0, w, 64));
        bar->setBackgroundColor(Color::rgb(20, 20, 20));
        bar->addSubview(label(Rect::make(60, 20, w - 120, 44), "收益明细", Font::boldSystemFont(18), Color::white(),
                              gfx::TextAlignment::Center));
        // Only a picture: no action is attached, so it does not navigate.
        auto back = std::make_shared<ui::ImageView>(gfx::Image::named("back"));
        back->setFrame(Rect::make(15, 32, 12, 20));
        bar->addSubview(back);
        root->addSubview(bar);
        // The shared list page fills everything below the 64-point bar.
        root->addSubview(listPage(Rect::make(0, 64, w, h - 64)));
    }
};

}  // namespace

std::shared_ptr<ui::ViewController> makeTableScreen() { return std::make_shared<TableScreen>(); }

std::string galleryDemoScript() {
    // Each line is one step. The first two taps reach the same button, once by its title and once
    // by the identifier set on it, so the counter reads 2 at the expect step. Tapping a tab's
    // title switches pages, and the half-second wait comes before the drawing page's shot.
    return "# The toolkit gallery\n"
           "shot gallery-basics\n"
           "tap 点我\n"
           "tap #tapButton\n"
           "expect 点击 2 次\n"
           "shot gallery-basics-tapped\n"
           "tap 表单\n"
           "tap #phoneField\n"
           "type 13800138000\n"
           "tap #passwordField\n"
           "type secret1\n"
           "shot gallery-form\n"
           "tap 列表\n"
           "shot gallery-list\n"
           "tap 绘图\n"
           "wait 0.5\n"
           "shot gallery-drawing\n"
           "tap 图片\n"
           "shot gallery-images\n";
}

}  // namespace sim
