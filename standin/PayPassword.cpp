// Pay passwords: the single-use keys their ciphers are made under, reading
// the ciphers, the check against the stored hash and the lock after too many
// wrong ones (and the same lock for wrong security answers).
//
// A key (getPwdKey) is 16 random letters and digits, belongs to the session
// (ticket) that asked for it, lives 120 s and serves one request; asking
// again in the same session retires that session's earlier key, so two
// sessions of one user can pay at once. Pay passwords arrive DES-CBC
// encrypted under the key's first eight bytes with the agreed vector.

#include "Crypto.h"
#include "Service.h"

namespace standin {

std::string Service::newPayKey(Db& db, int64_t uid, int64_t sessionId, int64_t t) {
    db.run("UPDATE pay_keys SET used = 1 WHERE session_id = ? AND used = 0", sessionId);
    std::string key = crypto::randomAlnum(16);
    db.run("INSERT INTO pay_keys(user_id, session_id, key_text, expires) VALUES(?, ?, ?, ?)", uid, sessionId, key, t + 120);
    return key;
}

std::optional<std::vector<std::string>> Service::readPayCiphers(Call& c, const std::vector<std::string>& ciphers) {
    int64_t id = 0;
    std::string key;
    c.db.each("SELECT id, key_text FROM pay_keys WHERE user_id = ? AND session_id = ? AND used = 0 AND expires > ? "
              "ORDER BY id DESC LIMIT 1",
              [&](const Row& r) {
                  id = r.i(0);
                  key = r.s(1);
              },
              c.userId, c.sessionId, c.now);
    if (!id) return std::nullopt;
    c.db.run("UPDATE pay_keys SET used = 1 WHERE id = ?", id);
    std::vector<std::string> out;
    for (const auto& cipher : ciphers) {
        auto plain = crypto::payDecipher(cipher, key, opts_.desInitVector);
        if (!plain) return std::nullopt;
        out.push_back(*plain);
    }
    return out;
}

std::optional<Reply> Service::payLocked(Db& db, int64_t uid, int64_t t) {
    int64_t until = db.scalar("SELECT pay_locked_until FROM users WHERE id = ?", uid).value_or(0);
    if (until <= t) return std::nullopt;
    return fail(code::kWrongPayPassword, "支付密码错误次数过多，已被锁定，请于" + dateTime(until) + "后再试");
}

std::optional<Reply> Service::checkPayPlain(Call& c, const std::string& plain, const std::string& stored) {
    if (c.verify(plain, stored)) {
        c.db.run("UPDATE users SET pay_fails = 0 WHERE id = ?", c.userId);
        return std::nullopt;
    }
    c.db.run("UPDATE users SET pay_fails = pay_fails + 1 WHERE id = ?", c.userId);
    const int64_t fails = c.db.scalar("SELECT pay_fails FROM users WHERE id = ?", c.userId).value_or(0);
    if (fails >= opts_.payAttempts) {
        c.db.run("UPDATE users SET pay_fails = 0, pay_locked_until = ? WHERE id = ?", c.now + opts_.payLockSeconds,
                 c.userId);
        Reply r = *payLocked(c.db, c.userId, c.now);
        r.keepWrites = true;
        return r;
    }
    return fail(code::kWrongPayPassword,
                "支付密码错误，您还可以输入" + std::to_string(opts_.payAttempts - fails) + "次", true);
}

std::optional<Reply> Service::checkPayPassword(Call& c, const std::string& cipher) {
    auto stored = c.db.text("SELECT pay_hash FROM users WHERE id = ?", c.userId);
    if (!stored) return fail(code::kPayNotSet, "您还没有设置支付密码");
    if (auto locked = payLocked(c.db, c.userId, c.now)) return locked;
    auto plain = readPayCiphers(c, {cipher});
    if (!plain) return fail(code::kWrongPayPassword, "支付密码无法识别，请重新输入", true);
    return checkPayPlain(c, (*plain)[0], *stored);
}

std::optional<Reply> Service::answersLocked(Db& db, int64_t uid, int64_t t) {
    int64_t until = db.scalar("SELECT answer_locked_until FROM users WHERE id = ?", uid).value_or(0);
    if (until <= t) return std::nullopt;
    return fail(code::kWrongAnswers, "安全问题回答错误次数过多，已被锁定，请于" + dateTime(until) + "后再试");
}

Reply Service::wrongAnswers(Db& db, int64_t uid, int64_t t) {
    db.run("UPDATE users SET answer_fails = answer_fails + 1 WHERE id = ?", uid);
    if (db.scalar("SELECT answer_fails FROM users WHERE id = ?", uid).value_or(0) >= opts_.payAttempts) {
        db.run("UPDATE users SET answer_fails = 0, answer_locked_until = ? WHERE id = ?", t + opts_.payLockSeconds, uid);
        Reply r = *answersLocked(db, uid, t);
        r.keepWrites = true;
        return r;
    }
    return fail(code::kWrongAnswers, "安全问题回答错误", true);
}

void Service::clearPayLocks(Db& db, int64_t uid) {
    db.run("UPDATE users SET pay_fails = 0, pay_locked_until = 0 WHERE id = ?", uid);
}

}  // namespace standin
