// Today's report and the sport queries on the wire: the step record and its
// check value, the per-day key, the automatic hold-back and the queries.

#include <string>

#include "StepsTestSupport.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/util/AppSettings.h"
#include "core/util/MD5Utils.h"
#include "steps/VNHomeService.h"
#include "steps/VNSportService.h"

using namespace stepstest;
using strido::VNHomeService;
using strido::VNResponse;
using strido::VNSportService;
using testsupport::Reply;

namespace {

// Each test runs logged in as one mobile number, and storedFor builds its keys from that same
// number; changing one without the other makes every stored-count check read the wrong key.
class HomeServiceTest : public StepsTest {
protected:
    void SetUp() override {
        StepsTest::SetUp();
        logIn("13812345678");
    }
    // Sends today's count and waits for the block.
    std::optional<VNResponse> report(std::int32_t steps, bool automatic, const std::string& day = "2025-12-12",
                                     const std::string& yesterday = "2025-12-11") {
        // report keeps the block's reply here and waits on the main run loop until it arrives,
        // with a limit of 5. If no block fires, it returns an empty optional, which the
        // ASSERT_TRUE checks catch.
        std::optional<VNResponse> got;
        VNHomeService::uploadUserStepsWithStepskcalcurrDateyesterdayDateisAutoUploadblock(
            steps, strido::VNHealthKitStorage::kcalForSteps(steps), day, yesterday, automatic,
            [&](const VNResponse& r) { got = r; });
        platform::RunLoop::main().runUntil([&] { return got.has_value(); }, 5);
        return got;
    }
    long long storedFor(const std::string& day) {
        return strido::VNSaveDataUtils::getUserDefaultsIntForKey(day + "|step|13812345678");
    }
};

TEST_F(HomeServiceTest, TheRecordCarriesTheTextsAndACheckOverDigitsFillerAndSteps) {
    const std::string filler = strido::AppSettings::current().stepCheckFiller;
    // Each case gives a step count with the text and calorie the record must carry. 10000 steps
    // give "248" calories. Zero steps and -35 steps both give "0".
    const struct {
        std::int32_t steps;
        const char* text;
        const char* calorie;
    } cases[] = {{10000, "10000", "248"}, {0, "0", "0"}, {-35, "-35", "0"}};
    for (const auto& c : cases) {
        const nlohmann::json record = VNHomeService::stepRecord(c.steps, "2025-12-12",
                                                                 strido::VNHealthKitStorage::kcalForSteps(c.steps),
                                                                 std::string("13812345678"));
        EXPECT_EQ(record["steps"], c.text);
        EXPECT_EQ(record["date"], "2025-12-12");
        EXPECT_EQ(record["calorie"], c.calorie);
        // The check value is the MD5 of the fixed "1234", the configured filler and the steps
        // text. For the first case that is "1234" + filler + "10000". Streaming c.steps names the
        // failing case.
        EXPECT_EQ(record["mac"], *strido::MD5Utils::encrypt("1234" + filler + c.text)) << c.steps;
    }
    // The key joins the day and the mobile's step key with '|', so reports and storedFor meet on
    // the same entry.
    EXPECT_EQ(VNHomeService::perDayKey("2025-12-12", VNHomeService::keyStepForMobile(std::string("13812345678"))),
              "2025-12-12|step|13812345678");
}

// The interval is 100 and the stored count is 1000. At 1099 the growth is 99, so the automatic
// report is held back and answered with kReportNotNeededCode. At 1100 the growth reaches 100 and
// it goes out. Manual reports go out even when the count has not changed.
TEST_F(HomeServiceTest, AnAutomaticReportWaitsUntilTheCountHasGrownByTheInterval) {
    VNUserModel::shareInstance().setStepInterval(100);
    strido::VNSaveDataUtils::saveToUserDefaultsWithIntandKey(1000, "2025-12-12|step|13812345678");
    const struct {
        std::int32_t steps;
        bool automatic;
        bool sent;
    } cases[] = {{1099, true, false}, {1100, true, true}, {1100, false, true}, {1100, false, true}};
    // Running total of the reports expected on the wire, compared after each case.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        auto r = report(c.steps, c.automatic);
        ASSERT_TRUE(r) << c.steps;  // a report held back still answers its caller
        if (c.sent) ++sent;
        EXPECT_EQ(server->requestsTo(kReportPath).size(), sent) << c.steps << c.automatic;
        EXPECT_EQ(r->responseCode, c.sent ? 0 : VNHomeService::kReportNotNeededCode);
    }
    // Only the last report's body is checked: one record with "1100", which is also the count now
    // stored.
    const nlohmann::json body = server->requestsTo(kReportPath).back().jsonBody();
    ASSERT_EQ(body["content"].size(), 1u);
    EXPECT_EQ(body["content"][0]["steps"], "1100");
    EXPECT_EQ(storedFor("2025-12-12"), 1100);
}

