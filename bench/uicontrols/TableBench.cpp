// The cost of a table on screen: scrolling a long list (cells leave and come
// back through the reuse queue) and drawing a full 375 x 667 screen of ten
// rows with Chinese text, images and separators at scale 2.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/RunLoop.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/TableView.h"

namespace {

using namespace ui;

// The table has 1,000 rows of 60 points each, so its content is 60,000 points tall; the scroll
// benchmark wraps at that height.
struct Bills : TableViewDataSource, TableViewDelegate {
    // The icon is drawn once for each Bills object and is shared by every cell.
    gfx::Image icon = gfx::Image::draw(gfx::Size{20, 20}, 2, [](gfx::GraphicsContext& ctx) {
        ctx.setFillColor(Color::rgb(153, 204, 0));
        ctx.fillEllipseInRect(gfx::Rect::make(0, 0, 20, 20));
    });
    int tableViewNumberOfRowsInSection(TableView&, int) override { return 1000; }
    // A new cell is made only when the reuse queue is empty. Every shown field is set on each
    // call, so a reused cell keeps nothing from the row it showed before.
    TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("billCell");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "billCell");
        cell->textLabel().setText(ip.row % 2 ? "转入 +1,234.56元" : "收益 +0.35元");
        cell->detailTextLabel().setText("2016-03-02 12:30:45");
        cell->imageView().setImage(icon);
        cell->setBackgroundColor(ip.row % 2 ? Color::rgb(17, 17, 17) : Color::rgb(21, 21, 21));
        cell->textLabel().setTextColor(Color::rgb(204, 204, 204));
        return cell;
    }
    double tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override { return 60; }
};

struct Screen {
    std::shared_ptr<Window> window;
    std::shared_ptr<Bills> bills = std::make_shared<Bills>();
    std::shared_ptr<TableView> table;
    // The data source and delegate are set before reloadData, so the first load already asks them
    // for rows and heights.
    Screen() {
        platform::RunLoop::main().bindToCurrentThread();
        window = std::make_shared<Window>(Rect::make(0, 0, 375, 667));
        window->makeKeyAndVisible();
        table = std::make_shared<TableView>(Rect::make(0, 64, 375, 603));
        table->setDataSource(bills);
        table->setDelegate(bills);
        window->addSubview(table);
        table->reloadData();
    }
    ~Screen() { window->removeAllSubviews(); }
};

void BM_TableScrollOneScreen(benchmark::State& state) {
    Screen screen;
    double y = 0;
    for (auto _ : state) {
        // Each step moves by the table's own height of 603, so every iteration shows a full screen
        // of new rows. After 98 steps y reaches 59,094; the next step gives 59,697, which is past
        // 60,000 - 603 = 59,397, so y wraps to 0.
        y += 603;
        if (y > 60000 - 603) y = 0;
        screen.table->setContentOffset(Point{0, y});
        benchmark::DoNotOptimize(screen.table->visibleCells().size());
    }
}
BENCHMARK(BM_TableScrollOneScreen);

void BM_TableScreenRender(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        // The offset alternates between 0 and 1, so every rendered frame follows a one-point
        // scroll instead of redrawing an unchanged offset.
        screen.table->setContentOffset(Point{0, screen.table->contentOffset().y > 0 ? 0.0 : 1.0});
        gfx::Image image = renderToImage(*screen.window, 2);
        benchmark::DoNotOptimize(image.pixelWidth());
    }
}
BENCHMARK(BM_TableScreenRender)->Unit(benchmark::kMillisecond);

// N titled sections of two rows: one frame per section scrolls from the top to
// the bottom (every frame a section leaves and one comes in, with its header
// and footer). The time per frame must not grow with N.
struct Sections : TableViewDataSource, TableViewDelegate {
    // The benchmark sets count before reloadData, because the table learns the number of sections
    // only then.
    int count = 0;
    int numberOfSectionsInTableView(TableView&) override { return count; }
    int tableViewNumberOfRowsInSection(TableView&, int) override { return 2; }
    TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("dayCell");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "dayCell");
        cell->textLabel().setText(ip.row ? "收益" : "步数");
        // The detail shows the row's running index, e.g. section 3, row 1 gives 7.
        cell->detailTextLabel().setText(std::to_string(ip.section * 2 + ip.row));
        return cell;
    }
    std::string tableViewTitleForHeaderInSection(TableView&, int s) override { return "第" + std::to_string(s) + "天"; }
    std::string tableViewTitleForFooterInSection(TableView&, int) override { return "合计"; }
};

void BM_TableScrollThroughSections(benchmark::State& state) {
    platform::RunLoop::main().bindToCurrentThread();
    auto window = std::make_shared<Window>(Rect::make(0, 0, 375, 667));
    window->makeKeyAndVisible();
    auto data = std::make_shared<Sections>();
    data->count = static_cast<int>(state.range(0));
    auto table = std::make_shared<TableView>(Rect::make(0, 64, 375, 603));
    table->setDataSource(data);
    table->setDelegate(data);
    window->addSubview(table);
    table->reloadData();
    // A section's height assumes a 22-point header, two 44-point rows and a 22-point footer,
    // because Sections supplies no heights. So s × 132 puts section s at the top, e.g. section 10
    // at y 1,320.
    const double section = 22 + 2 * 44 + 22;
    for (auto _ : state) {
        for (int s = 0; s < data->count; ++s) table->setContentOffset(Point{0, s * section});
        table->setContentOffset(Point{0, 0});
    }
    state.counters["frames"] = data->count;
    // Marking the count as an iteration-invariant rate and inverting it turns per_frame into the
    // time of one iteration divided by count, which is the time per frame.
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(data->count),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    window->removeAllSubviews();
}
BENCHMARK(BM_TableScrollThroughSections)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Which row a tap lands on, in a table of 100,000 rows (50,000 sections of two).
void BM_TableRowAtPoint(benchmark::State& state) {
    platform::RunLoop::main().bindToCurrentThread();
    auto data = std::make_shared<Sections>();
    data->count = 50000;
    // The table is never added to a window; looking up the row at a point uses only the table's
    // own layout.
    auto table = std::make_shared<TableView>(Rect::make(0, 0, 375, 603));
    table->setDataSource(data);
    table->setDelegate(data);
    table->reloadData();
    double y = 0, end = table->contentSize().height;
    for (auto _ : state) {
        // The prime stride, with the wrap done by subtracting end, keeps y within 0 to end and
        // spreads the lookups over the whole table instead of repeating a few positions.
        y += 9973;
        if (y >= end) y -= end;
        benchmark::DoNotOptimize(table->indexPathForRowAtPoint(Point{100, y}));
    }
}
BENCHMARK(BM_TableRowAtPoint)->Unit(benchmark::kNanosecond);

}  // namespace
