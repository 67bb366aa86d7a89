// The history's speed goals, at scale 2:
//  - the landscape chart of a year (365 points): a full redraw in at most 4 ms;
//  - the history list scrolling one screen: at most 4 ms a frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestEnv.h"
#include "core/widgets/AppImages.h"
#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/WorkerQueue.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/TableView.h"
#include "steps/StepsImages.h"
#include "steps/VNBrokenLineView.h"
#include "steps/VNHistoryTableViewCell.h"

using namespace strido;

namespace {

// Gives each benchmark a new phone in its own temporary folder, with images registered and both
// the device and the image catalogue at scale 2; the destructor resets the frame clock, the worker
// queue and the main run loop, then deletes the folder.
struct FreshPhone {
    std::string dir = testenv::makeTempDir("strido-history-bench");
    FreshPhone() {
        testenv::startFreshPhone(dir);
        ui::FrameClock::shared().reset();
        registerAppImages();
        registerStepsImages();
        platform::Device::current().scale = 2;
        gfx::Image::setCatalogueScale(2);
    }
    ~FreshPhone() {
        ui::FrameClock::shared().reset();
        platform::WorkerQueue::global().setInline(false);
        platform::RunLoop::main().reset();
        std::filesystem::remove_all(dir);
    }
};

// A page payload of n days, newest first.
nlohmann::json year(int n) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < n; ++i) {
        // Dates repeat every 336 entries (28 days × 12 months): entry 0 is 2016-01-01, entry 28 is
        // 2016-02-01, and entry 336 is 2016-01-01 again, so a 365-day page holds repeated dates.
        const int day = 1 + i % 28, month = 1 + (i / 28) % 12;
        char date[16];
        std::snprintf(date, sizeof date, "2016-%02d-%02d", month, day);
        // Steps stay within 2000..16999 and income within 0.5..1.7 (i % 13 is at most 12), which
        // match the payload's maxStep and maxIncome.
        list.push_back({{"principal", "5000.00"}, {"date", date}, {"steps", std::to_string(2000 + (i * 7919) % 15000)},
                        {"income", std::to_string(0.5 + (i % 13) / 10.0)}, {"apr", "7.20"}});
    }
    return {{"datetime", "2016-01-01"}, {"list", list}, {"totalIncome", 300.5}, {"maxIncome", 1.7},
            {"totalStep", 3000000}, {"maxStep", 16999}};
}

void BM_LandscapeChartOfAYear(benchmark::State& state) {
    FreshPhone phone;
    const double W = platform::Device::current().screenWidth, H = platform::Device::current().screenHeight;
    auto model = VNHistoryColumnarMoudel::initWithDataandTheType(year(365), VNHistoryColumnarMoudel::kSteps);
    // Width and height are swapped so that the chart fills the screen turned to landscape.
    auto chart = VNBrokenLineView::initWithFrameandColumnarDataandTypeandScreenType(
        ui::Rect::make(0, 0, H, W), model, VNHistoryColumnarMoudel::kSteps, VNBrokenLineView::kLandscape);
    for (auto _ : state) {
        // Marking the chart dirty on each iteration makes each render a full redraw and not a
        // reuse of the last drawing.
        chart->setNeedsDisplay();
        auto image = ui::renderToImage(*chart, 2);
        benchmark::DoNotOptimize(image);
    }
    state.counters["points"] = double(model->dataArray.size());
    // Iterations as a rate, inverted, give the elapsed time per iteration.
    state.counters["ms_per_redraw"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LandscapeChartOfAYear)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The list of a year's rows as the history screen fills it.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<std::shared_ptr<VNHistoryCellModel>> models;
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return int(models.size()); }
    // A cell from the reuse queue is filled if one is there; otherwise a new one is made with the
    // same identifier, so scrolling reuses the cells that leave the screen.
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override {
        auto cell = std::dynamic_pointer_cast<VNHistoryTableViewCell>(
            t.dequeueReusableCellWithIdentifier(VNHistoryTableViewCell::kReuseIdentifier));
        if (!cell)
            cell = VNHistoryTableViewCell::initWithStylereuseIdentifier(ui::TableViewCellStyle::Default,
                                                                       VNHistoryTableViewCell::kReuseIdentifier);
        // Odd rows get a dark grey background and even rows stay clear, which gives the list
        // alternate stripes.
        cell->contentView().setBackgroundColor(ip.row % 2 ? ui::Color::rgb(26, 26, 26) : ui::Color::clear());
        cell->setCellData(*models[std::size_t(ip.row)]);
        return cell;
    }
    // Every row is 70 points high, and the scroll loop's limit of 365 × 70 depends on this.
    double tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 70; }
};

void BM_HistoryListScrollFrame(benchmark::State& state) {
    FreshPhone phone;
    const double W = platform::Device::current().screenWidth, H = platform::Device::current().screenHeight;
    ui::Application::resetShared();
    auto window = ui::Window::make();
    window->setBackgroundColor(ui::Color::rgb(17, 17, 17));
    auto rows = std::make_shared<Rows>();
    for (const auto& item : year(365)["list"]) rows->models.push_back(VNHistoryCellModel::initWithData(item));
    // The table takes the screen's height less 167 points and starts 110 points down.
    const double height = H - 57 - 110;
    auto table = std::make_shared<ui::TableView>(ui::Rect::make(0, 110, W, height));
    table->setBackgroundColor(ui::Color::clear());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    window->makeKeyAndVisible();
    // Half a second on the run loop lets the window's start-up work finish before the timed loop.
    platform::RunLoop::main().advance(0.5);
    // One screen's height over 30 frames, again and again down the year.
    const double step = height / 30;
    double offset = 0;
    for (auto _ : state) {
        offset += step;
        // The largest offset is 25550 points less the table's height; going past it wraps to the
        // top. With a height of 600, the step is 20 points and the wrap comes after 1248 frames.
        if (offset > 365 * 70 - height) offset = 0;
        table->setContentOffset({0, offset});
        // Moving the clock by one frame lets the table handle the new offset and its cells before
        // the window is drawn.
        platform::RunLoop::main().advance(ui::FrameClock::kFrameInterval);
        auto image = ui::renderToImage(*window, 2);
        benchmark::DoNotOptimize(image);
    }
    state.counters["ms_per_frame"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Clears the shared application again, so the window is gone before the phone is torn down.
    ui::Application::resetShared();
}
BENCHMARK(BM_HistoryListScrollFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
