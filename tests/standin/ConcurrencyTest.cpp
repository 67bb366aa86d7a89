// Others' calls go on while one caller is slow: a flood of logins (slow
// password hashes) and a step report of ten years.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <tuple>
#include <thread>

#include "Crypto.h"
#include "Rules.h"
#include "StandinClient.h"

using namespace standintest;

namespace {

using Clock = std::chrono::steady_clock;

class StandinSlowHashTest : public StandinTest {
protected:
    standin::Options options() override {
        auto o = StandinTest::options();
        o.pbkdf2Iterations = 60000;  // some 15 ms a hash, as a real server's would cost
        o.threads = 16;
        return o;
    }
};

}  // namespace

TEST_F(StandinSlowHashTest, ALoginFloodDoesNotSlowOtherCalls) {
    std::atomic<bool> stop{false};
    std::atomic<int> floods{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < 12; ++i)
        flood.emplace_back([&, i] {
            Client c(server.port());
            c.uuid = "FLOOD-" + std::to_string(i);
            for (int n = 0; !stop; ++n) {
                // A different unknown number each time: no login wait holds it back.
                char phone[16];
                std::snprintf(phone, sizeof phone, "139%02d%06d", i, n);
                c.post("user/api/login", {{"phone", phone}, {"password", standin::crypto::base64Encode("wrong123")}});
                ++floods;
            }
        });
    while (floods < 24) std::this_thread::yield();
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        auto t0 = Clock::now();
        EXPECT_EQ(client->get("strido/security/income/getRate").code(), 0);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    stop = true;
    for (auto& t : flood) t.join();
    std::sort(ms.begin(), ms.end());
    // A rate query takes about a millisecond; queued behind the flood's
    // hashes it took a hundred or more.
    EXPECT_LT(ms[ms.size() / 2], 40.0) << "median of " << ms.size() << " rate queries during the flood";
}

TEST_F(StandinTest, ATenYearStepReportLetsOtherCallsThrough) {
    // Away since the account opened ten years ago: the report writes every
    // day and the settlement credits every day.
    const std::string phone = "13812345678";
    Client reporter(server.port());
    tenYearsAway(reporter, phone);
    const int64_t today = *standin::rules::parseDay(server.today());
    json records = json::array();
    for (int i = 0; i < 3650; ++i) records.push_back(stepRecord(phone, 3000 + i % 9000, standin::rules::dayText(today - i)));

    // What other calls see while the report is written: with its work done in
    // pieces, each committed with other calls in between, they see it half
    // written and half settled, many states; done as one piece they would see
    // only before and after.
    const std::string newest = server.today(), oldest = standin::rules::dayText(today - 3649);
    std::atomic<bool> reporting{true};
    std::set<std::tuple<int64_t, int64_t, int64_t>> seen;
    std::thread poller([&] {
        Client c(server.port());
        while (reporting) {
            if (c.get("strido/security/income/getRate").code() != 0) continue;
            auto state = std::make_tuple(server.stepsOn(phone, newest), server.stepsOn(phone, oldest), server.balanceFen(phone));
            if (reporting) seen.insert(state);
        }
    });
    auto a = reporter.post("strido/sport/dailyReport", {{"content", records}});
    reporting = false;
    poller.join();
    ASSERT_EQ(a.code(), 0) << a.body.dump();
    EXPECT_EQ(a.content()["accepted"], 3650);
    EXPECT_GE(seen.size(), 5u);
    // And all of it is there: every day's steps and the income of every
    // finished day, each a bill.
    EXPECT_EQ(server.stepsOn(phone, standin::rules::dayText(today - 3649)), 3000 + 3649 % 9000);
    auto totals = reporter.get("strido/security/income/getHistoryIncome").content();
    auto page = [&](int n) {
        return reporter.get("strido/security/cash/cashList", {{"type", "3"}, {"size", "50"}, {"page", std::to_string(n)}})
            .content()
            .size();
    };
    EXPECT_EQ(page(73), 50u);  // 3650 finished days, each with its income row
    EXPECT_EQ(page(74), 0u);
    EXPECT_NE(totals["income"], "0.00");
}

namespace {

const std::string kPhone = "13812345678";
// Reports written one after another, and the most the write-ahead log may
// hold while they are. Each adds some 4 KB to the log: 12 MB over the run
// were the log never started again. Started again after the checkpointer's
// turns it holds what a second of reports adds, and never more than the
// 1000 pages (4 MB) past which a commit copies it itself, however fast the
// reports come.
constexpr int kSteadyWrites = 3000;
constexpr std::uintmax_t kWalBound = 6u << 20;

// A stand-in with its data in a file: the calls that only read run on
// reading connections of their own while the writer writes.
class StandinFileTest : public StandinTest {
protected:
    standin::Options options() override {
        auto o = StandinTest::options();
        o.dbPath = dataDir + "/standin.db";
        return o;
    }
    void writeSteadilyAndKeepTheLogShort();
};

}  // namespace

