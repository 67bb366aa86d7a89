// SMS codes: four digits for the account service's forms, six for the card
// binding; a code serves only the purpose it was sent for. Five minutes,
// single use, at most five tries; one code a minute per number and purpose,
// ten a day per number.

#include "Crypto.h"
#include "Service.h"

namespace standin {

namespace {
const char* purposeName(Service::SmsPurpose p) { return p == Service::SmsPurpose::Card ? "card" : "account"; }
}  // namespace

Reply Service::sendSms(Db& db, const std::string& phone, int64_t t, SmsPurpose purpose) {
    if (!validPhone(phone)) return fail(code::kBadPhone, "请输入正确的手机号码");
    const char* kind = purposeName(purpose);
    auto last = db.scalar("SELECT MAX(sent) FROM sms WHERE phone = ? AND purpose = ?", phone, kind);
    if (last && *last + 60 > t) return fail(code::kSmsTooOften, "验证码发送过于频繁，请60秒后再试");
    if (db.scalar("SELECT COUNT(*) FROM sms WHERE phone = ? AND sent > ?", phone, t - 86400).value_or(0) >= 10)
        return fail(code::kSmsTooOften, "今日验证码发送次数已达上限");
    std::string c = crypto::randomDigits(purpose == SmsPurpose::Card ? 6 : 4);
    db.run("UPDATE sms SET used = 1 WHERE phone = ? AND purpose = ?", phone, kind);
    db.run("INSERT INTO sms(phone, code, sent, expires, purpose) VALUES(?, ?, ?, ?, ?)", phone, c, t, t + 300, kind);
    if (opts_.dev) {
        rememberSms(phone, c);
        log("SMS code for " + phone + ": " + c);
    }
    return ok(nullptr, "验证码已发送");
}

Reply Service::checkSms(Db& db, const std::string& phone, const std::string& given, int64_t t, SmsPurpose purpose) {
    int64_t id = 0, attempts = 0;
    std::string c;
    db.each("SELECT id, code, attempts FROM sms WHERE phone = ? AND purpose = ? AND used = 0 AND expires > ? "
            "ORDER BY id DESC LIMIT 1",
            [&](const Row& r) {
                id = r.i(0);
                c = r.s(1);
                attempts = r.i(2);
            },
            phone, purposeName(purpose), t);
    if (!id || attempts >= 5) return fail(code::kBadSmsCode, "验证码已失效，请重新获取");
    if (!crypto::sameText(c, given)) {
        db.run("UPDATE sms SET attempts = attempts + 1 WHERE id = ?", id);
        return fail(code::kBadSmsCode, "验证码错误", true);
    }
    db.run("UPDATE sms SET used = 1 WHERE id = ?", id);
    return ok();
}

std::optional<std::string> Service::lastSms(const std::string& phone) const {
    std::lock_guard<std::mutex> g(smsMu_);
    auto it = lastSms_.find(phone);
    if (it == lastSms_.end()) return std::nullopt;
    return it->second;
}

void Service::rememberSms(const std::string& phone, const std::string& c) {
    std::lock_guard<std::mutex> g(smsMu_);
    lastSms_[phone] = c;
}

}  // namespace standin
