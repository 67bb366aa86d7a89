// The bill screen with 10,000 rows loaded page by page (pages of ten, as the
// service sends them): the heap the rows and the screen hold, per row, for
// 1,000 and 10,000 rows (it must grow at most linearly), and one frame of
// scrolling the list by a screen (cells leave and come back through the
// reuse queue, the new rows are filled and laid out), with and without
// drawing the window; drawn at scale 2, as the phone does.
#include <malloc.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "TestEnv.h"
#include "core/service/VNBaseHandle.h"
#include "core/widgets/AppImages.h"
#include "core/widgets/VNViewController.h"
#include "platform/Device.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/WorkerQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Render.h"
#include "platform/ui/Window.h"
#include "steps/StepsImages.h"
#include "wallet/MoneyScreens.h"
#include "wallet/VNBillViewController.h"

using namespace strido;

namespace {

struct Phone {
    std::string dir = testenv::makeTempDir("strido-wallet-bench");
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<VNNavigationController> nav;
    std::shared_ptr<VNBillViewController> bills;

    Phone() {
        testenv::startFreshPhone(dir);
        platform::Device::current().scale = 2;
        gfx::Image::setCatalogueScale(2);
        VNHttpsHandle::newInstance().setBaseURL("http://127.0.0.1:9/stridoApp");
        // No network: the totals asked for after each page fail at once, off the wire.
        platform::Reachability::setReachable(false);
        registerAppImages();
        registerStepsImages();
        registerMoneyImages();
        ui::Application::resetShared();
        window = std::make_shared<ui::Window>();
        nav = std::make_shared<VNNavigationController>(std::make_shared<VNViewController>());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        bills = std::make_shared<VNBillViewController>();
        nav->pushViewController(bills, false);
        window->layoutTree();
        platform::RunLoop::main().advance(0.5);
    }
    ~Phone() {
        bills.reset();
        nav.reset();
        window.reset();
        ui::Application::resetShared();
        platform::Reachability::reset();
        platform::WorkerQueue::global().setInline(false);
        platform::RunLoop::main().reset();
        std::filesystem::remove_all(dir);
    }
    // Rows arrive as the service's pages do, each page through the screen's own reply handling.
    void loadRows(int count) {
        VNResponse ok;
        ok.isSuccess = true;
        const int pages = count / 10;
        for (int page = 1; page <= pages; ++page) {
            std::vector<VNBillModel> rows(10);
            for (int i = 0; i < 10; ++i) {
                auto& b = rows[static_cast<std::size_t>(i)];
                b.tradeType = (page + i) % 4 + 1;
                b.tradeAmount = std::to_string(page * 10 + i) + ".25";
                b.tradeDate = "2026-12-13 08:00:00";
                b.bananceAmt = "1.00";
            }
            bills->currPage = page;
            bills->listReplied("0", page, ok, rows);
            if (page % 50 == 0) platform::RunLoop::main().runUntilIdle();
        }
        platform::RunLoop::main().runUntilIdle();
        window->layoutTree();
    }
};

// The heap in use, large blocks (mapped on their own) included.
std::size_t heapInUse() {
    const auto m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Heap held per row after loading the rows; range(0) rows.
void BM_BillsHeapPerRow(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    double perRow = 0;
    for (auto _ : state) {
        Phone phone;
        const std::size_t before = heapInUse();
        phone.loadRows(rows);
        const std::size_t after = heapInUse();
        perRow = static_cast<double>(after - before) / rows;
        benchmark::DoNotOptimize(phone.bills->currentShowArray.size());
    }
    state.counters["bytes_per_row"] = perRow;
}
BENCHMARK(BM_BillsHeapPerRow)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// One frame: the list moves on by a screen and lays out its new rows; range(0): 1 to draw the window too.
void BM_BillsScrollOneScreen(benchmark::State& state) {
    Phone phone;
    phone.loadRows(10000);
    const bool draw = state.range(0) != 0;
    auto table = phone.bills->tableView();
    const double page = table->bounds().height();
    const double end = table->contentSize().height - page;
    double y = 0;
    for (auto _ : state) {
        y += page;
        if (y > end) y = 0;
        table->setContentOffset(ui::Point{0, y});
        phone.window->layoutTree();
        if (draw) {
            gfx::Image image = ui::renderToImage(*phone.window, 2);
            benchmark::DoNotOptimize(image.pixelWidth());
        }
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
    state.counters["rows"] = static_cast<double>(phone.bills->currentShowArray.size());
}
BENCHMARK(BM_BillsScrollOneScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
