// The same kind of screen through the view toolkit: a window whose screen is a bar over a table
// of ten rows, drawn by the toolkit's renderer at scale 2.
#include <benchmark/benchmark.h>

#include "Gallery.h"
#include "platform/RunLoop.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"

namespace {

std::shared_ptr<ui::Window> tableWindow() {
    platform::RunLoop::main().bindToCurrentThread();
    platform::RunLoop::main().useVirtualClock();
    auto window = std::make_shared<ui::Window>(gfx::Rect::make(0, 0, 375, 667));
    window->setRootViewController(sim::makeTableScreen());
    window->makeKeyAndVisible();
    window->layoutTree();
    return window;
}

// One frame into a screen-sized bitmap that is kept, as a display would.
void BM_WindowWithTable(benchmark::State& state) {
    auto window = tableWindow();
    gfx::Bitmap bmp({375, 667}, 2, true);
    ui::renderInContext(*window, bmp.context());  // warms fonts and pictures
    for (auto _ : state) {
        ui::renderInContext(*window, bmp.context());
        benchmark::DoNotOptimize(bmp.context().cairo());
    }
}
BENCHMARK(BM_WindowWithTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same with a fresh picture each time (what a shot costs before PNG writing).
void BM_WindowWithTableToImage(benchmark::State& state) {
    auto window = tableWindow();
    ui::renderToImage(*window, 2);
    for (auto _ : state) benchmark::DoNotOptimize(ui::renderToImage(*window, 2));
}
BENCHMARK(BM_WindowWithTableToImage)->Unit(benchmark::kMillisecond);

}  // namespace
