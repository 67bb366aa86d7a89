// strido-sim as a user runs it: what it refuses, what it says, and how it ends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScriptedServer.h"
#include "SimProcess.h"
#include "TestEnv.h"

namespace {

// A service address on this machine that refuses at once.
const std::string kNowhere = "http://127.0.0.1:9/none";

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::makeTempDir("strido-sim-cli"); }
    void TearDown() override { testenv::removeTree(dir); }

    std::string script(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        simtest::writeFile(path, text);
        return path;
    }

    std::string dir;
};

// Each is refused before anything starts, with the reason, and the run ends in failure.
TEST_F(CommandLineTest, RefusesOptionsOutOfReasonWithTheReason) {
    const std::string shot = script("one.script", "shot one\n");
    struct Case {
        std::vector<std::string> args;
        const char* words;
    } cases[] = {
        {{"--tz", "Asia"}, "--tz takes a time zone such as Asia/Shanghai: Asia is a region of the time zone database"},
        {{"--tz", "America"}, "America is a region of the time zone database, not a zone"},
        {{"--tz", "zone.tab"}, "zone.tab is a file of the time zone database, not a zone"},
        {{"--tz", "Mars/Olympus"}, "Mars/Olympus is not in the time zone database"},
        {{"--tz", "../../etc/passwd"}, "is not the name of a time zone"},
        {{"--scale", "2abc"}, "--scale takes a number from 1 to 3, not \"2abc\""},
        {{"--scale", "nan"}, "--scale takes a number from 1 to 3"},
        {{"--scale", " 2"}, "--scale takes a number from 1 to 3"},
        {{"--scale", "4"}, "--scale takes a number from 1 to 3"},
        {{"--steps", "1000000001"}, "--steps takes a whole number from 0 to 1000000000, not \"1000000001\""},
        {{"--steps", "99999999999999999999"}, "--steps takes a whole number from 0 to 1000000000"},
        {{"--steps", "-1"}, "--steps takes a whole number"},
        {{"--steps", "12abc"}, "--steps takes a whole number"},
        {{"--settle-timeout", "0"}, "--settle-timeout takes a number of seconds"},
        {{"--random", "many"}, "--random takes a whole number"},
        {{"--start-time", "2026-02-30T10:00"}, "--start-time takes a date and time YYYY-MM-DDTHH:MM of 2000 to 2099"},
        {{"--start-time", "2026-03-02 10:00"}, "--start-time takes a date and time"},
        {{"--start-time", "2026-03-02T24:00"}, "--start-time takes a date and time"},
        {{"--start-time", "1999-12-31T23:00"}, "--start-time takes a date and time"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--script", shot, "--out", dir + "/out", "--no-standin"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto run = simtest::runSim(args);
        EXPECT_EQ(run.exitCode, 64) << c.args[0] << " " << c.args[1];
        EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
    }
    // A script's own phone lines are held to the same rules, naming the line.
    auto run = simtest::runSim({"--script", script("tz.script", "# zones\nphone tz Asia\nshot one\n"), "--out",
                                dir + "/out", "--no-standin"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("script line 2: --tz takes a time zone such as Asia/Shanghai: Asia is a region"),
              std::string::npos)
        << run.err;
}

TEST_F(CommandLineTest, RefusesAScriptThatIsNotAReadableFile) {
    std::filesystem::create_directories(dir + "/folder.script");
    ASSERT_EQ(::mkfifo((dir + "/pipe.script").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string words;
    } cases[] = {
        {dir + "/folder.script", "folder.script is a folder, not a file"},
        {dir + "/pipe.script", "pipe.script is not a regular file"},
        {dir + "/missing.script", "cannot read the script " + dir + "/missing.script: No such file or directory"},
    };
    for (const auto& c : cases) {
        auto run = simtest::runSim({"--script", c.path, "--out", dir + "/out", "--no-standin"});
        EXPECT_EQ(run.exitCode, 2) << c.path;
        EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/out/phone")) << "nothing started for " << c.path;
    }
}

// A finger cannot touch a point that is not finite or lies far off the screen: the script is
// refused before it plays, naming the line.
TEST_F(CommandLineTest, RefusesPointsNoFingerCanTouchNamingTheLine) {
    struct Case {
        const char* line;
        const char* words;
    } cases[] = {
        {"drag @44,562 @1e308,300 0.01", "script line 3: the point @1e+308,300 lies far outside the 375x667 screen"},
        {"tap @-400,10", "script line 3: the point @-400,10 lies far outside the 375x667 screen"},
        {"drag @10,1400 @10,10", "script line 3: the point @10,1400 lies far outside the 375x667 screen"},
        {"tap @inf,10", "script line 3: tap @x,y needs two finite numbers"},
        {"drag @1e999,1 @2,2", "script line 3: drag needs"},
    };
    for (const auto& c : cases) {
        const std::string path = script("points.script", std::string("shot before\n# then\n") + c.line + "\n");
        auto run = simtest::runSim({"--script", path, "--out", dir + "/out", "--no-standin"});
        EXPECT_EQ(run.exitCode, 1) << c.line;
        EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/out/before.png")) << c.line;
    }
    // Past the edge by less than a screen is a drag flung off the screen, and plays.
    auto run = simtest::runSim({"--script", script("fling.script", "drag @300,300 @-300,300 0.1\nshot after\n"),
                                "--out", dir + "/out", "--quiet", "--no-standin", "--app-url", kNowhere, "--account-url",
                                kNowhere});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

// A call the app lost may leave nothing on the screen: the run says each transfer that failed
// on standard error, even with --quiet (its address without the query), and nothing of calls
// that were answered.
TEST_F(CommandLineTest, SaysEachTransferThatFailedOnStandardError) {
    testsupport::ScriptedServer server;
    server.setDefault(testsupport::Reply::envelope(0, "", nlohmann::json::object()));
    const std::string start = script("start.script", "wait 2\nshot start\n");
    auto play = [&](const std::string& out) {
        return simtest::runSim({"--script", start, "--out", dir + "/" + out, "--quiet", "--no-standin", "--app-url",
                                server.baseURL("/stridoApp"), "--account-url", server.baseURL("/hadrixApp")});
    };
    auto answered = play("answered");
    EXPECT_EQ(answered.exitCode, 0) << answered.err;
    EXPECT_EQ(answered.err.find("a transfer failed"), std::string::npos) << answered.err;

    const std::string lostCall = "/stridoApp/strido/common/getAd";  // asked at every start
    server.script(lostCall, testsupport::Reply::drop());
    auto lost = play("lost");
    EXPECT_EQ(lost.exitCode, 0) << lost.err;
    EXPECT_NE(lost.err.find("strido-sim: a transfer failed: GET " + server.baseURL(lostCall) + " (error -1005: "),
              std::string::npos)
        << lost.err;
}

// The largest values still taken; the run ends normally, so the stand-in closes its database
// (nothing of its write-ahead log is left) and a sanitizer's checks at exit run.
TEST_F(CommandLineTest, EndsNormallyWithTheStandInClosed) {
    std::vector<std::string> environment;
#if defined(__SANITIZE_ADDRESS__)
    // The statistics are printed by the exit check, which a process ended with _Exit never reaches.
    const char* own = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (own ? own : "") + ":atexit=1:detect_leaks=1");
#endif
    auto run = simtest::runSim({"--script", script("one.script", "shot one\n"), "--out", dir + "/out", "--steps",
                                "1000000000", "--tz", "America/New_York", "--scale", "1.5", "--quiet"},
                               environment);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/one.png"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/phone/standin.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/phone/standin.sqlite-wal"));
    EXPECT_EQ(simtest::sanitizerReport(run.err), "");
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_NE(run.err.find("AddressSanitizer exit stats"), std::string::npos) << run.err;
#endif
}

// An answer the script holds back for the phone's clock ("late") does not hold up the calls
// the screen makes after it: the invited friends are listed while the total waits, and the
// step settles. The total lands once the clock passes its seconds, as the network stands
// then: with the network gone meanwhile it fails as a call made then would.
TEST_F(CommandLineTest, AHeldAnswerLetsTheNextCallGoAndFallsDueAsTheNetworkStands) {
    // The demo user, logged in and back home.
    const std::string loggedIn =
        "tap 确定\nwait 3.6\ndrag @300,300 @60,300\nwait 1\ndrag @300,300 @60,300\nwait 1\ntap 立即体验\nwait 1\n"
        "tap #adClose\nwait 0.5\ntap #guideNext\nwait 0.5\ntap #guideDone\nwait 0.5\n"
        "tap 登录\nwait 0.5\ntap #mobile\ntype 13800000000\ntap #password\ntype abc12345\ntap 登录\nwait 0.5\n"
        "tap 设置指纹密码\nwait 0.3\nfingerprint ok\nwait 1\ntap 确定\nwait 0.5\n";
    struct Case {
        const char* name;
        const char* network;  // how the network stands when the total falls due
        const char* shown;
        const char* notShown;
    };
    const Case cases[] = {
        {"network on", "on", "6.67元", "网络异常，请检查您的网络设置"},
        {"network off", "off", "网络异常，请检查您的网络设置", "6.67元"},
    };
    for (const auto& c : cases) {
        const std::string out = dir + "/held-" + c.network;
        const std::string path = script(std::string("held-") + c.network + ".script",
                                        loggedIn +
                                            "late strido/invite/acquireInviteSum 5\n"
                                            "open VNinviteViewController\n"
                                            "expect 王五\nshot held\n"
                                            "network " + c.network + "\nwait 5\nshot due\n");
        auto run = simtest::runSim({"--script", path, "--out", out, "--quiet"});
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        EXPECT_EQ(simtest::readFile(out + "/held.json").find("6.67元"), std::string::npos) << c.name;
        const std::string due = simtest::readFile(out + "/due.json");
        EXPECT_NE(due.find(c.shown), std::string::npos) << c.name << ": " << due;
        EXPECT_EQ(due.find(c.notShown), std::string::npos) << c.name << ": " << due;
    }
}

}  // namespace

namespace {

// A second play on a kept data folder finds the service where the first one
// left it: the start picture's stored address still answers.
TEST_F(CommandLineTest, ASecondPlayOnAKeptPhoneFindsItsServiceWhereItLeftIt) {
    const std::string path = script("launch.script", "wait 5\nshot launched\n");
    const std::string phone = dir + "/phone";
    for (int play = 1; play <= 2; ++play) {
        auto run = simtest::runSim({"--script", path, "--out", dir + "/out" + std::to_string(play), "--data", phone, "--quiet"});
        ASSERT_EQ(run.exitCode, 0) << "play " << play << ": " << run.err;
        EXPECT_EQ(run.err.find("a transfer failed"), std::string::npos) << "play " << play << ": " << run.err;
    }
}

}  // namespace
