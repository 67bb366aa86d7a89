// A script gives the same screens every time: the demo's chapters that talk to
// the service, each played once alone on a quiet machine and then several
// times at once on a fresh phone (the app's worker queues on real threads, as
// always in strido-sim) while the machine is kept busy, give the quiet play's
// view dumps and calls to the stand-in every time (SMS codes, tokens and times
// of day left out), and no transfer fails. Every play starts at the same
// moment of the phone's and the service's clocks, so that the dates are the
// same on any day and a run across midnight does not differ.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CpuLoad.h"
#include "SimProcess.h"
#include "TestEnv.h"

namespace {

// The networked chapters: log-in, walking and the step report, the history,
// the recharge, the user centre.
const char* const kChapters[] = {
    "src/account/demo.script", "src/steps/demo.script", "src/steps/demo-history.script",
    "src/wallet/demo.script",  "src/usercentre/demo.script",
};
constexpr int kPlays = 3;
// When every play's phone and stand-in start: a morning, far from midnight.
const char* const kStartTime = "2026-03-02T10:00";
// Fifteen plays share the machine with its busy loops: a play is given this long before it is
// taken for hung (one took over 240 s on a machine busy twice over).
constexpr int kPlaySeconds = 600;
// What strido-sim writes on standard error for a transfer that failed.
const char* const kFailedTransfer = "strido-sim: a transfer failed: ";

// What differs between plays by design is left out of a view dump: the SMS
// codes typed (the service draws each at random) and the times of day the
// service stamped (its clock runs in real time from the start); the dates stay.
void leaveOutVolatile(nlohmann::json& view) {
    static const std::set<std::string> kSmsCodeFields = {"code", "money.smsCode"};
    static const std::regex kTimeOfDay(R"((\d{4}-\d{2}-\d{2}) \d{2}:\d{2}(:\d{2})?)");
    if (!view.is_object()) return;
    if (auto text = view.find("text"); text != view.end() && text->is_string()) {
        if (view.value("class", "") == "TextField" && kSmsCodeFields.count(view.value("id", "")))
            *text = "<SMS code>";
        else
            *text = std::regex_replace(text->get<std::string>(), kTimeOfDay, "$1 <time>");
    }
    if (auto subviews = view.find("subviews"); subviews != view.end() && subviews->is_array())
        for (auto& s : *subviews) leaveOutVolatile(s);
}

std::string dumpWithoutVolatile(const std::string& text) {
    nlohmann::json dump = nlohmann::json::parse(text, nullptr, false);
    if (dump.is_discarded()) return text;
    leaveOutVolatile(dump);
    return dump.dump(2);
}

// What one play leaves to compare: each shot's view dump and the stand-in's
// request log, by file name; and the transfers that failed, as strido-sim said.
struct Play {
    int exitCode = -1;
    std::string err;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> failedTransfers;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

Play play(const std::string& script, const std::string& out) {
    Play p;
    const std::string log = out + "-requests.log";
    auto run = simtest::runSim(
        {"--script", script, "--out", out, "--quiet", "--request-log", log, "--start-time", kStartTime}, {},
        kPlaySeconds);
    p.exitCode = run.exitCode;
    p.err = run.err;
    for (const auto& line : linesOf(run.err))
        if (line.find(kFailedTransfer) != std::string::npos) p.failedTransfers.push_back(line);
    std::vector<std::string> dumps;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(out, ec))
        if (e.path().extension() == ".json") dumps.push_back(e.path().filename().string());
    std::sort(dumps.begin(), dumps.end());
    for (const auto& name : dumps) p.files.emplace_back(name, dumpWithoutVolatile(simtest::readFile(out + "/" + name)));
    // Calls in flight at the same time reach the service over connections of
    // their own, in any order: the log is compared as the sorted list of calls.
    auto calls = linesOf(simtest::readFile(log));
    std::sort(calls.begin(), calls.end());
    std::string sorted;
    for (const auto& c : calls) sorted += c + "\n";
    p.files.emplace_back("requests.log (sorted)", sorted);
    return p;
}

// Empty when the two plays left the same files; else the first difference.
std::string firstDifference(const Play& reference, const Play& other) {
    for (std::size_t i = 0; i < std::max(reference.files.size(), other.files.size()); ++i) {
        if (i >= reference.files.size()) return "an extra file " + other.files[i].first;
        if (i >= other.files.size() || other.files[i].first != reference.files[i].first)
            return "no file " + reference.files[i].first;
        const auto a = linesOf(reference.files[i].second), b = linesOf(other.files[i].second);
        for (std::size_t n = 0; n < std::max(a.size(), b.size()); ++n) {
            const std::string was = n < a.size() ? a[n] : "<end of file>";
            const std::string now = n < b.size() ? b[n] : "<end of file>";
            if (was != now)
                return reference.files[i].first + " line " + std::to_string(n + 1) + ":\n  quiet play: " + was +
                       "\n  this play:  " + now;
        }
    }
    return {};
}

class DeterminismTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::makeTempDir("strido-sim-same"); }
    void TearDown() override {
        if (!std::getenv("STRIDO_KEEP_PLAYS")) testenv::removeTree(dir);
    }
    std::string dir;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "\n  " + line;
    return text;
}

