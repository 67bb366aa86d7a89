// Pictures of the history (portrait list, chart tab and the landscape
// panel), the ranking and the share card, compared with their references.

#include "HistoryTestSupport.h"
#include "Snapshot.h"
#include "platform/ui/Render.h"

using namespace historytest;

namespace {

// Adds to the history fixture one way to picture the window after its animations have settled,
// used by every test below.
class HistorySnapshotTest : public HistoryTest {
protected:
    // The picture once the progress overlay has faded.
    gfx::Image frame() {
        pass(1.5);
        // Renders at scale 1.0, so each picture is compared at the reference images' point size.
        return ui::renderToImage(*delegate->window(), 1.0);
    }
};

TEST_F(HistorySnapshotTest, HistoryListChartsAndLandscape) {
    // Seven days counted back from the fixed day make the list, and the totals reply supplies the
    // header figures.
    server->script(kList, Reply::envelope(0, "", page(0, 7)));
    server->script(kTotals, Reply::envelope(0, "", {{"principal", "123.45"}, {"steps", "98765"}}));
    auto h = openHistory();
    testenv::expectSnapshot(frame(), "tests/snapshots/steps_history_list.png");
    // Each switch gets 0.5 s to settle before frame() adds its own wait, so the picture shows the
    // finished switch.
    ASSERT_TRUE(delegate->window()->tapView(*h->dataChartButton));
    pass(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/steps_history_charts.png");
    ASSERT_TRUE(tapId(VNHistoryViewController::kStepsChartId));
    pass(0.5);
    testenv::expectSnapshot(frame(), "tests/snapshots/steps_history_landscape.png");
}

TEST_F(HistorySnapshotTest, Ranking) {
    nlohmann::json list = nlohmann::json::array();
    const char* names[] = {"走路王", "晨跑的猫", "小步快走", "遛狗达人", "不坐电梯", "夜跑者"};
    // Six entries ranked 1 to 6, with values falling by 1500 from 18000 to 10500.
    for (int i = 0; i < 6; ++i)
        list.push_back({{"headImg", nullptr}, {"nickname", names[i]}, {"value", std::to_string(18000 - i * 1500)}, {"rank", i + 1}});
    server->script(kRank, Reply::envelope(0, "", {{"rankList", list}, {"value", "9000"}, {"rank", "12"}, {"nickname", "走路的人"}}));
    // The second reply sends its value as a number and leaves out the nickname.
    server->script(kRank, Reply::envelope(0, "", {{"rankList", list}, {"value", 1.23}, {"rank", "9"}}));
    open<VNRankingViewController>("VNRankingViewController");
    testenv::expectSnapshot(frame(), "tests/snapshots/steps_ranking.png");
}

TEST_F(HistorySnapshotTest, ShareCard) {
    // The share reply is dated on the day that dayBefore counts back from.
    server->script(kPreShare, Reply::envelope(0, "", {{"shareUserId", "S1"}, {"steps", "9000"}, {"apr", "8.80"},
                                                      {"date", "2016-03-02"}}));
    open<VNShareViewController>("VNShareViewController");
    testenv::expectSnapshot(frame(), "tests/snapshots/steps_share_card.png");
}

}  // namespace
