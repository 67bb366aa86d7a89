// Step reports, income, ranking and the history pages.

#include "Rules.h"
#include "StandinClient.h"

using namespace standintest;

namespace {
// The user the main client registers in each test; the ranking check below expects this number
// shown masked as 138****5678, with its middle four digits starred.
const std::string kPhone = "13812345678";
}

// Each report below is read back through getIncome, so the cases trace the rate curve: 0 steps
// gives the 4.0 floor, 7500 (half of 15000) gives 8.0, and 15000 reaches 12.0, which 20000 does
// not pass.
TEST_F(StandinTest, StepReportsRaiseTheRateAndAreChecked) {
    registerUser(*client, kPhone);
    const std::string today = server.today();
    auto report = [&](json records) { return client->post("strido/sport/dailyReport", {{"content", records}}); };
    struct Case {
        long steps;
        double rate;
    } cases[] = {{0, 4.0}, {7500, 8.0}, {15000, 12.0}, {20000, 12.0}};
    // The four reports land on the same day one after another, so later cases build on earlier
    // ones; they are counted in reportsOn below.
    for (auto c : cases) {
        ASSERT_EQ(report(json::array({stepRecord(kPhone, c.steps, today)})).code(), 0);
        EXPECT_EQ(client->get("strido/security/income/getIncome").content()["rate"], c.rate) << c.steps;
    }
    // A lower count later in the day does not take steps away.
    ASSERT_EQ(report(json::array({stepRecord(kPhone, 100, today)})).code(), 0);
    EXPECT_EQ(server.stepsOn(kPhone, today), 20000);
    // Five accepted reports: the four from the loop plus the lower one, which is counted even
    // though it leaves the day's steps at 20000.
    EXPECT_EQ(server.reportsOn(kPhone, today), 5);

    // Built by Client::stepRecord and then altered, so its steps text no longer matches what the
    // record was built from; the service answers 3001 for the whole batch, valid first record
    // included.
    json forged = stepRecord(kPhone, 99999, today);
    forged["steps"] = "99998";
    EXPECT_EQ(report(json::array({stepRecord(kPhone, 500, today), forged})).code(), 3001);
    // A day in the future and a date that is no day text are both refused with 3002.
    EXPECT_EQ(report(json::array({stepRecord(kPhone, 500, "2999-01-01")})).code(), 3002);
    EXPECT_EQ(report(json::array({stepRecord(kPhone, 500, "yesterday")})).code(), 3002);
    EXPECT_EQ(server.reportsOn(kPhone, today), 5);  // nothing half-written
}

TEST_F(StandinTest, IncomeIsCreditedDayByDayAndRanked) {
    registerUser(*client, kPhone);
    Client other(server.port());
    registerUser(other, "13912345678");
    const std::string today = server.today();
    ASSERT_EQ(client->post("strido/sport/dailyReport", {{"content", json::array({stepRecord(kPhone, 15000, today)})}}).code(), 0);

    auto income = client->get("strido/security/income/getIncome").content();
    // 10000.00 trial money at 12 %: 3.28 a day.
    EXPECT_EQ(income["income"], 3.28);
    EXPECT_EQ(income["experienceMoney"], 10000.0);
    EXPECT_EQ(income["balance"], "0.00");
    // Ranks come back as texts; the user who reported ranks above the one who has not.
    EXPECT_EQ(income["rank"], "1");
    EXPECT_EQ(other.get("strido/security/income/getIncome").content()["rank"], "2");

    auto rank = other.post("strido/sport/rank", {{"type", "0"}}).content();
    EXPECT_EQ(rank["rankList"][0]["value"], "15000");
    EXPECT_EQ(rank["rankList"][0]["rank"], 1);
    // The service masks the middle four digits of the phone number as the nickname.
    EXPECT_EQ(rank["rankList"][0]["nickname"], "138****5678");
    // The user's own figures are texts: the banner shows them as they come.
    EXPECT_EQ(rank["value"], "0");
    EXPECT_EQ(rank["rank"], "2");
    // Type 1 ranks income, and the caller's own figure there comes as the number 3.28, not a text
    // like the step figures.
    EXPECT_EQ(client->post("strido/sport/rank", {{"type", "1"}}).content()["value"], 3.28);

    // A day later the day's income is credited: it shows as the balance, as the history income,
    // and as the single bill of type 3. The login is repeated because the clock moved past the
    // ticket's lifetime.
    server.advanceClock(86400);
    login(*client, kPhone);
    income = client->get("strido/security/income/getIncome").content();
    EXPECT_EQ(income["balance"], "3.28");
    EXPECT_EQ(client->get("strido/security/income/getHistoryIncome").content()["income"], "3.28");
    auto bills = client->get("strido/security/cash/cashList", {{"type", "3"}, {"size", "10"}, {"page", "1"}}).content();
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0]["amt"], "3.28");

    // The trial money ends after seven days, and the app hears of it once.
    server.advanceClock(7 * 86400);
    login(*client, kPhone);
    income = client->get("strido/security/income/getIncome").content();
    // The end of the trial money is flagged with 1 on the first read only; the next read gives 0.
    EXPECT_EQ(income["notification"], 1);
    EXPECT_EQ(income["experienceMoney"], 0.0);
    EXPECT_EQ(client->get("strido/security/income/getIncome").content()["notification"], 0);
}

