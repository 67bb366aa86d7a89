// A gesture stroke across all nine circles of the lock (1 2 3 6 5 4 7 8 9),
// one finger moving at 60 Hz in steps of about 12 points, each move followed
// by a redraw at scale 2 on a 375 x 667 screen. The figure that matters is
// the time per move ("per_move"): touch handling plus the redraw. Three
// redraws are timed: the grid (the part a move changes), the whole gesture
// view, and the whole window. Time each in a process of its own
// (--benchmark_filter=redraw_grid, ...): after pictures of another size in
// the same process the drawing library comes out several times slower, which
// is no part of the lock's own work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "account/AccountScreens.h"
#include "account/PCCircleViewConst.h"
#include "account/VNGestureView.h"
#include "core/widgets/AppImages.h"
#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"

using namespace strido;

namespace {

struct Lock {
    std::string dir = testenv::makeTempDir("strido-gesture-bench");
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<VNGestureView> view;
    std::vector<gfx::Point> path;  // every finger position of one stroke

    Lock() {
        testenv::startFreshPhone(dir);
        auto& d = platform::Device::current();
        d.screenWidth = 375;
        d.screenHeight = 667;
        d.scale = 2;
        registerAppImages();
        registerAccountImages();
        ui::Application::resetShared();
        PCCircleViewConst::saveGestureKey(std::string("14789"), kGestureFinalSaveKey);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        view = VNGestureView::initWithFramegestureTypetouchIDBtnHidden(window->bounds(), GestureTypeVerify, true);
        window->addSubview(view);
        window->layoutTree();
        std::vector<gfx::Point> centres;
        for (char c : std::string("123654789")) {
            auto circle = view->circleView()->viewWithTag(c - '0');
            centres.push_back(circle->convertPointToView(circle->bounds().center(), nullptr));
        }
        for (std::size_t i = 1; i < centres.size(); ++i) {
            const gfx::Point a = centres[i - 1], b = centres[i];
            const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 12));
            for (int s = 1; s <= steps; ++s) {
                const double t = static_cast<double>(s) / steps;
                path.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            }
        }
        path.insert(path.begin(), centres.front());
    }
    ~Lock() {
        view.reset();
        window.reset();
        ui::Application::resetShared();
        platform::RunLoop::main().reset();
        std::filesystem::remove_all(dir);
    }
};

enum class Redraw { Grid, GestureView, Window };

template <Redraw What>
void BM_GestureStrokeAcrossNineCircles(benchmark::State& state) {
    Lock lock;
    auto& loop = platform::RunLoop::main();
    const int moves = static_cast<int>(lock.path.size()) - 1;
    ui::View& redrawn = What == Redraw::Window ? static_cast<ui::View&>(*lock.window)
                        : What == Redraw::GestureView ? static_cast<ui::View&>(*lock.view)
                                                      : static_cast<ui::View&>(*lock.view->circleView());
    for (auto _ : state) {
        lock.window->sendTouch(ui::TouchPhase::Began, lock.path.front());
        for (int i = 1; i <= moves; ++i) {
            loop.advance(1.0 / 60);
            lock.window->sendTouch(ui::TouchPhase::Moved, lock.path[i]);
            benchmark::DoNotOptimize(ui::renderToImage(redrawn, 2));
        }
        // The stroke is wiped without a verdict, so every stroke starts alike.
        lock.window->sendTouch(ui::TouchPhase::Cancelled, lock.path.back());
    }
    state.counters["moves"] = moves;
    state.counters["per_move"] = benchmark::Counter(moves, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}

BENCHMARK_TEMPLATE(BM_GestureStrokeAcrossNineCircles, Redraw::Grid)
    ->Name("GestureStroke/redraw_grid")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_GestureStrokeAcrossNineCircles, Redraw::GestureView)
    ->Name("GestureStroke/redraw_gesture_view")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_GestureStrokeAcrossNineCircles, Redraw::Window)
    ->Name("GestureStroke/redraw_whole_window")
    ->Unit(benchmark::kMillisecond);


}  // namespace