// STRIDO_KEEP_PLAYS=1 keeps the plays' folders for comparing them.
TEST_F(DeterminismTest, TheNetworkedDemoChaptersGiveTheSameScreensAndCallsOnEveryPlay) {
    const char* source = std::getenv("STRIDO_SOURCE_DIR");
    ASSERT_TRUE(source);
    auto scriptOf = [&](std::size_t chapter) { return std::string(source) + "/" + kChapters[chapter]; };
    // The reference: each chapter played alone on a quiet machine, one after another. A call
    // lost in every busy play differs from it; one lost here too is a failed transfer.
    std::vector<Play> quiet;
    for (std::size_t c = 0; c < std::size(kChapters); ++c) {
        quiet.push_back(play(scriptOf(c), dir + "/quiet-" + std::to_string(c)));
        ASSERT_EQ(quiet[c].exitCode, 0) << kChapters[c] << "\n" << quiet[c].err;
        ASSERT_GT(quiet[c].files.size(), 1u) << kChapters[c] << " took no shots";
        ASSERT_FALSE(quiet[c].files.back().second.empty()) << kChapters[c] << " made no calls";
        EXPECT_TRUE(quiet[c].failedTransfers.empty())
            << kChapters[c] << ", the quiet play:" << joined(quiet[c].failedTransfers);
    }
    // The phone and the service started at kStartTime: the step history lists the day before.
    const auto history = std::find_if(quiet[2].files.begin(), quiet[2].files.end(),
                                      [](const auto& file) { return file.first == "history-01-list.json"; });
    ASSERT_NE(history, quiet[2].files.end()) << kChapters[2] << " took no shot history-01-list";
    EXPECT_NE(history->second.find("\"03-01\""), std::string::npos) << history->second;
    // Then every play of every chapter at once, on a machine kept busy besides.
    std::vector<std::vector<std::future<Play>>> plays;
    {
        simtest::CpuLoad load;
        for (int k = 0; k < kPlays; ++k) {
            plays.emplace_back();
            for (std::size_t c = 0; c < std::size(kChapters); ++c) {
                const std::string out = dir + "/play" + std::to_string(k) + "-" + std::to_string(c);
                plays.back().push_back(
                    std::async(std::launch::async, [script = scriptOf(c), out] { return play(script, out); }));
            }
        }
        for (auto& round : plays)
            for (auto& f : round) f.wait();
    }
    for (int k = 0; k < kPlays; ++k)
        for (std::size_t c = 0; c < std::size(kChapters); ++c) {
            Play busy = plays[k][c].get();
            ASSERT_EQ(busy.exitCode, 0) << kChapters[c] << " play " << k + 1 << "\n" << busy.err;
            EXPECT_TRUE(busy.failedTransfers.empty())
                << kChapters[c] << ", busy play " << k + 1 << ":" << joined(busy.failedTransfers);
            const std::string difference = firstDifference(quiet[c], busy);
            EXPECT_TRUE(difference.empty()) << kChapters[c] << ", busy play " << k + 1
                                            << " differs from the quiet play in " << difference;
        }
}

}  // namespace
