// The account service: "/hadrixApp/user/api/...".

#include "Crypto.h"
#include "Service.h"

namespace standin {

namespace {

// Login passwords travel as Base64 of their UTF-8 bytes.
std::optional<std::string> plainPassword(const Call& c, const char* key) {
    // Text that is not valid Base64 gives no password; callers treat that as a failed check.
    auto decoded = crypto::base64Decode(c.text(key));
    if (!decoded) return std::nullopt;
    return decoded;
}

bool passwordRuleOk(const std::string& p) {
    // Counts bytes, not characters, and allows only printable ASCII without the space. "abc 123"
    // fails on the space, and any multibyte UTF-8 character fails on its bytes of 128 or more.
    if (p.size() < 6 || p.size() > 20) return false;
    for (unsigned char ch : p)
        if (ch <= ' ' || ch >= 127) return false;
    return true;
}

const char* kPasswordRule = "密码须为6-20位字母、数字或符号";

// Decodes and checks a new password given twice; the failure or nothing.
std::optional<Reply> newPassword(const Call& c, const char* key, const char* confirmKey, std::string& out) {
    // Both fields are decoded before any check. The checks then run in a fixed order: format,
    // rule, match. out is written only when all three pass.
    auto p = plainPassword(c, key);
    auto q = plainPassword(c, confirmKey);
    if (!p || !q) return fail(code::kBadPasswordRule, "密码格式不正确");
    if (!passwordRuleOk(*p)) return fail(code::kBadPasswordRule, kPasswordRule);
    if (*p != *q) return fail(code::kPasswordsDiffer, "两次输入的密码不一致");
    out = *p;
    return std::nullopt;
}

Reply login(Call& c) {
    std::string phone = c.text("phone");
    auto password = plainPassword(c, "password");
    // The lockout is checked before the lookup, so while a wait is in force even the right
    // password is refused.
    if (auto until = c.svc.loginWaitUntil(c.db, phone, c.device, c.now))
        return fail(code::kBadLogin, "密码错误次数过多，请于" + c.svc.dateTime(*until) + "后再试");
    auto uid = c.svc.userByPhone(c.db, phone);
    auto stored = uid ? c.db.text("SELECT pwd_hash FROM users WHERE id = ?", *uid) : std::nullopt;
    // An unknown number costs as much time as a wrong password.
    bool good = c.verify(password.value_or(""), stored.value_or(Service::kNoHash)) && password && stored;
    if (!good) {
        // Failures are counted per phone number and device.
        c.svc.loginFailed(c.db, phone, c.device, c.now);
        return fail(code::kBadLogin, "手机号或密码错误", true);
    }
    c.svc.loginSucceeded(c.db, *uid, phone, c.device, c.now);
    json content = c.svc.openSession(c.db, *uid, c.optText("clientId").value_or(""), c.now, c.issuedTicket);
    return ok(content, "登录成功");
}

Reply registerUser(Call& c) {
    std::string phone = c.text("phone");
    if (!validPhone(phone)) return fail(code::kBadPhone, "请输入正确的手机号码");
    if (c.svc.userByPhone(c.db, phone)) return fail(code::kPhoneTaken, "该手机号已注册，请直接登录");
    if (c.integer("agreement") != 1) return fail(code::kNoAgreement, "请先同意用户服务协议");
    std::string password;
    if (auto f = newPassword(c, "password", "confrimPassword", password)) return *f;
    // The hash is made before the SMS code is checked. A handler that must give up its turn for
    // hashing (NeedsHashing) therefore does so before the code check runs.
    const std::string hash = c.hash(password);
    Reply sms = c.svc.checkSms(c.db, phone, c.text("verifyCode"), c.now);
    if (sms.code) return sms;
    int64_t uid = c.svc.createUser(c.db, phone, hash, c.now);
    c.svc.loginSucceeded(c.db, uid, phone, c.device, c.now);
    json content = c.svc.openSession(c.db, uid, c.optText("clientId").value_or(""), c.now, c.issuedTicket);
    // A new account's reply carries kTrialFen expressed in yuan as its prize, with prizeType 1.
    content["prizeMoney"] = rules::yuanNumber(rules::kTrialFen);
    content["prizeType"] = 1;
    return ok(content, "注册成功");
}

Reply autoLogin(Call& c) {
    std::string phone = c.text("phone");
    std::string token = c.text("userToken");
    int64_t session = 0, uid = 0;
    // A session matches only when the token's SHA-256 agrees, the phone belongs to its user and
    // the token has not expired. With no match, session stays 0.
    c.db.each("SELECT s.id, s.user_id FROM sessions s JOIN users u ON u.id = s.user_id "
              "WHERE s.token_hash = ? AND u.phone = ? AND s.token_expires > ?",
              [&](const Row& r) {
                  session = r.i(0);
                  uid = r.i(1);
              },
              crypto::sha256Hex(token), phone, c.now);
    if (!session) return fail(code::kLoginInvalid, "登录已失效，请重新登录");
    // The user token is replaced on each use; the old one stops working.
    std::string fresh = crypto::randomHex(20);
    c.db.run("UPDATE sessions SET token_hash = ?, token_expires = ? WHERE id = ?", crypto::sha256Hex(fresh),
             c.now + int64_t(c.svc.opts().sessionTokenDays) * 86400, session);
    c.issuedTicket = c.svc.newTicket(session, c.now);
    c.svc.loginSucceeded(c.db, uid, phone, c.device, c.now);
    // The previous login time is read before it is overwritten, so the reply reports the earlier
    // login, or now when none was stored.
    auto last = c.db.scalar("SELECT last_login FROM users WHERE id = ?", uid);
    c.db.run("UPDATE users SET last_login = ? WHERE id = ?", c.now, uid);
    return ok({{"phone", phone},
               {"tokenExpireTime", c.svc.dateTime(c.now + c.svc.opts().ticketLifetimeSeconds)},
               {"userToken", {{"token", fresh}}},
               {"lastLoginTime", c.svc.dateTime(last.value_or(c.now))}});
}

Reply logout(Call& c) {
    std::string given = c.req.get_header_value("vnTicket");
    // No ticket, or an unknown one, still gets a success reply, so logging out twice is harmless.
    if (!given.empty()) {
        auto session = c.svc.sessionOfTicket(given);
        if (session) c.db.run("DELETE FROM sessions WHERE id = ?", *session);
    }
    return ok(nullptr, "已退出登录");
}

Reply verifyCode(Call& c) {
    std::string phone = c.text("phone");
    // A len parameter is optional, but when present it must be 4.
    if (auto len = c.optInteger("len"); len && *len != 4) return fail(code::kBadRequest, "验证码长度只能为4位");
    if (!validPhone(phone)) return fail(code::kBadPhone, "请输入正确的手机号码");
    // With checkUser set to "1" the code is only sent for numbers that have no account yet.
    if (c.optText("checkUser").value_or("") == "1" && c.svc.userByPhone(c.db, phone))
        return fail(code::kPhoneTaken, "该手机号已注册，请直接登录");
    return c.svc.sendSms(c.db, phone, c.now);
}

Reply payKey(Call& c) { return ok(c.svc.newPayKey(c.db, c.userId, c.sessionId, c.now)); }

Reply modifyPwd(Call& c) {
    auto old = plainPassword(c, "oldPwd");
    auto stored = c.db.text("SELECT pwd_hash FROM users WHERE id = ?", c.userId);
    // The old password must verify before the new pair is even decoded.
    if (!old || !stored || !c.verify(*old, *stored)) return fail(code::kBadLogin, "原登录密码错误");
    std::string password;
    if (auto f = newPassword(c, "newPwd", "confirmPwd", password)) return *f;
    c.db.run("UPDATE users SET pwd_hash = ? WHERE id = ?", c.hash(password), c.userId);
    // Other devices must log in again with the new password.
    c.db.run("DELETE FROM sessions WHERE user_id = ? AND id != ?", c.userId, c.sessionId);
    return ok(nullptr, "登录密码修改成功");
}

Reply modifyPhone(Call& c) {
    std::string phone = c.text("phone");
    if (!validPhone(phone)) return fail(code::kBadPhone, "请输入正确的手机号码");
    if (c.svc.userByPhone(c.db, phone)) return fail(code::kPhoneTaken, "该手机号已被其他账户使用");
    // The SMS code is checked against the new number.
    Reply sms = c.svc.checkSms(c.db, phone, c.text("verifyCode"), c.now);
    if (sms.code) return sms;
    c.db.run("UPDATE users SET phone = ? WHERE id = ?", phone, c.userId);
    return ok(nullptr, "手机号码修改成功");
}

Reply resetPwd(Call& c) {
    std::string phone = c.text("phone");
    // "verfiyCode" is read first; only when it is absent is "verifyCode" required.
    auto given = c.optText("verfiyCode");
    if (!given) given = c.text("verifyCode");
    auto uid = c.svc.userByPhone(c.db, phone);
    if (!uid) return fail(code::kPhoneUnknown, "该手机号尚未注册");
    std::string password;
    if (auto f = newPassword(c, "newPwd", "confirmPwd", password)) return *f;
    const std::string hash = c.hash(password);
    Reply sms = c.svc.checkSms(c.db, phone, *given, c.now);
    if (sms.code) return sms;
    c.db.run("UPDATE users SET pwd_hash = ? WHERE id = ?", hash, *uid);
    // Every session of the user ends, because this route runs without a logged-in user.
    c.db.run("DELETE FROM sessions WHERE user_id = ?", *uid);
    // The owner proved the number: whatever a stranger's guesses counted ends.
    c.svc.loginGuardCleared(c.db, phone);
    return ok(nullptr, "密码重置成功");
}

Reply uploadPushId(Call& c) {
    std::string id = c.text("pushId");
    // The limit counts bytes of the identifier.
    if (id.size() > 128) return fail(code::kBadRequest, "推送标识过长");
    c.db.run("UPDATE users SET push_id = ? WHERE id = ?", id, c.userId);
    return ok();
}

}  // namespace

void addAccountRoutes(Routes& r) {
    // The second value marks whether the route needs a logged-in user; login, registration, auto
    // login, logout, code sending and reset do not.
    r["user/api/login"] = {login, false};
    r["user/api/register"] = {registerUser, false};
    r["user/api/autoLogin"] = {autoLogin, false};
    r["user/api/logout"] = {logout, false};
    r["user/api/getPhoneVerifyCode"] = {verifyCode, false};
    r["user/api/getPwdKey"] = {payKey, true};
    r["user/api/modifyPwd"] = {modifyPwd, true};
    r["user/api/modifyPhone"] = {modifyPhone, true};
    r["user/api/resetPwd"] = {resetPwd, false};
    r["user/api/uploadPushId"] = {uploadPushId, true};
}

}  // namespace standin