TEST_F(StandinFileTest, ReadsAlongsideWritesSeeEveryAnsweredWriteAndWriteWhenTheyMust) {
    const std::string today = server.today();
    const int64_t day = *standin::rules::parseDay(today);
    // Others write all the while: step reports of their own, and a ten-year
    // report whose pieces keep the writer busy.
    std::atomic<bool> stop{false};
    std::atomic<int> othersFailed{0};
    std::vector<std::thread> others;
    for (int i = 0; i < 4; ++i)
        others.emplace_back([&, i] {
            const std::string phone = "1390000000" + std::to_string(i);
            server.seedUser({phone, "abc12345", "", 50000, false, ""});
            Client c(server.port());
            if (c.post("user/api/login", {{"phone", phone}, {"password", standin::crypto::base64Encode("abc12345")}}).code())
                ++othersFailed;
            for (long steps = 100; !stop; steps += 7)
                if (c.post("strido/sport/dailyReport", {{"content", json::array({stepRecord(phone, steps, today)})}}).code())
                    ++othersFailed;
        });
    others.emplace_back([&] {
        const std::string phone = "13700000001";
        Client c(server.port());
        tenYearsAway(c, phone);
        json records = json::array();
        for (int i = 0; i < 3650; ++i) records.push_back(stepRecord(phone, 2000 + i, standin::rules::dayText(day - i)));
        if (c.post("strido/sport/dailyReport", {{"content", records}}).code()) ++othersFailed;
    });

    // Each report answered is in what the next read calls tell, and every
    // read rolls the ticket the next call uses.
    registerUser(*client, kPhone);
    const standin::ReadCounts before = server.readCounts();
    for (int i = 1; i <= 60; ++i) {
        const long steps = 1000L * i;
        ASSERT_EQ(client->post("strido/sport/dailyReport", {{"content", json::array({stepRecord(kPhone, steps, today)})}})
                      .code(),
                  0);
        auto income = client->get("strido/security/income/getIncome");
        ASSERT_EQ(income.code(), 0) << income.body.dump();
        EXPECT_EQ(income.content()["steps"], steps);
        auto share = client->post("strido/sport/preShare");
        ASSERT_EQ(share.code(), 0) << share.body.dump();
        EXPECT_EQ(share.content()["steps"], std::to_string(steps));
    }
    // And the reads were served by the reading connections, not the writer:
    // nothing to settle, no hash to make (a sweep of old rows, every 512th
    // call, goes to the writer).
    const standin::ReadCounts after = server.readCounts();
    const uint64_t onReaders = (after.readerTurns - before.readerTurns) - (after.toWriter - before.toWriter);
    EXPECT_GE(onReaders, 110u) << "of 120 reads; " << after.toWriter - before.toWriter << " went to the writer";
    stop = true;
    for (auto& t : others) t.join();
    EXPECT_EQ(othersFailed, 0);
    EXPECT_EQ(server.stepsOn("13700000001", standin::rules::dayText(day - 3649)), 2000 + 3649);

    // Read calls that find something to write write it: a user away for a
    // while is settled by the income query, whose balance is the one kept,
    // and the end of the trial money is told once.
    const std::string awayPhone = "13700000002";
    standin::Server::SeedUser away{awayPhone, "abc12345", "", 100000, false, ""};
    away.historyDays = 30;
    away.settled = false;
    server.seedUser(away);
    Client c(server.port());
    login(c, awayPhone);
    auto income = c.get("strido/security/income/getIncome");
    ASSERT_EQ(income.code(), 0) << income.body.dump();
    EXPECT_GT(server.balanceFen(awayPhone), 100000);
    EXPECT_EQ(income.content()["balance"], standin::rules::yuan(server.balanceFen(awayPhone)));
    EXPECT_EQ(c.get("strido/security/income/getIncome").content()["balance"], income.content()["balance"]);

    // The report settles the days, the trial's end among them; the query
    // that tells of it then has the notice to clear.
    server.advanceClock(8 * 86400);
    login(*client, kPhone);
    ASSERT_EQ(client->post("strido/sport/dailyReport", {{"content", json::array({stepRecord(kPhone, 10, server.today())})}})
                  .code(),
              0);
    EXPECT_EQ(client->get("strido/security/income/getIncome").content()["notification"], 1);
    EXPECT_EQ(client->get("strido/security/income/getIncome").content()["notification"], 0);
}

// A stand-in whose checkpointer's turn does not come during a test, as on a
// machine too busy to give it one.
class StandinStalledCheckpointerTest : public StandinFileTest {
protected:
    standin::Options options() override {
        auto o = StandinFileTest::options();
        o.checkpointSeconds = 3600;
        return o;
    }
};

// Commits only append to the log; the checkpointer copies it into the file
// once a second and the next commit starts it again from its beginning, and
// a commit that finds the log long copies it itself. Without that every
// report would lengthen it for good.
void StandinFileTest::writeSteadilyAndKeepTheLogShort() {
    registerUser(*client, kPhone);
    const std::string wal = dataDir + "/standin.db-wal";
    const std::string today = server.today();
    std::uintmax_t largest = 0;
    for (int i = 1; i <= kSteadyWrites; ++i) {
        ASSERT_EQ(client->post("strido/sport/dailyReport", {{"content", json::array({stepRecord(kPhone, 10L * i, today)})}})
                      .code(),
                  0);
        std::error_code ec;
        largest = std::max(largest, std::filesystem::file_size(wal, ec) * !ec);
    }
    EXPECT_LT(largest, kWalBound) << "the largest the log grew over " << kSteadyWrites << " reports";
}

TEST_F(StandinFileTest, TheWriteAheadLogStaysShortUnderSteadyWrites) { writeSteadilyAndKeepTheLogShort(); }

TEST_F(StandinStalledCheckpointerTest, TheWriteAheadLogStaysShortWithoutTheCheckpointersTurn) {
    writeSteadilyAndKeepTheLogShort();
}
