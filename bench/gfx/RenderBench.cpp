// Rendering a full phone screen of typical content: navigation bar, background picture and a
// table of ten rows with icons, Chinese titles, details, separators and arrows, at scale 2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/widgets/AppImages.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"

using namespace gfx;

namespace {

const char* kTitles[] = {"我的账户", "收益明细", "邀请好友", "消息中心", "帮助中心",
                         "关于我们", "意见反馈", "银行卡",   "安全保障", "设置"};

void drawScreen(GraphicsContext& g) {
    const double W = 375, H = 667;
    g.drawImage(Image::named("public_bg"), Rect::make(0, 0, W, H));
    // Navigation bar with a title and a back arrow.
    g.setFillColor(Color::rgb(26, 26, 26));
    g.fillRect(Rect::make(0, 0, W, 64));
    AttributedString title("我的信息", Font::boldSystemFont(18), Color::white());
    title.setParagraphStyle({0, TextAlignment::Center, LineBreakMode::TruncateTail});
    g.drawText(title, Rect::make(60, 20, W - 120, 44), VerticalAlignment::Center, 1);
    g.drawImage(Image::named("back"), Point{15, 32});
    // Table rows.
    for (int i = 0; i < 10; ++i) {
        double y = 64 + i * 58;
        g.setFillColor(Color::rgb(34, 34, 34));
        g.fillRect(Rect::make(0, y, W, 58));
        g.drawImage(Image::named(i % 2 ? "bill_reward" : "bank_icon_" + std::to_string(i)), Rect::make(15, y + 14, 30, 30));
        AttributedString name(kTitles[i], Font::systemFont(16), Color::white());
        g.drawText(name, Rect::make(55, y + 8, 200, 22), VerticalAlignment::Center, 1);
        char text[64];
        std::snprintf(text, sizeof text, "2016-03-0%d 收益 12.%d元", i % 9 + 1, 10 + i);
        AttributedString detail(text, Font::systemFont(12), Color::rgb(169, 161, 148));
        g.drawText(detail, Rect::make(55, y + 32, 220, 18), VerticalAlignment::Center, 1);
        std::snprintf(text, sizeof text, "+%d.00", 100 + i * 7);
        AttributedString amount(text, Font::named("Eurostile", 17),
                                Color::rgb(153, 204, 0));
        amount.setParagraphStyle({0, TextAlignment::Right, LineBreakMode::Clip});
        g.drawText(amount, Rect::make(W - 150, y, 120, 58), VerticalAlignment::Center, 1);
        g.drawImage(Image::named("into"), Point{W - 22, y + 22});
        g.setFillColor(Color::rgb(51, 51, 51));
        g.fillRect(Rect::make(15, y + 57.5, W - 15, 0.5));
    }
}

void BM_FullScreenTable(benchmark::State& state) {
    strido::registerAppImages();  // the app's own pictures, as the screens use them
    Bitmap bmp({375, 667}, 2, true);
    drawScreen(bmp.context());  // warms the named pictures and the font caches
    for (auto _ : state) {
        drawScreen(bmp.context());
        benchmark::DoNotOptimize(bmp.context().cairo());
    }
}
BENCHMARK(BM_FullScreenTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FullScreenTableToPNG(benchmark::State& state) {
    for (auto _ : state) {
        Bitmap bmp({375, 667}, 2, true);
        drawScreen(bmp.context());
        benchmark::DoNotOptimize(bmp.pngData());
    }
}
BENCHMARK(BM_FullScreenTableToPNG)->Unit(benchmark::kMillisecond);

}  // namespace