// Yesterday's count is 500 and today's is 200. The server fails the first report with 3001 and
// accepts the second.
TEST_F(HomeServiceTest, OnlySuccessStoresTheCountAndOnlyYesterdaysKeyIsDropped) {
    strido::VNSaveDataUtils::saveToUserDefaultsWithIntandKey(500, "2025-12-11|step|13812345678");
    strido::VNSaveDataUtils::saveToUserDefaultsWithIntandKey(200, "2025-12-12|step|13812345678");
    server->script(kReportPath, Reply::envelope(3001, "步数校验失败"));
    server->script(kReportPath, Reply::envelope(0));
    auto failed = report(900, true);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->isSuccess);
    // The server's message comes back as responseContent. Today's count stays 200, but yesterday's
    // key is dropped despite the failure.
    EXPECT_EQ(failed->responseContent, "步数校验失败");
    EXPECT_EQ(storedFor("2025-12-12"), 200);  // the next try compares with the last success
    EXPECT_EQ(storedFor("2025-12-11"), 0);
    ASSERT_TRUE(report(900, true)->isSuccess);
    EXPECT_EQ(storedFor("2025-12-12"), 900);
}

// Each case names a query, the method and path it must use, and its body. A null body means no
// body or a JSON null. Calling history with nullopt must send no timestamp.
TEST_F(HomeServiceTest, TheSportQueriesAskForWhatTheScreensShow) {
    using Call = std::function<void(VNSportService::ResponseBlock)>;
    const struct {
        Call call;
        const char* method;
        const char* path;
        nlohmann::json body;
    } cases[] = {
        {[](auto b) { VNSportService::getRankingStepsDataCallback(b); }, "POST", "/stridoApp/strido/sport/rank",
         {{"type", "0"}}},
        {[](auto b) { VNSportService::getRankingRateDataCallback(b); }, "POST", "/stridoApp/strido/sport/rank",
         {{"type", "1"}}},
        {[](auto b) { VNSportService::getHistoryDataByCallback(std::string("2025-12-05"), b); }, "POST",
         "/stridoApp/strido/sport/list", {{"timestamp", "2025-12-05"}}},
        {[](auto b) { VNSportService::getHistoryDataByCallback(std::nullopt, b); }, "POST",
         "/stridoApp/strido/sport/list", nlohmann::json()},
        {[](auto b) { VNSportService::getHistoryRateAndStepsCallback(b); }, "GET",
         "/stridoApp/strido/sport/totalStep", nlohmann::json()},
    };
    for (const auto& c : cases) {
        // The server is cleared before each call, so the single request counted below belongs to
        // this query alone.
        server->clear();
        bool answered = false;
        c.call([&](const VNResponse&) { answered = true; });
        platform::RunLoop::main().runUntil([&] { return answered; }, 5);
        ASSERT_EQ(server->requests().size(), 1u) << c.path;
        const auto r = server->requests()[0];
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        if (c.body.is_null()) {
            EXPECT_TRUE(r.body.empty() || r.jsonBody().is_null()) << r.body;
        } else {
            EXPECT_EQ(r.jsonBody(), c.body);
        }
    }
}

}  // namespace
