// Pay password and security questions: "strido/security/trading/...".

#include "Crypto.h"
#include "Service.h"

namespace standin {

namespace {

// A question's id is its 1-based place in this list, but answers are stored and checked by the
// question text.
const char* const kQuestions[] = {
    "您母亲的姓名是？",     "您父亲的姓名是？",   "您配偶的姓名是？",   "您的出生地是？",
    "您小学的校名是？",     "您最喜欢的运动是？", "您第一只宠物的名字是？", "您最喜欢的一本书是？",
};

bool knownQuestion(const std::string& q) {
    for (const char* k : kQuestions)
        if (q == k) return true;
    return false;
}

// A text made only of spaces, tabs and line breaks trims to empty.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Six letters or digits, not six equal ones, not a run up or down by one.
std::optional<Reply> payPasswordRule(const std::string& p) {
    if (p.size() != 6) return fail(code::kPayTooSimple, "支付密码须为6位");
    bool same = true, up = true, down = true;
    for (size_t i = 0; i < p.size(); ++i) {
        // Bytes are tested as unsigned char, so bytes above 127 never reach isalnum as negative
        // values.
        if (!std::isalnum(static_cast<unsigned char>(p[i]))) return fail(code::kPayTooSimple, "支付密码只能包含字母和数字");
        if (i) {
            same = same && p[i] == p[0];
            // Runs compare char codes: "123456", "abcdef" and "654321" fail, while "123457" and
            // "aaaaab" pass.
            up = up && p[i] == p[i - 1] + 1;
            down = down && p[i] == p[i - 1] - 1;
        }
    }
    if (same || up || down) return fail(code::kPayTooSimple, "支付密码过于简单");
    return std::nullopt;
}

void storePayPassword(Call& c, const std::string& p) {
    // pay_digits records whether the password was all digits; checkStatus reports it.
    bool digits = std::all_of(p.begin(), p.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    c.db.run("UPDATE users SET pay_hash = ?, pay_digits = ?, pay_set_at = ? WHERE id = ?", c.hash(p), digits ? 1 : 0,
             c.now, c.userId);
}

// Reads a new pay password given twice under the user's key.
std::optional<Reply> newPayPassword(Call& c, const std::vector<std::string>& ciphers, std::string& out,
                                    std::vector<std::string>* all = nullptr) {
    auto plain = c.svc.readPayCiphers(c, ciphers);
    if (!plain) return fail(code::kWrongPayPassword, "支付密码无法识别，请重新输入", true);
    const auto& p = *plain;
    // The last two entries are the new password and its confirmation; callers pass them last,
    // after any old password.
    if (p[p.size() - 1] != p[p.size() - 2]) return fail(code::kPasswordsDiffer, "两次输入的支付密码不一致");
    if (auto f = payPasswordRule(p.back())) return f;
    out = p.back();
    // modifyPwd needs every decrypted entry so that it can check the old password at index 0.
    if (all) *all = p;
    return std::nullopt;
}

bool hasPayPassword(Call& c) { return c.db.text("SELECT pay_hash FROM users WHERE id = ?", c.userId).has_value(); }

Reply checkStatus(Call& c) {
    if (!hasPayPassword(c)) return fail(code::kPayNone, "您还没有设置支付密码");
    bool digits = c.db.scalar("SELECT pay_digits FROM users WHERE id = ?", c.userId).value_or(1) != 0;
    // Both outcomes are failure replies whose code tells whether the password is digits only or
    // has letters; with no pay_digits value it counts as digits.
    return digits ? fail(code::kPayDigits, "已设置支付密码") : fail(code::kPayLetters, "已设置支付密码");
}

Reply setPassword(Call& c) {
    std::vector<std::string> ciphers = {c.text("password"), c.text("confirmPwd")};
    if (hasPayPassword(c)) return fail(code::kPayAlreadySet, "支付密码已设置，如需更改请使用修改支付密码");
    std::string p;
    if (auto f = newPayPassword(c, ciphers, p)) return *f;
    storePayPassword(c, p);
    return ok(nullptr, "支付密码设置成功");
}

Reply modifyPwd(Call& c) {
    std::vector<std::string> ciphers = {c.text("oldPwd"), c.text("newPwd"), c.text("confirmPwd")};
    auto stored = c.db.text("SELECT pay_hash FROM users WHERE id = ?", c.userId);
    if (!stored) return fail(code::kPayNotSet, "您还没有设置支付密码");
    // A lock reply stops the change before the ciphers are read.
    if (auto locked = c.svc.payLocked(c.db, c.userId, c.now)) return *locked;
    std::string p;
    std::vector<std::string> all;
    if (auto f = newPayPassword(c, ciphers, p, &all)) return *f;
    // The old password is checked only after the new one passes its rules.
    if (auto f = c.svc.checkPayPlain(c, all[0], *stored)) return *f;
    storePayPassword(c, p);
    return ok(nullptr, "支付密码修改成功");
}

Reply resetPwd(Call& c) {
    std::vector<std::string> ciphers = {c.text("newPwd"), c.text("confirmPwd")};
    // Reset is allowed only while the window opened by answerQuestions is still running.
    if (c.db.scalar("SELECT reset_until FROM users WHERE id = ?", c.userId).value_or(0) <= c.now)
        return fail(code::kAnswersFirst, "请先回答安全问题");
    std::string p;
    if (auto f = newPayPassword(c, ciphers, p)) return *f;
    storePayPassword(c, p);
    // Clearing reset_until makes the window single use.
    c.db.run("UPDATE users SET reset_until = 0 WHERE id = ?", c.userId);
    // The forgotten password is replaced: its lock has nothing left to guard.
    c.svc.clearPayLocks(c.db, c.userId);
    return ok(nullptr, "支付密码重置成功");
}

Reply checkPwd(Call& c) {
    if (auto f = c.svc.checkPayPassword(c, c.text("pwd"))) return *f;
    // The pay password opens the card unbinding for five minutes.
    c.db.run("UPDATE users SET unbind_until = ? WHERE id = ?", c.now + 300, c.userId);
    return ok(nullptr, "支付密码正确");
}

Reply questions(Call&) {
    json list = json::array();
    int id = 1;
    // ids count from 1 in list order.
    for (const char* q : kQuestions) list.push_back({{"questionTitle", q}, {"questionId", id++}});
    return ok(list);
}

struct Answers {
    std::string q[3], a[3];
};

Answers readAnswers(const Call& c) {
    Answers out;
    const char* qk[] = {"q1", "q2", "q3"};
    const char* ak[] = {"a1", "a2", "a3"};
    for (int i = 0; i < 3; ++i) {
        out.q[i] = c.text(qk[i]);
        // Answers are trimmed but questions are not, so a question must match the list text
        // exactly.
        out.a[i] = trim(c.text(ak[i]));
    }
    return out;
}

Reply setQuestions(Call& c) {
    Answers in = readAnswers(c);
    if (!hasPayPassword(c)) return fail(code::kPayNotSet, "请先设置支付密码");
    // Questions are set right after the pay password; later they only change
    // together with a new pay password.
    bool isSet = c.db.text("SELECT q1 FROM users WHERE id = ?", c.userId).has_value();
    int64_t setAt = c.db.scalar("SELECT pay_set_at FROM users WHERE id = ?", c.userId).value_or(0);
    // With questions already set, a change is accepted only within 1800 seconds of setting the pay
    // password: set at 1000, it is accepted through 2800.
    if (isSet && setAt + 1800 < c.now) return fail(code::kQuestions, "安全问题已设置");
    for (int i = 0; i < 3; ++i) {
        if (!knownQuestion(in.q[i])) return fail(code::kQuestions, "请从列表中选择安全问题");
        // Length counts UTF-8 characters, so fifteen Chinese characters pass although they are 45
        // bytes.
        if (in.a[i].empty() || characters(in.a[i]) > 15) return fail(code::kQuestions, "答案须为1-15个字");
    }
    if (in.q[0] == in.q[1] || in.q[0] == in.q[2] || in.q[1] == in.q[2])
        return fail(code::kQuestions, "请选择三个不同的安全问题");
    // Only hashes of the answers are stored; the questions stay as text for myQuestions.
    auto h = c.hashAll({in.a[0], in.a[1], in.a[2]});
    c.db.run("UPDATE users SET q1 = ?, q2 = ?, q3 = ?, a1 = ?, a2 = ?, a3 = ? WHERE id = ?", in.q[0], in.q[1], in.q[2],
             h[0], h[1], h[2], c.userId);
    return ok(nullptr, "安全问题设置成功");
}

Reply myQuestions(Call& c) {
    json out;
    c.db.each("SELECT q1, q2, q3 FROM users WHERE id = ? AND q1 IS NOT NULL",
              [&](const Row& r) { out = {{"q1", r.s(0)}, {"q2", r.s(1)}, {"q3", r.s(2)}}; }, c.userId);
    // out stays null when the row has no q1.
    if (out.is_null()) return fail(code::kQuestions, "您还没有设置安全问题");
    return ok(out);
}

Reply answerQuestions(Call& c) {
    Answers in = readAnswers(c);
    std::string q[3], a[3];
    bool isSet = false;
    c.db.each("SELECT q1, q2, q3, a1, a2, a3 FROM users WHERE id = ? AND q1 IS NOT NULL",
              [&](const Row& r) {
                  isSet = true;
                  for (int i = 0; i < 3; ++i) {
                      q[i] = r.s(i);
                      a[i] = r.s(3 + i);
                  }
              },
              c.userId);
    if (!isSet) return fail(code::kQuestions, "您还没有设置安全问题");
    // A lock is checked before any answer is compared.
    if (auto locked = c.svc.answersLocked(c.db, c.userId, c.now)) return *locked;
    // All three answers are checked, each against its own question.
    auto match = c.verifyAll({{in.a[0], a[0]}, {in.a[1], a[1]}, {in.a[2], a[2]}});
    bool right = true;
    // Each question must also match in its stored slot, so right answers given under reordered
    // questions fail.
    for (int i = 0; i < 3; ++i) right = right && q[i] == in.q[i] && match[static_cast<size_t>(i)];
    if (!right) return c.svc.wrongAnswers(c.db, c.userId, c.now);
    // The answers open the reset of the pay password for a short while.
    c.db.run("UPDATE users SET answer_fails = 0, reset_until = ? WHERE id = ?", c.now + c.svc.opts().payResetWindowSeconds,
             c.userId);
    // The token is random hex and is not stored here.
    return ok({{"token", crypto::randomHex(16)}}, "验证成功");
}

}  // namespace

void addTradingRoutes(Routes& r) {
    // Every route in this group passes only fn and needsUser, set to true.
    r["strido/security/trading/checkStatus"] = {checkStatus, true};
    r["strido/security/trading/setPassword"] = {setPassword, true};
    r["strido/security/trading/modifyPwd"] = {modifyPwd, true};
    r["strido/security/trading/resetPwd"] = {resetPwd, true};
    r["strido/security/trading/checkPwd"] = {checkPwd, true};
    r["strido/security/trading/questions"] = {questions, true};
    r["strido/security/trading/setSecuQuestion"] = {setQuestions, true};
    r["strido/security/trading/myQuestions"] = {myQuestions, true};
    r["strido/security/trading/answerQuestion"] = {answerQuestions, true};
}

}  // namespace standin
