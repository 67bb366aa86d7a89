// A help page of 100,000 short paragraphs (about 1.3 MB of HTML) opens and
// scrolls without a frame over 16 ms. A frame here is what the main loop does
// in one sixtieth of a second (the text measured so far grows a stretch at a
// time) plus drawing the screen at scale 2. Reported: the opening frame, the
// longest and the median of the frames after it while the page is flung
// through (the frame that first shows the text among them, also given on its
// own), and the frame after a jump to the end, in the main thread's CPU
// time (the page itself is read on a worker). The page opens under a
// navigation bar drawn before it, as on the phone.

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/WebView.h"

namespace {

using namespace ui;

// The main thread's own CPU time: on a shared machine wall time also counts other programs' turns.
double now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string longPage(int paragraphs) {
    std::string html = "<html><head><title>帮助中心</title></head><body>";
    for (int i = 0; i < paragraphs; ++i) html += "<p>第" + std::to_string(i) + "条</p>";
    return html + "</body></html>";
}

void BM_LongPageOpenAndScroll(benchmark::State& state) {
    auto& loop = platform::RunLoop::main();
    loop.bindToCurrentThread();
    loop.useVirtualClock();
    const std::string html = longPage(static_cast<int>(state.range(0)));
    double open = 0, longest = 0, jump = 0, median = 0, shown = 0;
    for (auto _ : state) {
        auto window = std::make_shared<Window>(Rect::make(0, 0, 375, 667));
        window->makeKeyAndVisible();
        // The page opens under a navigation bar with a back button, shown before
        // it as on the phone (so the process's first text, which loads the font
        // set-up, does not count as the page's).
        auto bar = std::make_shared<Label>(Rect::make(0, 20, 375, 44));
        bar->setFont(Font::boldSystemFont(17));
        bar->setTextAlignment(TextAlignment::Center);
        bar->setText("帮助中心");
        window->addSubview(bar);
        auto back = std::make_shared<Label>(Rect::make(8, 20, 60, 44));
        back->setText("返回");
        window->addSubview(back);
        auto web = std::make_shared<WebView>(Rect::make(0, 64, 375, 603));
        window->addSubview(web);
        renderToImage(*window, 2);

        std::string page = html;  // handed over as a download hands its body over
        double t0 = now();
        web->loadHTMLString(std::move(page));
        renderToImage(*window, 2);
        open = now() - t0;

        std::vector<double> frames;
        double y = 0;
        for (int f = 0; f < 600; ++f) {
            double t = now();
            bool waiting = web->pageText().empty();
            loop.advance(1.0 / 60);
            y = std::min(y + 400, web->maximumContentOffset().y);
            web->setContentOffset(Point{0, y});
            renderToImage(*window, 2);
            frames.push_back(now() - t);
            if (waiting && !web->pageText().empty()) shown = frames.back();
        }
        double t = now();
        web->setContentOffset(web->maximumContentOffset());
        renderToImage(*window, 2);
        jump = now() - t;
        if (web->pageText().empty()) state.SkipWithError("the page never showed");
        std::sort(frames.begin(), frames.end());
        longest = frames.back();
        median = frames[frames.size() / 2];
        state.counters["bytes"] = static_cast<double>(html.size());
        state.counters["content_height"] = web->contentSize().height;
        window->removeAllSubviews();
        loop.reset();
    }
    state.counters["open_ms"] = open * 1e3;
    state.counters["longest_frame_ms"] = longest * 1e3;
    state.counters["median_frame_ms"] = median * 1e3;
    state.counters["shown_frame_ms"] = shown * 1e3;
    state.counters["jump_to_end_ms"] = jump * 1e3;
}
BENCHMARK(BM_LongPageOpenAndScroll)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
