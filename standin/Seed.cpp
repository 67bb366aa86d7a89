// Seed data for tests, the simulator's demo and the load tool. Everything is
// booked through the same operations as a live call's: accounts opened at
// their time, money through the ledger, finished days settled in order.

#include "Service.h"

#include <future>
#include <vector>

namespace standin {

namespace {
Service& running(const std::unique_ptr<Service>& s) {
    if (!s) throw std::logic_error("the stand-in is not running");
    return *s;
}

int64_t userOrThrow(Service& s, Db& db, const std::string& phone) {
    auto uid = s.userByPhone(db, phone);
    if (!uid) throw std::runtime_error("no user " + phone);
    return *uid;
}

// The slow hashes of several secrets, made at once on threads of their own (as
// many at a time as the service's hashing allows), in the secrets' order; an
// empty secret has an empty hash.
std::vector<std::string> hashAll(Service& s, const std::vector<std::string>& secrets) {
    std::vector<std::future<std::string>> made;
    for (const auto& secret : secrets)
        made.push_back(std::async(std::launch::async, [&s, &secret] {
            return secret.empty() ? std::string() : s.hashNow(secret);
        }));
    std::vector<std::string> hashes;
    for (auto& m : made) hashes.push_back(m.get());
    return hashes;
}
}  // namespace

void Server::seedUser(const SeedUser& u) {
    Service& s = running(service_);
    // The slow hashes are made here, not on the database thread.
    const auto hashes = hashAll(s, {u.password, u.payPassword});
    seedHashedUser(u, hashes[0], hashes[1]);
}

void Server::seedHashedUser(const SeedUser& u, const std::string& passwordHash, const std::string& payHash) {
    Service& s = running(service_);
    if (u.historyDays < 0 || u.historyDays > 3660) throw std::invalid_argument("historyDays out of range");
    s.inTransaction([&](Db& db) {
        const int64_t now = s.now();
        const int64_t opened = now - int64_t(u.historyDays) * 86400;
        const int64_t uid = s.createUser(db, u.phone, passwordHash, opened);
        if (!u.nickname.empty()) db.run("UPDATE users SET nickname = ? WHERE id = ?", u.nickname, uid);
        if (!payHash.empty()) {
            bool digits = allDigits(u.payPassword);
            db.run("UPDATE users SET pay_hash = ?, pay_digits = ?, pay_set_at = ? WHERE id = ?", payHash, digits ? 1 : 0,
                   opened, uid);
        }
        // Bound now: a friend who invited the user is rewarded today, after
        // whatever their own account already holds.
        if (u.withCard) s.bindCard(db, uid, "张三", "11010519491231002X", "6222020200112233445", u.phone, now);
        if (u.balanceFen > 0) s.post(db, uid, Service::kRecharge, u.balanceFen, opened);
        const int64_t firstDay = s.dayOf(opened), today = s.dayOf(now);
        for (size_t i = 0; i < u.dailySteps.size() && firstDay + int64_t(i) <= today; ++i)
            db.run("INSERT INTO days(user_id, day, steps, reports) VALUES(?, ?, ?, 1) "
                   "ON CONFLICT(user_id, day) DO UPDATE SET steps = excluded.steps",
                   uid, firstDay + int64_t(i), std::max<int64_t>(0, u.dailySteps[i]));
        if (u.settled) s.settle(db, uid, now);
    });
}

void Server::seedCardOnFile(const std::string& phone) {
    Service& s = running(service_);
    s.inTransaction([&](Db& db) {
        db.run("UPDATE users SET real_name = '李四', id_no = '110101199003071233', card_no = '6217000010012345678', "
               "bank_name = '中国建设银行', issue_bank = 2, bank_verify = 0, bank_phone = phone WHERE id = ?",
               userOrThrow(s, db, phone));
    });
}

void Server::seedInvitation(const std::string& inviterPhone, const std::string& friendMobile,
                            const std::string& friendName) {
    Service& s = running(service_);
    s.inTransaction([&](Db& db) {
        const int64_t inviter = userOrThrow(s, db, inviterPhone);
        db.run("INSERT INTO invitations(inviter_id, mobile, name, created, invitee_id) "
               "VALUES(?, ?, ?, ?, (SELECT id FROM users WHERE phone = ?))",
               inviter, friendMobile, friendName, s.now(), friendMobile);
    });
}

void Server::seedMessage(const std::string& phone, const std::string& title, const std::string& contents) {
    Service& s = running(service_);
    s.inTransaction([&](Db& db) { s.addMessage(db, userOrThrow(s, db, phone), title, contents, s.now()); });
}

void Server::seedDemo() {
    Service& s = running(service_);
    bool exists = s.withDb([&](Db& db) { return s.userByPhone(db, "13800000000").has_value(); });
    if (exists) return;
    // The demo user opened the account ten days ago with 5000.00 and has
    // walked every day since (the history has a second page); today so far
    // 6800 steps.
    SeedUser demo{"13800000000", "abc12345", "135790", 500000, true, "Strido演示"};
    demo.historyDays = 10;
    for (int i = 10; i >= 1; --i) demo.dailySteps.push_back(2000 * i);
    demo.dailySteps.push_back(6800);
    // Two more users for the ranking.
    SeedUser fast{"13900000001", "abc12345", "", 200000, false, "健步如飞"};
    fast.dailySteps = {12000};
    const SeedUser slow{"13900000002", "abc12345", "", 0, false, ""};
    // A card on file waiting for its holder to confirm it.
    const SeedUser cardOnFile{"13900000003", "abc12345", "135790", 0, false, ""};
    // A friend the demo user invited who joined a week ago, bound a card and
    // walks (the inviter's reward and share).
    SeedUser friendUser{"13900000004", "abc12345", "", 100000, true, ""};
    friendUser.historyDays = 7;
    friendUser.dailySteps = {3500, 8000, 2000, 12000, 15000, 4000, 9000};
    // Every slow hash at once, the security answers' too (北京 / 实验小学 / 跑步);
    // the rows then go in one after another, in this order.
    const std::vector<const SeedUser*> users = {&demo, &fast, &slow, &cardOnFile, &friendUser};
    std::vector<std::string> secrets;
    for (const SeedUser* u : users) {
        secrets.push_back(u->password);
        secrets.push_back(u->payPassword);
    }
    for (const char* answer : {"北京", "实验小学", "跑步"}) secrets.push_back(answer);
    const std::vector<std::string> hashes = hashAll(s, secrets);
    for (std::size_t n = 0; n < 4; ++n) seedHashedUser(*users[n], hashes[2 * n], hashes[2 * n + 1]);
    seedCardOnFile("13900000003");
    // The friend who joined, and one who has not.
    seedInvitation("13800000000", "13900000004", "王五");
    seedHashedUser(friendUser, hashes[8], hashes[9]);
    seedInvitation("13800000000", "13900000005", "赵六");
    s.inTransaction([&](Db& db) {
        int64_t uid = *s.userByPhone(db, "13800000000");
        s.addMessage(db, uid, "活动上线", "邀请好友，赚取奖励。", s.now(), "url",
                     s.baseURL() + "/stridoApp/strido/web/activityPage");
        return 0;
    });
    // The security answers.
    const std::string& a1 = hashes[2 * users.size()];
    const std::string& a2 = hashes[2 * users.size() + 1];
    const std::string& a3 = hashes[2 * users.size() + 2];
    s.inTransaction([&](Db& db) {
        db.run("UPDATE users SET q1 = '您的出生地是？', q2 = '您小学的校名是？', q3 = '您最喜欢的运动是？', "
               "a1 = ?, a2 = ?, a3 = ? WHERE phone = '13800000000'",
               a1, a2, a3);
    });
}

}  // namespace standin
