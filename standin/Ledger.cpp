// The ledger: bills, balances, the settlement of finished days and the card
// binding with its invitation reward. Every movement of money is a bill row;
// the balance column of a user is the sum of their rows (withdrawals count
// negative) and each row carries the balance after it, in time order.

#include <unordered_map>

#include "Service.h"

namespace standin {

int64_t Service::balance(Db& db, int64_t uid) {
    return db.scalar("SELECT balance FROM users WHERE id = ?", uid).value_or(0);
}

int64_t Service::trialFen(Db& db, int64_t uid, int64_t day) {
    return db.scalar("SELECT CASE WHEN ? < trial_until_day THEN trial_fen ELSE 0 END FROM users WHERE id = ?", day, uid)
        .value_or(0);
}

void Service::record(Db& db, int64_t uid, BillKind kind, int64_t fen, int64_t t) {
    const int64_t delta = kind == kWithdrawal ? -fen : fen;
    db.run("UPDATE users SET balance = balance + ? WHERE id = ?", delta, uid);
    db.run("INSERT INTO bills(user_id, action, amt, balance, created, day) VALUES(?, ?, ?, ?, ?, ?)", uid,
           static_cast<int>(kind), fen, balance(db, uid), t, dayOf(t));
}

void Service::post(Db& db, int64_t uid, BillKind kind, int64_t fen, int64_t t) {
    // The finished days' income rows come before anything booked today.
    settle(db, uid, t);
    record(db, uid, kind, fen, t);
}

bool Service::settle(Db& db, int64_t uid, int64_t t, int64_t maxDays) {
    const int64_t today = dayOf(t);
    int64_t settled = today - 1, trialFen = 0, trialUntil = 0, balanceFen = 0;
    db.each("SELECT settled_day, trial_fen, trial_until_day, balance FROM users WHERE id = ?",
            [&](const Row& r) {
                settled = r.i(0);
                trialFen = r.i(1);
                trialUntil = r.i(2);
                balanceFen = r.i(3);
            },
            uid);
    if (settled >= today - 1) return true;
    // A user away for years earns for the last ten years at most.
    if (today - 1 - settled > 3650) settled = today - 1 - 3650;
    const int64_t last = maxDays >= today - 1 - settled ? today - 1 : settled + std::max<int64_t>(1, maxDays);
    std::unordered_map<int64_t, int64_t> steps;
    db.each("SELECT day, steps FROM days WHERE user_id = ? AND day > ? AND day <= ?",
            [&](const Row& r) { steps[r.i(0)] = r.i(1); }, uid, settled, last);
    // Each day earns on the balance it starts with; its income row carries
    // the balance after it.
    int64_t share = 0;
    for (int64_t d = settled + 1; d <= last; ++d) {
        auto it = steps.find(d);
        const int rate = rules::rateForSteps(it == steps.end() ? 0 : it->second);
        const int64_t principal = balanceFen + (d < trialUntil ? trialFen : 0);
        const int64_t income = rules::dailyIncome(principal, rate);
        db.run("INSERT INTO days(user_id, day, steps, principal, rate, income) VALUES(?, ?, 0, ?, ?, ?) "
               "ON CONFLICT(user_id, day) DO UPDATE SET principal = excluded.principal, rate = excluded.rate, "
               "income = excluded.income",
               uid, d, principal, rate, income);
        if (income > 0) {
            balanceFen += income;
            const int64_t endOfDay = (d + 1) * 86400 - opts_.utcOffsetSeconds - 1;
            db.run("INSERT INTO bills(user_id, action, amt, balance, created, day) VALUES(?, ?, ?, ?, ?, ?)", uid,
                   static_cast<int>(kIncome), income, balanceFen, endOfDay, d);
            share += income * rules::kInviteIncomeSharePercent / 100;
        }
        if (d + 1 == trialUntil) db.run("UPDATE users SET trial_notice = 1 WHERE id = ? AND trial_fen > 0", uid);
    }
    db.run("UPDATE users SET settled_day = ?, balance = ? WHERE id = ?", last, balanceFen, uid);
    // The friend who invited this user gets their share when it is credited.
    if (share > 0) {
        if (auto inviter = db.scalar("SELECT inviter_id FROM invitations WHERE invitee_id = ?", uid)) {
            post(db, *inviter, kReward, share, t);
            db.run("UPDATE invitations SET run_award = run_award + ? WHERE invitee_id = ?", share, uid);
        }
    }
    return last == today - 1;
}

void Service::bindCard(Db& db, int64_t uid, const std::string& name, const std::string& idNo, const std::string& card,
                       const std::string& bankPhone, int64_t t) {
    struct Bank {
        const char* prefix;
        const char* name;
        int code;
    };
    static const Bank kBanks[] = {
        {"622202", "中国工商银行", 1}, {"621226", "中国工商银行", 1}, {"621700", "中国建设银行", 2},
        {"622700", "中国建设银行", 2}, {"622848", "中国农业银行", 3}, {"621661", "中国银行", 4},
        {"622588", "招商银行", 5},     {"621483", "招商银行", 5},     {"622260", "交通银行", 6},
    };
    if (card.empty()) {
        // The card on file, confirmed by its holder.
        db.run("UPDATE users SET real_name = COALESCE(real_name, ?), bank_verify = 1, bank_phone = ? WHERE id = ?", name,
               bankPhone, uid);
    } else {
        Bank bank{"", "银联卡", 99};
        for (const auto& b : kBanks)
            if (card.rfind(b.prefix, 0) == 0) bank = b;
        db.run("UPDATE users SET real_name = ?, id_no = ?, card_no = ?, bank_name = ?, issue_bank = ?, bank_phone = ?, "
               "bank_verify = 1 WHERE id = ?",
               name, idNo, card, bank.name, bank.code, bankPhone, uid);
    }
    // The friend who invited this user is rewarded for the first binding.
    std::vector<std::pair<int64_t, int64_t>> rewards;
    db.each("SELECT id, inviter_id FROM invitations WHERE invitee_id = ? AND bind_reward = 0",
            [&](const Row& r) { rewards.emplace_back(r.i(0), r.i(1)); }, uid);
    for (auto [invitation, inviter] : rewards) {
        post(db, inviter, kReward, rules::kInviteBindRewardFen, t);
        db.run("UPDATE invitations SET bind_reward = ? WHERE id = ?", rules::kInviteBindRewardFen, invitation);
    }
}

void Service::addMessage(Db& db, int64_t uid, const std::string& title, const std::string& contents, int64_t t,
                         const std::string& action, const std::string& uri) {
    db.run("INSERT INTO messages(user_id, title, contents, action, action_uri, created) VALUES(?, ?, ?, ?, ?, ?)", uid,
           title, contents, action, uri, t);
}

}  // namespace standin
