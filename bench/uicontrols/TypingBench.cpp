// Typing a long text into a field: every key goes through the field's checks
// and events, so the cost of a key must not grow with the text already there.
// 40,000 family emoji (720 KB) are to take seconds at most; the two sizes show
// the growth is linear.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/TextField.h"

namespace {

using namespace ui;

void BM_TypeFamilyEmoji(benchmark::State& state) {
    platform::RunLoop::main().bindToCurrentThread();
    platform::RunLoop::main().useVirtualClock();
    const std::string family = "👨‍👩‍👧";
    std::string typed;
    for (int i = 0; i < state.range(0); ++i) typed += family;
    for (auto _ : state) {
        auto window = std::make_shared<Window>(Rect::make(0, 0, 375, 667));
        window->makeKeyAndVisible();
        auto field = std::make_shared<TextField>(Rect::make(20, 100, 335, 40));
        window->addSubview(field);
        field->becomeFirstResponder();
        window->typeText(typed);
        benchmark::DoNotOptimize(field->textLength());
        state.PauseTiming();
        window->endEditing(true);
        window->removeAllSubviews();
        state.ResumeTiming();
    }
    state.counters["keys"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_TypeFamilyEmoji)->Arg(4000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
