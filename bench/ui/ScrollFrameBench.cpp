// What one frame costs when the contents are far larger than the screen: a
// scroll view of N labels, and one label of N lines, each drawn at scale 2 on
// a 375 x 667 screen. The cost must follow what is visible, not N.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/ui/UI.h"
#include "platform/ui/controls/ScrollView.h"

namespace {

using namespace ui;

struct Screen {
    WindowPtr window;
    std::shared_ptr<ScrollView> scroll;
    Screen() {
        platform::RunLoop::main().bindToCurrentThread();
        platform::RunLoop::main().useVirtualClock();
        window = std::make_shared<Window>(Rect::make(0, 0, 375, 667));
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        scroll = std::make_shared<ScrollView>(Rect::make(0, 64, 375, 603));
        window->addSubview(scroll);
    }
    ~Screen() { window->removeAllSubviews(); }
    // One frame at an offset that moves a little each time (as a finger does).
    void frames(benchmark::State& state) {
        double span = scroll->contentSize().height - 603, y = span / 2;
        renderToImage(*window, 2);  // text laid out once, fonts warm
        for (auto _ : state) {
            y += 7;
            if (y > span) y = 0;
            scroll->setContentOffset(Point{0, y});
            gfx::Image frame = renderToImage(*window, 2);
            benchmark::DoNotOptimize(frame.pixelWidth());
        }
    }
};

void BM_ScrollViewOfLabelsFrame(benchmark::State& state) {
    Screen screen;
    auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto label = std::make_shared<Label>(Rect::make(15, i * 30, 345, 30));
        label->setText("第" + std::to_string(i) + "天 步数 " + std::to_string(6000 + i % 4000) + " 收益 0.35元");
        label->setFont(Font::systemFont(15));
        screen.scroll->addSubview(label);
    }
    screen.scroll->setContentSize(Size{375, n * 30.0});
    screen.frames(state);
}
BENCHMARK(BM_ScrollViewOfLabelsFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LongLabelFrame(benchmark::State& state) {
    Screen screen;
    auto n = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < n; ++i) text += "第" + std::to_string(i) + "行：每天走路，步数换收益。\n";
    text.pop_back();
    auto label = std::make_shared<Label>();
    label->setNumberOfLines(0);
    label->setFont(Font::systemFont(15));
    label->setText(text);
    platform::RunLoop::main().runUntilIdle();  // a long text is measured in slices on the main loop
    Size size = label->sizeThatFits(Size{345, 0});
    label->setFrame(Rect::make(15, 0, 345, size.height));
    screen.scroll->addSubview(label);
    screen.scroll->setContentSize(Size{375, size.height});
    screen.frames(state);
}
BENCHMARK(BM_LongLabelFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
