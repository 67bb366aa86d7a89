// A few hundred random user actions on the app against the stand-in, seeded: no crash, no
// sanitizer report, no view with a frame that is not finite, every step settles; and the
// record of the run plays again to the same screens.
//
// A longer run by hand:  STRIDO_RANDOM_ACTIONS=5000 STRIDO_RANDOM_SEED=7 ctest -R RandomPlay
// (or strido-sim --random 5000 --seed 7 --out DIR).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SimProcess.h"
#include "TestEnv.h"

namespace {

std::string fromEnvironment(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// The first frame in a view dump that is not four numbers, described; empty when none.
std::string badFrame(const nlohmann::json& view, const std::string& path = "") {
    const std::string here = path + "/" + view.value("class", std::string("?"));
    const auto& frame = view.value("frame", nlohmann::json());
    for (const char* key : {"x", "y", "width", "height"})
        if (!frame.contains(key) || !frame[key].is_number()) return here + " " + frame.dump();
    for (const auto& child : view.value("subviews", nlohmann::json::array()))
        if (std::string bad = badFrame(child, here); !bad.empty()) return bad;
    return {};
}

TEST(RandomPlayTest, SeededActionsRunCleanAndPlayAgainTheSame) {
    const std::string dir = testenv::makeTempDir("strido-sim-random");
    const std::string actions = fromEnvironment("STRIDO_RANDOM_ACTIONS", "300");
    const std::string seed = fromEnvironment("STRIDO_RANDOM_SEED", "20261212");

    // A step still unsettled after 30 s of real time fails the run.
    auto run = simtest::runSim(
        {"--random", actions, "--seed", seed, "--out", dir + "/random", "--quiet", "--settle-timeout", "30"});
    const std::string record = dir + "/random/random.script";
    ASSERT_EQ(run.exitCode, 0) << run.err << "\nthe actions played are in " << record;
    ASSERT_EQ(simtest::sanitizerReport(run.err), "") << "the actions played are in " << record;

    std::vector<std::string> shots;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/random"))
        if (entry.path().extension() == ".json") shots.push_back(entry.path().filename().string());
    ASSERT_FALSE(shots.empty());
    for (const auto& name : shots) {
        auto dump = nlohmann::json::parse(simtest::readFile(dir + "/random/" + name), nullptr, false);
        ASSERT_FALSE(dump.is_discarded()) << name;
        EXPECT_EQ(badFrame(dump), "") << name;
    }

    // The record on a fresh phone: the same screens, shot for shot.
    auto replay = simtest::runSim({"--script", record, "--out", dir + "/replay", "--quiet"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    for (const auto& name : shots)
        EXPECT_EQ(simtest::readFile(dir + "/replay/" + name), simtest::readFile(dir + "/random/" + name)) << name;
    testenv::removeTree(dir);
}

// Short random plays from several seeds, side by side, each on a fresh phone with the app's
// worker queues on real threads (as always in strido-sim): no crash and no sanitizer report.
// Built with ThreadSanitizer (the CI's third stage) a data race or a lock-order inversion in
// any of them fails the test.
TEST(RandomPlayThreadsTest, ShortPlaysFromSeveralSeedsRunClean) {
    const std::string dir = testenv::makeTempDir("strido-sim-seeds");
    const char* const kSeeds[] = {"1", "2", "3", "4", "5", "6"};
    std::vector<std::future<simtest::SimRun>> plays;
    for (const char* seed : kSeeds)
        plays.push_back(std::async(std::launch::async, [dir, seed] {
            return simtest::runSim({"--random", "150", "--seed", seed, "--out", dir + "/seed" + seed, "--quiet",
                                    "--settle-timeout", "60"});
        }));
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const simtest::SimRun run = plays[i].get();
        const std::string record = dir + "/seed" + kSeeds[i] + "/random.script";
        EXPECT_EQ(run.exitCode, 0) << "seed " << kSeeds[i] << "\n" << run.err << "\nthe actions played are in " << record;
        EXPECT_EQ(simtest::sanitizerReport(run.err), "") << "seed " << kSeeds[i] << ": the actions played are in " << record;
    }
    if (!::testing::Test::HasFailure()) testenv::removeTree(dir);
}

}  // namespace
