// The ledger: every movement of money is a bill, the balance is their sum and
// each bill's balance follows from the ones before it; seeded data included.

#include "Rules.h"
#include "StandinClient.h"

using namespace standintest;

namespace {

const std::string kPhone = "13812345678";
const std::string kFriend = "13987654321";

int64_t fen(const std::string& yuanText) {
    std::string digits;
    for (char c : yuanText)
        if (c != '.') digits.push_back(c);
    return std::stoll(digits);
}

// Every bill of the client's user, oldest first, read from the wire.
std::vector<json> allBills(Client& c) {
    std::vector<json> rows;
    for (int page = 1;; ++page) {
        auto a = c.get("strido/security/cash/cashList", {{"type", "0"}, {"size", "50"}, {"page", std::to_string(page)}});
        EXPECT_EQ(a.code(), 0);
        if (!a.content().is_array() || a.content().empty()) break;
        for (const auto& r : a.content()) rows.push_back(r);
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// The balance equals the rows' sum, and each row's balance is the sum of the
// rows up to it; answers the number of rows of each kind.
std::map<int, int> checkLedger(Client& c, const std::string& what) {
    std::map<int, int> kinds;
    int64_t running = 0;
    for (const auto& r : allBills(c)) {
        const int action = r["action"];
        ++kinds[action];
        running += action == 2 ? -fen(r["amt"]) : fen(r["amt"]);
        EXPECT_EQ(fen(r["balance"]), running) << what << ": row " << r.dump();
    }
    auto totals = c.get("strido/security/income/getHistoryIncome").content();
    EXPECT_EQ(fen(totals["balance"]), running) << what;
    return kinds;
}

}  // namespace

TEST_F(StandinTest, TheBalanceIsTheSumOfTheBillsAfterEveryKindOfOperation) {
    fundedUser(*client, kPhone, "200");  // a recharge and the first-recharge reward
    auto kinds = checkLedger(*client, "recharge");
    EXPECT_EQ(kinds[1], 1);
    EXPECT_EQ(kinds[4], 1);

    // A friend invited, registered and bound a card: the inviter's reward.
    ASSERT_EQ(client->post("strido/invite/sendInvitation", {{"mobile", kFriend}, {"name", "李四"}}).code(), 0);
    Client friendClient(server.port());
    friendClient.uuid = "DEVICE-0002";
    fundedUser(friendClient, kFriend, "1000");
    EXPECT_EQ(checkLedger(*client, "invitation reward")[4], 2);

    // A day later: both earn, and the inviter gets a share of the friend's.
    server.advanceClock(86400);
    login(*client, kPhone);
    login(friendClient, kFriend);
    EXPECT_EQ(checkLedger(friendClient, "friend's income")[3], 1);
    kinds = checkLedger(*client, "income and share");
    EXPECT_EQ(kinds[3], 1);
    EXPECT_EQ(kinds[4], 3);

    auto withdraw = client->post("strido/security/cash/withdraw", {{"amt", "50"}, {"pwd", payCipher(*client, "135790")}});
    ASSERT_EQ(withdraw.code(), 0) << withdraw.body.dump();
    EXPECT_EQ(checkLedger(*client, "withdrawal")[2], 1);
    EXPECT_EQ(fen(withdraw.content()["balance"]), server.balanceFen(kPhone));
}

TEST_F(StandinTest, WithdrawalsUnderOneYuanAreRefused) {
    fundedUser(*client, kPhone, "200");
    auto withdraw = [&](const std::string& amt) {
        return client->post("strido/security/cash/withdraw", {{"amt", amt}, {"pwd", payCipher(*client, "135790")}}).code();
    };
    struct Case {
        std::string amt;
        int code;
    } cases[] = {{"0.01", 8134}, {"0.99", 8134}, {"1", 0}};
    for (const auto& c : cases) EXPECT_EQ(withdraw(c.amt), c.code) << c.amt;
    // The refused ones used none of the day's three.
    EXPECT_EQ(client->get("strido/security/cash/withdrawInfo").content()["remainTimes"], 2);
}

TEST_F(StandinTest, TheDemoDataFollowsFromItsRows) {
    server.seedDemo();
    login(*client, "13800000000");
    auto kinds = checkLedger(*client, "demo");
    EXPECT_EQ(kinds[1], 1);   // the opening recharge
    EXPECT_EQ(kinds[3], 10);  // ten days of income
    EXPECT_EQ(kinds[4], 2);   // the invited friend's card and share
    // The newest row's balance is what the account holds.
    auto newest = client->get("strido/security/cash/cashList", {{"type", "0"}, {"size", "1"}, {"page", "1"}}).content();
    EXPECT_EQ(fen(newest[0]["balance"]), server.balanceFen("13800000000"));

    // The invitations screens have a friend who joined and one who has not.
    auto friends = client->post("strido/invite/acquireInvitedUsers", {{"pageNo", "1"}, {"pageSize", "10"}}).content();
    ASSERT_EQ(friends["invitedUsers"].size(), 2u);
    EXPECT_EQ(friends["invitedUsers"][1]["bindResult"], 1);
    EXPECT_NE(friends["invitedUsers"][1]["runAward"], "");
    EXPECT_EQ(friends["invitedUsers"][0]["bindResult"], 0);
    EXPECT_EQ(client->post("strido/invite/acquireInviteSum").content()["totalValidInvite"], 1);
    // The card and identity numbers come masked.
    auto info = client->get("strido/userInfo/baseInfo").content();
    EXPECT_EQ(info["bankNo"], "***************3445");
    EXPECT_EQ(info["idNo"], "110***********002X");
}

TEST_F(StandinTest, ASeededUserHasWeeksOfHistory) {
    standin::Server::SeedUser u{kPhone, "abc12345", "", 100000, false, ""};
    u.historyDays = 21;
    for (int i = 0; i < 22; ++i) u.dailySteps.push_back(1000 * (i % 16));
    server.seedUser(u);
    login(*client, kPhone);
    const int64_t today = *standin::rules::parseDay(server.today());
    std::string cursor;
    int days = 0, pages = 0;
    for (;;) {
        auto page = client->post("strido/sport/list", cursor.empty() ? json::object() : json{{"timestamp", cursor}});
        if (page.code() == 9301) break;
        ASSERT_EQ(page.code(), 0);
        for (const auto& d : page.content()["list"]) {
            const int64_t day = *standin::rules::parseDay(d["date"]);
            EXPECT_EQ(d["steps"], std::to_string(1000 * ((day - (today - 21)) % 16))) << d.dump();
            if (day < today) {
                EXPECT_NE(d["income"], "0.00") << d.dump();
            }
            ++days;
        }
        cursor = page.content()["datetime"];
        ++pages;
    }
    EXPECT_EQ(days, 22);  // three weeks and today
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(checkLedger(*client, "history")[3], 21);
}
