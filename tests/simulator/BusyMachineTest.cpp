// A script gives the same view dumps on a busy machine with slow replies as on a quiet one:
// each step settles when the work it started has ended, not after a moment of quiet.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "CpuLoad.h"
#include "ScriptedServer.h"
#include "SimProcess.h"
#include "TestEnv.h"

namespace {

using simtest::CpuLoad;
using testsupport::Reply;

// The app's first start (the home screen's guide put away), then the side menu's help page, which the service sends.
const char* kScript =
    "tap 确定\n"
    "wait 3.6\n"
    "drag @300,300 @60,300\n"
    "wait 1\n"
    "drag @300,300 @60,300\n"
    "wait 1\n"
    "tap 立即体验\n"
    "wait 1\n"
    "tap #guideNext\n"
    "wait 0.5\n"
    "tap #guideDone\n"
    "wait 0.5\n"
    "tap #homeMenu\n"
    "wait 0.5\n"
    "shot menu\n"
    "tap 帮助中心\n"
    "wait 1\n"
    "shot help\n";

const char* kHelpPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>帮助</title></head>"
    "<body><h1>帮助</h1><p>走得越多，收益越高。</p></body></html>";

class BusyMachineTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::makeTempDir("strido-sim-busy"); }
    void TearDown() override { testenv::removeTree(dir); }

    // Plays the script on a fresh phone against the server; the two dumps.
    std::vector<std::string> play(const std::string& name) {
        const std::string script = dir + "/help.script";
        simtest::writeFile(script, kScript);
        const std::string out = dir + "/" + name;
        auto run = simtest::runSim({"--script", script, "--out", out, "--quiet", "--no-standin", "--app-url",
                                    server.baseURL("/stridoApp"), "--account-url", server.baseURL("/hadrixApp")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return {simtest::readFile(out + "/menu.json"), simtest::readFile(out + "/help.json")};
    }

    void answer(double delaySeconds) {
        server.clear();
        server.setDefault(Reply::envelope(0, "", nlohmann::json::object()).after(delaySeconds));
        server.script("/stridoApp/strido/web/help",
                      Reply::raw(kHelpPage, "text/html; charset=utf-8").after(delaySeconds * 2));
    }

    std::string dir;
    testsupport::ScriptedServer server;
};

TEST_F(BusyMachineTest, SlowRepliesOnABusyMachineGiveTheSameDumps) {
    answer(0);
    const auto quiet = play("quiet");
    ASSERT_NE(quiet[1].find("走得越多，收益越高。"), std::string::npos) << quiet[1];
    ASSERT_GT(server.requestCount(), 1u);

    answer(0.25);
    std::vector<std::string> busy;
    {
        CpuLoad load;
        busy = play("busy");
    }
    EXPECT_EQ(busy[0], quiet[0]);
    EXPECT_EQ(busy[1], quiet[1]);
    EXPECT_GT(server.requestCount(), 1u);
}

}  // namespace
