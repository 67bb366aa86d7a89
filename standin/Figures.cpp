// A user's figures of the day and the income rank.

#include <algorithm>

#include "Service.h"

namespace standin {

// SQL for each user's income of day ?1: the balance plus trial_fen while ?1 is before
// trial_until_day, times a rate rising linearly from kMinRate to kMaxRate as steps go from 0 to
// kStepsForMaxRate (clamped to that range), divided by 3650000.
std::string Service::incomeExpr() {
    using namespace rules;
    return "((u.balance + CASE WHEN ?1 < u.trial_until_day THEN u.trial_fen ELSE 0 END) * (" +
           std::to_string(kMinRate) + " + " + std::to_string(kMaxRate - kMinRate) + " * MIN(MAX(COALESCE(d.steps, 0), 0), " +
           std::to_string(kStepsForMaxRate) + ") / " + std::to_string(kStepsForMaxRate) + ") / 3650000)";
}

int64_t Service::stepsOn(Db& db, int64_t uid, int64_t day) {
    return db.scalar("SELECT steps FROM days WHERE user_id = ? AND day = ?", uid, day).value_or(0);
}

int64_t Service::incomeOn(Db& db, int64_t uid, int64_t day) {
    return rules::dailyIncome(balance(db, uid) + trialFen(db, uid, day), rateOn(db, uid, day));
}

int64_t Service::incomeRank(Db& db, int64_t uid, int64_t day) {
    // The others' figures may be a second old; the user's own is fresh.
    const int64_t mine = incomeOn(db, uid, day);
    auto now = std::chrono::steady_clock::now();
    std::shared_ptr<const RankList> list;
    {
        std::lock_guard<std::mutex> g(rankMu_);
        list = rankList_;
    }
    // The list is rebuilt when missing, built for another day, or older than a second.
    if (!list || list->day != day || now - list->built > std::chrono::seconds(1)) {
        auto fresh = std::make_shared<RankList>();
        fresh->day = day;
        fresh->built = now;
        db.each("SELECT u.id, " + incomeExpr() + " FROM users u LEFT JOIN days d ON d.user_id = u.id AND d.day = ?1",
                [&](const Row& r) {
                    fresh->byUser[r.i(0)] = r.i(1);
                    fresh->sorted.push_back(r.i(1));
                },
                day);
        std::sort(fresh->sorted.begin(), fresh->sorted.end());
        std::lock_guard<std::mutex> g(rankMu_);
        // A list built later by another caller is not replaced by this older one.
        if (!rankList_ || rankList_->day != day || rankList_->built < fresh->built) rankList_ = fresh;
        list = std::move(fresh);
    }
    const RankList& rc = *list;
    // The rank is one plus the figures strictly above mine, less the user's own entry if that
    // stale entry counts. Example: sorted {5, 8, 12}, mine 9, own entry 12: above is 1, less 1 is
    // 0, rank 1.
    int64_t above = rc.sorted.end() - std::upper_bound(rc.sorted.begin(), rc.sorted.end(), mine);
    if (auto it = rc.byUser.find(uid); it != rc.byUser.end() && it->second > mine) --above;
    return 1 + above;
}

}  // namespace standin
