// Rendering a full 375 x 667 screen at scale 2: a navigation bar and ten rows of
// Chinese text with an icon each, on a picture background, through the view tree.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/UI.h"

namespace {

using namespace ui;

// Builds one 30 by 30 point round icon at scale 2, filled with the given colour edge to edge.
gfx::Image icon(Color c) {
    return gfx::Image::draw({30, 30}, 2, [c](gfx::GraphicsContext& ctx) {
        ctx.setFillColor(c);
        ctx.fillEllipseInRect(Rect::make(0, 0, 30, 30));
    });
}

// The backdrop is a vertical gradient from y 0 to y 667, spanning the whole 375 by 667 screen, so
// the background picture covers every row.
gfx::Image backdrop() {
    return gfx::Image::draw({375, 667}, 2, [](gfx::GraphicsContext& ctx) {
        ctx.drawLinearGradient({Color::rgb(20, 30, 40), Color::rgb(60, 70, 80)}, {}, {0, 0}, {0, 667});
    });
}

class Screen : public ViewController {
public:
    // The rows start at y 64, under the navigation bar, and step by 55. The last row (i = 9)
    // starts at 64 + 495 = 559 and ends at 614, inside the 667-point screen.
    void viewDidLoad() override {
        setTitle("我的资料");
        auto bg = std::make_shared<ImageView>(backdrop());
        bg->setFrame(view()->bounds());
        view()->addSubview(bg);
        // Only two icons are drawn, and the rows share them by parity, so building the screen does
        // not draw ten images.
        gfx::Image icons[2] = {icon(Color::rgb(153, 204, 0)), icon(Color::rgb(55, 170, 243))};
        const char* titles[] = {"昵称", "手机号", "姓名", "身份证", "银行卡", "今日步数", "历史收益", "邀请好友", "消息中心", "帮助"};
        for (int i = 0; i < 10; ++i) {
            auto row = std::make_shared<View>(Rect::make(0, 64 + i * 55, 375, 55));
            // Odd rows stay clear and even rows get a dark grey fill, which stripes the list over
            // the backdrop.
            row->setBackgroundColor(i % 2 ? Color::clear() : Color::white(0.133, 1));
            auto image = std::make_shared<ImageView>(icons[i % 2]);
            image->setFrame(Rect::make(15, 12, 30, 30));
            auto title = std::make_shared<Label>(Rect::make(55, 0, 120, 55));
            title->setText(titles[i]);
            title->setFont(Font::systemFont(15));
            title->setTextColor(Color::white(0.8, 1));
            auto detail = std::make_shared<Label>(Rect::make(180, 0, 180, 55));
            // Each detail text differs, e.g. for i = 3 it is "138****1021 已绑定".
            detail->setText("138****" + std::to_string(1000 + i * 7) + " 已绑定");
            detail->setFont(Font::systemFont(15));
            detail->setTextColor(Color::white(0.8, 1));
            detail->setTextAlignment(TextAlignment::Right);
            // The 0.5-point separator sits at y 54.5, flush with the bottom edge of the 55-point
            // row.
            auto line = std::make_shared<View>(Rect::make(15, 54.5, 360, 0.5));
            line->setBackgroundColor(Color::white(1, 0.2));
            // Wrapping each view in ViewPtr gives the braced list one element type; line is
            // already a plain View pointer.
            for (auto& v : {ViewPtr(image), ViewPtr(title), ViewPtr(detail), line}) row->addSubview(v);
            view()->addSubview(row);
        }
    }
};

void BM_RenderFullScreen(benchmark::State& state) {
    // The virtual clock and the default device settings make every run start from the same time
    // and screen metrics.
    platform::RunLoop::main().useVirtualClock();
    platform::Device::resetToDefaults();
    auto window = Window::make();
    auto nav = std::make_shared<NavigationController>(std::make_shared<Screen>());
    nav->navigationBar().setBarTintColor(Color::black());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // This first render happens before the timed loop, so loading fonts and laying out text once
    // is not counted in the per-frame figure.
    renderToImage(*window);  // warm the font and text caches
    if (const char* out = std::getenv("STRIDO_BENCH_PNG")) renderToPNG(*window, out, 2);
    for (auto _ : state) {
        gfx::Image img = renderToImage(*window, 2);
        benchmark::DoNotOptimize(img);
    }
}
// The benchmark runs five times, and only the mean, median and spread are reported.
BENCHMARK(BM_RenderFullScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HitTestAndTap(benchmark::State& state) {
    platform::RunLoop::main().useVirtualClock();
    auto window = Window::make();
    auto nav = std::make_shared<NavigationController>(std::make_shared<Screen>());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    for (auto _ : state) {
        // The point (200, 300) lands in row 4 (284 to 339), which is the "银行卡" row, inside its
        // detail label (x 180 to 360).
        benchmark::DoNotOptimize(window->tap({200, 300}));
    }
}
BENCHMARK(BM_HitTestAndTap)->Unit(benchmark::kMicrosecond);

}  // namespace
