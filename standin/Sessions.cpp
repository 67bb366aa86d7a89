// Users, sessions and rolling tickets, and the login guard.

#include <algorithm>

#include "Crypto.h"
#include "Service.h"

namespace standin {

std::optional<int64_t> Service::userByPhone(Db& db, const std::string& phone) {
    return db.scalar("SELECT id FROM users WHERE phone = ?", phone);
}

std::string Service::phoneOf(Db& db, int64_t uid) {
    return db.text("SELECT phone FROM users WHERE id = ?", uid).value_or("");
}

int64_t Service::createUser(Db& db, const std::string& phone, const std::string& passwordHash, int64_t t) {
    int64_t day = dayOf(t);
    db.run("INSERT INTO users(phone, pwd_hash, reg_day, settled_day, created, trial_fen, trial_until_day, share_id) "
           "VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
           phone, passwordHash, day, day - 1, t, rules::kTrialFen, day + rules::kTrialDays, crypto::randomHex(8));
    int64_t uid = db.lastInsertId();
    db.run("UPDATE invitations SET invitee_id = ? WHERE mobile = ? AND invitee_id IS NULL", uid, phone);
    addMessage(db, uid, "欢迎加入Strido",
               "您已获得" + rules::yuan(rules::kTrialFen) + "元体验金，有效期" + std::to_string(rules::kTrialDays) +
                   "天。每天走得越多，收益越高！",
               t);
    return uid;
}

json Service::openSession(Db& db, int64_t uid, const std::string& clientId, int64_t t, std::string& ticket) {
    std::string token = crypto::randomHex(20);
    db.run("INSERT INTO sessions(user_id, token_hash, token_expires, client_id, created) VALUES(?, ?, ?, ?, ?)", uid,
           crypto::sha256Hex(token), t + int64_t(opts_.sessionTokenDays) * 86400, clientId, t);
    ticket = newTicket(db.lastInsertId(), t);
    auto last = db.scalar("SELECT last_login FROM users WHERE id = ?", uid);
    db.run("UPDATE users SET last_login = ? WHERE id = ?", t, uid);
    return {{"phone", phoneOf(db, uid)},
            {"tokenExpireTime", dateTime(t + opts_.ticketLifetimeSeconds)},
            {"userToken", {{"token", token}}},
            {"lastLoginTime", dateTime(last.value_or(t))}};
}

std::string Service::newTicket(int64_t sessionId, int64_t t) {
    std::string ticket = crypto::randomHex(20);
    std::string key = crypto::sha256Hex(ticket);  // hashed before the lock is taken
    std::lock_guard<std::mutex> g(ticketMu_);
    tickets_[std::move(key)] = TicketInfo{sessionId, t + opts_.ticketLifetimeSeconds, std::nullopt};
    sweepTickets(t, 8);
    return ticket;
}

std::optional<int64_t> Service::useTicket(const std::string& ticket, int64_t t) {
    const std::string key = crypto::sha256Hex(ticket);
    std::lock_guard<std::mutex> g(ticketMu_);
    auto it = tickets_.find(key);
    if (it == tickets_.end()) return std::nullopt;
    TicketInfo& info = it->second;
    if (info.expires <= t || (info.superseded && *info.superseded + opts_.ticketGraceSeconds <= t)) return std::nullopt;
    if (!info.superseded) info.superseded = t;
    return info.session;
}

std::optional<int64_t> Service::sessionOfTicket(const std::string& ticket) {
    const std::string key = crypto::sha256Hex(ticket);
    std::lock_guard<std::mutex> g(ticketMu_);
    auto it = tickets_.find(key);
    if (it == tickets_.end()) return std::nullopt;
    return it->second.session;
}

// Drops a few dead tickets, going round the map a little on every call
// (ticketMu_ held).
void Service::sweepTickets(int64_t t, int count) {
    auto it = tickets_.lower_bound(sweepFrom_);
    for (int i = 0; i < count; ++i) {
        if (it == tickets_.end()) it = tickets_.begin();
        if (it == tickets_.end()) break;
        const TicketInfo& info = it->second;
        if (info.expires <= t || (info.superseded && *info.superseded + opts_.ticketGraceSeconds <= t))
            it = tickets_.erase(it);
        else
            ++it;
    }
    sweepFrom_ = it == tickets_.end() ? std::string() : it->first;
}

// ---- the login guard -------------------------------------------------------
//
// Wrong login passwords are counted per number. After loginFreeAttempts in a
// row, each further try for the number waits a while after the last failure,
// the wait doubling with each failure up to loginMaxDelaySeconds; a right
// password, or a password reset by SMS, ends the count. A device the number
// has logged in on before keeps a count of its own: a stranger guessing from
// elsewhere cannot hold up the owner's phone, and holds up a new phone of the
// owner's at most loginMaxDelaySeconds at a time. While a number waits no
// password is checked, so guessing costs the service nothing.

namespace {

const char* const kSharedBucket = "*";

std::string bucketOf(Db& db, const std::string& phone, const std::string& device) {
    if (device.empty()) return kSharedBucket;
    std::string h = crypto::sha256Hex(device);
    bool known = db.scalar("SELECT 1 FROM devices d JOIN users u ON u.id = d.user_id WHERE u.phone = ? AND d.device_hash = ?",
                           phone, h)
                     .has_value();
    return known ? h : kSharedBucket;
}

}  // namespace

std::optional<int64_t> Service::loginWaitUntil(Db& db, const std::string& phone, const std::string& device, int64_t t) {
    int64_t fails = 0, last = 0;
    db.each("SELECT fails, last FROM login_failures WHERE phone = ? AND bucket = ?",
            [&](const Row& r) {
                fails = r.i(0);
                last = r.i(1);
            },
            phone, bucketOf(db, phone, device));
    if (fails < opts_.loginFreeAttempts) return std::nullopt;
    const int64_t over = std::min<int64_t>(fails - opts_.loginFreeAttempts, 20);
    const int64_t delay = std::min<int64_t>(opts_.loginMaxDelaySeconds, int64_t(opts_.loginDelaySeconds) << over);
    if (last + delay <= t) return std::nullopt;
    return last + delay;
}

void Service::loginFailed(Db& db, const std::string& phone, const std::string& device, int64_t t) {
    db.run("INSERT INTO login_failures(phone, bucket, fails, last) VALUES(?, ?, 1, ?) "
           "ON CONFLICT(phone, bucket) DO UPDATE SET fails = fails + 1, last = excluded.last",
           phone, bucketOf(db, phone, device), t);
}

void Service::loginSucceeded(Db& db, int64_t uid, const std::string& phone, const std::string& device, int64_t t) {
    db.run("DELETE FROM login_failures WHERE phone = ? AND bucket = ?", phone, bucketOf(db, phone, device));
    if (device.empty()) return;
    db.run("INSERT INTO devices(user_id, device_hash, last_seen) VALUES(?, ?, ?) "
           "ON CONFLICT(user_id, device_hash) DO UPDATE SET last_seen = excluded.last_seen",
           uid, crypto::sha256Hex(device), t);
    // The few devices used last are enough.
    db.run("DELETE FROM devices WHERE user_id = ?1 AND device_hash NOT IN "
           "(SELECT device_hash FROM devices WHERE user_id = ?1 ORDER BY last_seen DESC LIMIT 10)",
           uid);
}

void Service::loginGuardCleared(Db& db, const std::string& phone) {
    db.run("DELETE FROM login_failures WHERE phone = ?", phone);
}

}  // namespace standin