// The clock moves nine days after registering, so the account has ten days of history counting
// today: one page of seven, one of three, then nothing.
TEST_F(StandinTest, HistoryPagesHoldSevenDaysUntilNothingIsOlder) {
    registerUser(*client, kPhone);
    server.advanceClock(9 * 86400);  // registered ten days ago, counting today
    login(*client, kPhone);
    const std::string today = server.today();
    ASSERT_EQ(client->post("strido/sport/dailyReport", {{"content", json::array({stepRecord(kPhone, 3000, today)})}}).code(), 0);

    auto first = client->post("strido/sport/list");
    ASSERT_EQ(first.code(), 0);
    ASSERT_EQ(first.content()["list"].size(), 7u);
    EXPECT_EQ(first.content()["list"][0]["date"], today);
    EXPECT_EQ(first.content()["list"][0]["steps"], "3000");
    // At 3000 steps the rate is 4 + 8 × 3000 / 15000 = 5.60.
    EXPECT_EQ(first.content()["list"][0]["apr"], "5.60");
    // Each older page is asked for with the previous page's datetime as its timestamp.
    auto second = client->post("strido/sport/list", {{"timestamp", first.content()["datetime"]}});
    ASSERT_EQ(second.code(), 0);
    EXPECT_EQ(second.content()["list"].size(), 3u);
    auto third = client->post("strido/sport/list", {{"timestamp", second.content()["datetime"]}});
    // Past the oldest day the service answers 9301 with a text for the user instead of an empty
    // page.
    EXPECT_EQ(third.code(), 9301);
    EXPECT_FALSE(third.body["desc"].get<std::string>().empty());

    // The totals and the share summary both reflect the single 3000-step report.
    auto totals = client->get("strido/sport/totalStep").content();
    EXPECT_EQ(totals["steps"], "3000");
    auto share = client->get("strido/sport/preShare").content();
    EXPECT_EQ(share["steps"], "3000");
    EXPECT_EQ(share["date"], today);
    EXPECT_FALSE(share["shareUserId"].get<std::string>().empty());
}

TEST_F(StandinTest, AReportOfEveryMissedDayIsTakenAfterALongAbsence) {
    registerUser(*client, kPhone);
    // parseDay gives an optional day number; it is dereferenced because server.today() is expected
    // to be readable.
    const int64_t today = *standin::rules::parseDay(server.today());
    auto report = [&](int days) {
        json records = json::array();
        // Record i is for i days back with 1000 + i steps, so every batch reports today with
        // exactly 1000.
        for (int i = 0; i < days; ++i) records.push_back(stepRecord(kPhone, 1000 + i, standin::rules::dayText(today - i)));
        return client->post("strido/sport/dailyReport", {{"content", records}}).code();
    };
    struct Case {
        int days, code;
    } cases[] = {{0, 1001}, {1, 0}, {400, 0}, {standin::rules::kMaxReportDays, 0}, {standin::rules::kMaxReportDays + 1, 1001}};
    for (auto c : cases) EXPECT_EQ(report(c.days), c.code) << c.days;
    // Every accepted batch reports 1000 for today, so the day ends at 1000.
    EXPECT_EQ(server.stepsOn(kPhone, server.today()), 1000);
}
