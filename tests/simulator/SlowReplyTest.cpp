// A step that sends a service request settles when the reply has been handled, however slow
// the reply and however busy the machine: the view dump is the one a quiet run gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "CpuLoad.h"
#include "Runner.h"
#include "Script.h"
#include "ScriptedServer.h"
#include "TestEnv.h"
#include "core/service/VNBaseHandle.h"
#include "platform/InFlight.h"
#include "platform/WorkerQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

using simtest::CpuLoad;
using testsupport::Reply;

class SlowReplyTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::WorkerQueue::global().setInline(false);  // as on the phone
        server = &testsupport::ScriptedServer::sharedForRun();
        server->clear();
        strido::VNHttpsHandle::newInstance().setBaseURL(server->baseURL("/stridoApp"));

        window = std::make_shared<ui::Window>(gfx::Rect::make(0, 0, 200, 120));
        auto root = std::make_shared<ui::View>(gfx::Rect::make(0, 0, 200, 120));
        window->addSubview(root);
        answer = std::make_shared<ui::Label>(gfx::Rect::make(10, 10, 180, 20));
        answer->setText("等待");
        root->addSubview(answer);
        // Asks the service twice in turn and shows what it said.
        auto ask = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect::make(10, 40, 180, 30));
        ask->setTitle("查询");
        std::weak_ptr<ui::Label> weak = answer;
        ask->addAction(ui::ControlEvent::TouchUpInside, [weak] {
            strido::VNHttpsHandle::newInstance().callURLStringparameterscallback(
                strido::VNBaseHandle::kGET, "strido/common/getAd", nullptr, [weak](const strido::VNResponse& first) {
                    strido::VNHttpsHandle::newInstance().callURLStringparameterscallback(
                        strido::VNBaseHandle::kGET, "strido/common/startPic", nullptr,
                        [weak, firstText = first.responseContent](const strido::VNResponse& second) {
                            if (auto label = weak.lock()) label->setText(firstText + "，" + second.responseContent);
                        });
                });
        });
        root->addSubview(ask);
    }

    void TearDown() override {
        for (auto& v : std::vector<ui::ViewPtr>(window->subviews())) v->removeFromSuperview();
        window.reset();
        answer.reset();
        PlatformTest::TearDown();
    }

    // Plays the script with replies that take `delay` seconds (the first one `firstDelay`, when
    // given); the shot's view dump.
    std::string play(double delay, double settleTimeout = platform::InFlight::kSettleTimeout,
                     const std::string& steps = "tap 查询\n", double firstDelay = -1) {
        server->clear();
        server->script("/stridoApp/strido/common/getAd",
                       Reply::envelope(0, "第一", nullptr).after(firstDelay < 0 ? delay : firstDelay));
        server->script("/stridoApp/strido/common/startPic", Reply::envelope(0, "第二", nullptr).after(delay));
        sim::RunOptions options;
        options.outDir = dataDir + "/shots";
        options.scale = 1;
        options.settleTimeoutSeconds = settleTimeout;
        sim::PhoneHooks hooks;
        hooks.window = [this] { return window.get(); };
        sim::Runner runner(options, hooks);
        auto parsed = sim::parseScript(steps + "shot answer\n");
        EXPECT_TRUE(parsed.script) << parsed.error->message;
        if (!parsed.script) return {};
        auto result = runner.run(*parsed.script);
        EXPECT_TRUE(result.ok) << result.message;
        std::ifstream in(options.outDir + "/answer.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testsupport::ScriptedServer* server = nullptr;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Label> answer;
};

TEST_F(SlowReplyTest, SlowRepliesOnABusyMachineGiveTheQuietRunsDump) {
    const std::string quiet = play(0);
    ASSERT_NE(quiet.find("第一，第二"), std::string::npos) << quiet;
    answer->setText("等待");

    std::string busy;
    {
        CpuLoad load;
        busy = play(0.3);
    }
    EXPECT_EQ(busy, quiet);
}

// The phone's clock stands still while a step settles: a reply that comes later in real
// seconds than the call's own time-out (a busy machine) still lands while the step may settle.
// The first call, given 10 s, is answered after 10.5 real seconds; the step may settle for 30
// (and the runner gives a call as long in real time).
TEST_F(SlowReplyTest, AReplyLaterThanTheCallsTimeOutStillLandsWhileTheStepMaySettle) {
    const std::string dump = play(0, 30, "tap 查询\n", 10.5);
    EXPECT_NE(dump.find("第一，第二"), std::string::npos) << dump;
}

// A call the service answers later than the call's own time-out (10 s on the phone's clock)
// plays the app's time-out once the phone's time passes it, the same on a quiet and a busy
// machine; one answered in time lands when its time comes.
TEST_F(SlowReplyTest, AnAnswerLaterThanTheCallsTimeOutPlaysTheTimeOutOnAnyMachine) {
    const std::string late = "late strido/common/getAd 12\ntap 查询\nwait 9\nexpect 等待\nwait 3\n";
    const std::string quiet = play(0, platform::InFlight::kSettleTimeout, late);
    EXPECT_NE(quiet.find("网络异常，请检查您的网络设置，第二"), std::string::npos) << quiet;
    answer->setText("等待");
    std::string busy;
    {
        CpuLoad load;
        busy = play(0.3, platform::InFlight::kSettleTimeout, late);
    }
    EXPECT_EQ(busy, quiet);

    answer->setText("等待");
    const std::string inTime =
        play(0, platform::InFlight::kSettleTimeout, "late strido/common/getAd 5\ntap 查询\nwait 4\nexpect 等待\nwait 2\n");
    EXPECT_NE(inTime.find("第一，第二"), std::string::npos) << inTime;
}

}  // namespace
