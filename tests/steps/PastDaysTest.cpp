// The report of past days: one record for every day since the last upload
// day up to yesterday, each dated with its own local date, sent once.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "StepsTestSupport.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/util/AppSettings.h"
#include "core/util/MD5Utils.h"
#include "steps/VNHomeService.h"

using namespace stepstest;
using testsupport::Reply;

namespace {

class PastDaysTest : public StepsTest {
protected:
    void SetUp() override {
        StepsTest::SetUp();
        grantReadAccess();
        logIn("13812345678");
    }
    VNHealthKitStorage& storage() { return VNHealthKitStorage::shareInstance(); }
    void lastUploadDaysAgo(int days) { VNUserModel::shareInstance().setLastUploadStepDate(dateText(-days)); }
    // Runs a past-day upload through its wait and its report.
    void uploadAndWait() {
        storage().uploadHistoryStepData();
        runUntilIdle();
        advance(VNHealthKitStorage::kHistoryWaitSeconds);
        settle();
    }
    std::vector<testsupport::RecordedRequest> reports() { return server->requestsTo(kReportPath); }
    // The dates of a report's records, in day order.
    static std::vector<std::string> dates(const testsupport::RecordedRequest& r) {
        std::vector<std::string> out;
        const nlohmann::json body = r.jsonBody();
        for (const auto& rec : body["content"]) out.push_back(rec["date"].get<std::string>());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::optional<nlohmann::json> stored() {
        return strido::VNSaveDataUtils::getDataFromUserDefaultsForKey(strido::kHistoryStepDataKey);
    }
};

TEST_F(PastDaysTest, EveryMissedDayGoesOutOnceWithItsOwnLocalDate) {
    // Shanghai and UTC are on the 12th, Los Angeles still on the 11th; the
    // windows and dates follow each phone's own calendar.
    for (const char* zone : {"Asia/Shanghai", "UTC", "America/Los_Angeles"}) {
        for (int away : {1, 3}) {
            server->clear();
            platform::HealthStore::shared().clearSamples();
            useZone(zone);
            lastUploadDaysAgo(away);
            for (int d = 1; d <= away + 1; ++d) walk(-d, 1000.0 * d);
            walk(0, 777);  // today's steps are the daily report's, never a past day's
            uploadAndWait();
            ASSERT_EQ(reports().size(), 1u) << zone << " " << away;
            std::vector<std::string> want;
            for (int d = away; d >= 1; --d) want.push_back(dateText(-d));
            EXPECT_EQ(dates(reports()[0]), want) << zone << " " << away;
            const nlohmann::json body = reports()[0].jsonBody();
            for (const auto& rec : body["content"]) {
                const int d = static_cast<int>(std::find(want.begin(), want.end(), rec["date"]) - want.begin());
                EXPECT_EQ(rec["steps"], std::to_string(1000 * (away - d))) << zone << " " << rec["date"];
                EXPECT_NE(rec["steps"], "777");
            }
            EXPECT_EQ(VNUserModel::shareInstance().lastUploadStepDate(), dateText(0)) << zone;
            EXPECT_FALSE(stored()) << zone;
            // Asked again the same day: nothing more goes out.
            uploadAndWait();
            EXPECT_EQ(reports().size(), 1u) << zone << " " << away;
        }
    }
}

TEST_F(PastDaysTest, AfterALongAbsenceAndAcrossMidnightNoDayIsSkippedOrRepeated) {
    lastUploadDaysAgo(12);
    uploadAndWait();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].jsonBody()["content"].size(), 12u);
    // The next morning, yesterday (the day of that report) is the one day left.
    advance(dayStart(1) - now() + 8 * 3600);
    uploadAndWait();
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(dates(reports()[1]), std::vector<std::string>{dateText(-1)});
}

TEST_F(PastDaysTest, ANewUserStartsFromTodayAndALoggedOutOneSendsNothing) {
    storage().uploadHistoryStepData();
    EXPECT_EQ(VNUserModel::shareInstance().lastUploadStepDate(), dateText(0));
    uploadAndWait();
    EXPECT_TRUE(reports().empty());

    lastUploadDaysAgo(2);
    VNUserModel::shareInstance().setIsLogined(false);
    uploadAndWait();
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(VNUserModel::shareInstance().lastUploadStepDate(), dateText(-2));
}

TEST_F(PastDaysTest, ASecondRequestWhileCollectingJoinsTheFirst) {
    lastUploadDaysAgo(3);
    storage().uploadHistoryStepData();
    runUntilIdle();
    EXPECT_TRUE(storage().isCollectingHistory());
    storage().uploadHistoryStepData();  // the home screen's, while the background task's runs
    uploadAndWait();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].jsonBody()["content"].size(), 3u);
}

TEST_F(PastDaysTest, AFailedReportKeepsItsRecordsAndTheNextRequestSendsThemAsTheyAre) {
    lastUploadDaysAgo(2);
    server->script(kReportPath, Reply::envelope(1020, "网络异常，请检查您的网络设置"));
    server->script(kReportPath, Reply::envelope(0));  // the next one
    uploadAndWait();
    ASSERT_EQ(reports().size(), 1u);
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->size(), 2u);
    EXPECT_EQ(VNUserModel::shareInstance().lastUploadStepDate(), dateText(-2));

    platform::HealthStore::shared().setQueryError("the store must not be asked");
    storage().uploadHistoryStepData();  // complete: sent at once, no counting
    settle();
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[1].jsonBody(), reports()[0].jsonBody());
    EXPECT_FALSE(stored());
    EXPECT_EQ(VNUserModel::shareInstance().lastUploadStepDate(), dateText(0));
}

TEST_F(PastDaysTest, APartialListIsCountedAgainAndReplacedByTheNewCollection) {
    lastUploadDaysAgo(3);
    strido::VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(
        nlohmann::json::array({{{"steps", "1"}, {"date", "x"}}, {{"steps", "2"}, {"date", "y"}}}),
        strido::kHistoryStepDataKey);
    uploadAndWait();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(dates(reports()[0]), (std::vector<std::string>{dateText(-3), dateText(-2), dateText(-1)}));
}

TEST_F(PastDaysTest, DaysThatCannotBeCountedHoldTheReportBack) {
    lastUploadDaysAgo(2);
    platform::HealthStore::shared().setQueryError("locked");
    uploadAndWait();
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(VNUserModel::shareInstance().lastUploadStepDate(), dateText(-2));
}

TEST_F(PastDaysTest, ALogoutDuringTheCollectionDropsIt) {
    lastUploadDaysAgo(2);
    walk(-1, 4000);
    walk(-2, 5000);
    storage().uploadHistoryStepData();
    runUntilIdle();
    ASSERT_TRUE(storage().isCollectingHistory());
    ASSERT_EQ(storage().collectedHistoryRecords(), 2u);  // both days counted, the report still to go
    VNUserModel::shareInstance().setIsLogined(false);  // another user may come next
    strido::VNSaveDataUtils::removeUserDefaultsForKey(strido::kHistoryStepDataKey);
    advance(VNHealthKitStorage::kHistoryWaitSeconds);
    settle();
    EXPECT_TRUE(reports().empty());
    EXPECT_FALSE(stored());
}

}  // namespace
