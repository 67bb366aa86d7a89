// The money account: "strido/security/income/..." and "strido/security/cash/...".

#include "Crypto.h"
#include "Service.h"

namespace standin {

namespace {

using rules::yuan;
using rules::yuanNumber;

// Eighteen characters with the national check digit.
bool validIdNo(const std::string& id) {
    // Only the first seventeen characters must be digits; the eighteenth may be a digit or X, and
    // a lowercase x is folded to X before comparison.
    if (id.size() != 18 || !allDigits(id.substr(0, 17))) return false;
    static const int w[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    // Each of the first seventeen digits is multiplied by the weight at its position, and the sum
    // modulo 11 picks the expected last character from the table on the next line.
    for (int i = 0; i < 17; ++i) sum += (id[static_cast<size_t>(i)] - '0') * w[i];
    char check = "10X98765432"[sum % 11];
    char last = id[17] == 'x' ? 'X' : id[17];
    return last == check;
}

// Only length (16 to 19) and digits are checked; there is no checksum on the card number.
bool validCard(const std::string& card) { return card.size() >= 16 && card.size() <= 19 && allDigits(card); }
// The length limit is counted by characters() rather than bytes, and the four listed characters
// are refused outright.
bool validName(const std::string& n) { return !n.empty() && characters(n) <= 20 && n.find_first_of("<>\"&") == std::string::npos; }

// A value of 1 means a bound card and 0 a card on file that still needs its holder's confirmation.
// A missing user or a NULL column comes back as -1, which bindSms and bindBank treat as no card at
// all.
int bankVerify(Db& db, int64_t uid) { return static_cast<int>(db.scalar("SELECT bank_verify FROM users WHERE id = ?", uid).value_or(-1)); }

// COALESCE makes a user with no matching bills sum to 0 instead of NULL. When a day is given, only
// that day's bills are counted, which is how the daily recharge room is measured.
int64_t sumBills(Db& db, int64_t uid, int action, std::optional<int64_t> day = std::nullopt) {
    if (day)
        return db.scalar("SELECT COALESCE(SUM(amt), 0) FROM bills WHERE user_id = ? AND action = ? AND day = ?", uid, action, *day)
            .value_or(0);
    return db.scalar("SELECT COALESCE(SUM(amt), 0) FROM bills WHERE user_id = ? AND action = ?", uid, action).value_or(0);
}

// This needs no user, so it only reports fixed rules.
Reply getRate(Call&) {
    return ok({{"activityNo", "1"},
               {"minRate", rules::rateNumber(rules::kMinRate)},
               {"maxRate", rules::rateNumber(rules::kMaxRate)},
               {"stepInterval", rules::kStepInterval},
               {"pwdOutTimeInterval", rules::kLockGraceSeconds},
               // The friend-recommendation page is on offer.
               {"recommendStatus", 1}});
}

Reply getIncome(Call& c) {
    const int64_t day = c.svc.dayOf(c.now);
    // The notice is set while a finished day is settled and cleared by this read, so the app sees
    // it only once.
    int notice = static_cast<int>(c.db.scalar("SELECT trial_notice FROM users WHERE id = ?", c.userId).value_or(0));
    if (notice) c.db.run("UPDATE users SET trial_notice = 0 WHERE id = ?", c.userId);
    return ok({{"rate", rules::rateNumber(c.svc.rateOn(c.db, c.userId, day))},
               {"income", yuanNumber(c.svc.incomeOn(c.db, c.userId, day))},
               {"rank", std::to_string(c.svc.incomeRank(c.db, c.userId, day))},
               {"balance", yuan(c.svc.balance(c.db, c.userId))},
               {"experienceMoney", yuanNumber(c.svc.trialFen(c.db, c.userId, day))},
               {"steps", c.svc.stepsOn(c.db, c.userId, day)},
               {"notification", notice}});
}

Reply historyIncome(Call& c) {
    return ok({{"balance", yuan(c.svc.balance(c.db, c.userId))},
               {"income", yuan(sumBills(c.db, c.userId, Service::kIncome))},
               {"rechargeAmt", yuan(sumBills(c.db, c.userId, Service::kRecharge))},
               {"withrawAmt", yuan(sumBills(c.db, c.userId, Service::kWithdrawal))},
               {"rewardAmt", yuan(sumBills(c.db, c.userId, Service::kReward))}});
}

// The room is the daily recharge limit minus what was recharged today, capped by the
// single-recharge maximum and floored at zero. If today's recharges already exceed the daily
// limit, left is negative and the room is 0, so any amount fails at the room check in recharge.
int64_t rechargeRoom(Call& c) {
    int64_t left = rules::kRechargeDayFen - sumBills(c.db, c.userId, Service::kRecharge, c.svc.dayOf(c.now));
    return std::max<int64_t>(0, std::min(rules::kRechargeMaxFen, left));
}

Reply rechargeInfo(Call& c) {
    if (bankVerify(c.db, c.userId) != 1) return fail(code::kNoCard, "请先绑定银行卡");
    // Only the token's SHA-256 is stored, and it lasts 600 seconds; recharge has to present the
    // raw token, hashed the same way, before that expiry.
    std::string token = crypto::randomHex(16);
    c.db.run("INSERT INTO recharge_tokens(hash, user_id, expires) VALUES(?, ?, ?)", crypto::sha256Hex(token), c.userId,
             c.now + 600);
    return ok({{"minAmt", yuanNumber(rules::kRechargeMinFen)}, {"maxAmt", yuanNumber(rechargeRoom(c))}, {"token", token}});
}

Reply recharge(Call& c) {
    auto fen = rules::parseYuan(c.text("amt"));
    std::string pwd = c.text("pwd");
    std::string token = c.text("token");
    if (!fen) return fail(code::kAmount, "请输入正确的转入金额");
    if (bankVerify(c.db, c.userId) != 1) return fail(code::kNoCard, "请先绑定银行卡");
    const std::string tokenHash = crypto::sha256Hex(token);
    // The token must belong to this user and be unexpired. It is deleted only after the password
    // check passes, so a wrong password leaves it usable until it expires.
    if (!c.db.scalar("SELECT 1 FROM recharge_tokens WHERE hash = ? AND user_id = ? AND expires > ?", tokenHash, c.userId, c.now))
        return fail(code::kRechargeToken, "转入页面已过期，请重新进入");
    if (*fen < rules::kRechargeMinFen) return fail(code::kRechargeLimit, "单笔转入金额不能低于" + yuan(rules::kRechargeMinFen) + "元");
    if (*fen > rechargeRoom(c)) return fail(code::kRechargeLimit, "转入金额超过了可转入金额");
    if (auto f = c.svc.checkPayPassword(c, pwd)) return *f;
    c.db.run("DELETE FROM recharge_tokens WHERE hash = ?", tokenHash);
    // post settles finished days before booking, so their income rows precede this recharge and
    // the balance after it includes them.
    c.svc.post(c.db, c.userId, Service::kRecharge, *fen, c.now);
    int prizeType = -1;
    int64_t prize = 0;
    // A missing row counts as already done, so no prize is given without a user row.
    bool first = c.db.scalar("SELECT first_recharge_done FROM users WHERE id = ?", c.userId).value_or(1) == 0;
    if (first && *fen >= rules::kFirstRechargeMinFen) {
        prizeType = 1;
        prize = rules::kFirstRechargeRewardFen;
        c.svc.post(c.db, c.userId, Service::kReward, prize, c.now);
        c.svc.addMessage(c.db, c.userId, "首次转入奖励", "恭喜您获得首次转入奖励" + yuan(prize) + "元，已存入您的账户。", c.now);
    }
    // The flag is set even when this recharge was below the first-recharge minimum, so only the
    // very first recharge can ever earn the prize.
    c.db.run("UPDATE users SET first_recharge_done = 1 WHERE id = ?", c.userId);
    c.svc.addMessage(c.db, c.userId, "转入成功", "您已成功转入" + yuan(*fen) + "元。", c.now);
    return ok({{"amt", yuan(*fen)}, {"balance", yuan(c.svc.balance(c.db, c.userId))}, {"prizeType", prizeType},
               {"prizeMoney", yuanNumber(prize)}},
              "转入成功");
}

int withdrawsLeft(Call& c) {
    // This counts today's bills with action 2, so each successful withdrawal uses up one of the
    // day's allowed withdrawals.
    int64_t done = c.db.scalar("SELECT COUNT(*) FROM bills WHERE user_id = ? AND action = 2 AND day = ?", c.userId,
                               c.svc.dayOf(c.now))
                       .value_or(0);
    return static_cast<int>(std::max<int64_t>(0, rules::kWithdrawsPerDay - done));
}

Reply withdrawInfo(Call& c) {
    return ok({{"availableAmt", yuanNumber(c.svc.balance(c.db, c.userId))},
               {"remainTimes", withdrawsLeft(c)},
               {"maxAmt", yuanNumber(rules::kWithdrawMaxFen)}});
}

// The checks run in this order: amount format, bound card, minimum, today's count, maximum,
// balance, and the pay password last. That way, a request that breaks a limit is refused before
// the password is ever checked.
Reply withdraw(Call& c) {
    auto fen = rules::parseYuan(c.text("amt"));
    std::string pwd = c.text("pwd");
    if (!fen) return fail(code::kAmount, "请输入正确的转出金额");
    if (bankVerify(c.db, c.userId) != 1) return fail(code::kNoCard, "请先绑定银行卡");
    if (*fen < rules::kWithdrawMinFen)
        return fail(code::kWithdrawLimit, "单笔转出金额不能低于" + yuan(rules::kWithdrawMinFen) + "元");
    if (withdrawsLeft(c) == 0) return fail(code::kWithdrawCount, "今日转出次数已用完，请明天再试");
    if (*fen > rules::kWithdrawMaxFen) return fail(code::kWithdrawLimit, "每笔转出不能超过" + yuan(rules::kWithdrawMaxFen) + "元");
    if (*fen > c.svc.balance(c.db, c.userId)) return fail(code::kInsufficient, "账户余额不足");
    if (auto f = c.svc.checkPayPassword(c, pwd)) return *f;
    // Posting a withdrawal records a negative change to the balance, while the bill row keeps the
    // positive amount.
    c.svc.post(c.db, c.userId, Service::kWithdrawal, *fen, c.now);
    c.svc.addMessage(c.db, c.userId, "转出申请已受理", "您转出的" + yuan(*fen) + "元预计1~3个工作日内到账。", c.now);
    return ok({{"amt", yuan(*fen)}, {"balance", yuan(c.svc.balance(c.db, c.userId))}}, "转出成功");
}

// Identity and card checks shared by the SMS request and the binding.
std::optional<Reply> checkNewCard(Call& c, const std::string& name, const std::string& idNo, const std::string& card) {
    if (!validName(name)) return fail(code::kIdentity, "请输入正确的持卡人姓名");
    if (!validIdNo(idNo)) return fail(code::kIdentity, "请输入正确的身份证号码");
    if (!validCard(card)) return fail(code::kIdentity, "请输入正确的银行卡号");
    // Once a card number has been released by unbinding, it is refused for good.
    if (c.db.scalar("SELECT 1 FROM released_cards WHERE card_no = ?", card))
        return fail(code::kCardReleased, "该卡已解绑，不能再次绑定");
    auto known = c.db.text("SELECT id_no FROM users WHERE id = ? AND id_no IS NOT NULL", c.userId);
    auto knownName = c.db.text("SELECT real_name FROM users WHERE id = ? AND real_name IS NOT NULL", c.userId);
    // After an identity number or real name is on record, a new card must come with the same ones.
    // Unbinding keeps both, so a later card must belong to the same person.
    if ((known && *known != idNo) || (knownName && *knownName != name))
        return fail(code::kIdentity, "身份信息与已认证的信息不一致");
    return std::nullopt;
}

// A card on file waiting for confirmation (state 0) is confirmed by its
// holder's legal name, which the form's first field carries; the name must
// match the identity the service holds.
std::optional<Reply> checkHolder(Call& c, const std::string& name) {
    if (!validName(name)) return fail(code::kIdentity, "请输入正确的持卡人姓名");
    auto known = c.db.text("SELECT real_name FROM users WHERE id = ? AND real_name IS NOT NULL", c.userId);
    if (known && *known != name) return fail(code::kIdentity, "持卡人姓名与预留信息不一致");
    return std::nullopt;
}

Reply bindSms(Call& c) {
    std::string phone = c.text("phone");
    std::string name = c.text("name");
    int state = bankVerify(c.db, c.userId);
    if (state == 1) return fail(code::kCardBound, "您已绑定银行卡");
    // State -1 needs full card details, while any other unbound state only needs the holder's
    // name, because the card is already on file.
    if (state == -1) {
        if (auto f = checkNewCard(c, name, c.text("idNo"), c.text("cardNo"))) return *f;
    } else if (auto f = checkHolder(c, name)) {
        return *f;
    }
    if (!validPhone(phone)) return fail(code::kBadPhone, "请输入正确的手机号码");
    return c.svc.sendSms(c.db, phone, c.now, Service::SmsPurpose::Card);
}

Reply bindBank(Call& c) {
    int state = bankVerify(c.db, c.userId);
    if (state == 1) return fail(code::kCardBound, "您已绑定银行卡");
    std::string phone = c.text("phone");
    std::string smsCode = c.text("verifyCode");
    std::string name = c.text("name");
    if (!validPhone(phone)) return fail(code::kBadPhone, "请输入正确的手机号码");
    if (state == -1) {
        std::string idNo = c.text("idNo"), card = c.text("cardNo");
        if (auto f = checkNewCard(c, name, idNo, card)) return *f;
        // The SMS code is checked only after the identity checks pass. A nonzero reply code is
        // passed straight back without binding.
        Reply sms = c.svc.checkSms(c.db, phone, smsCode, c.now, Service::SmsPurpose::Card);
        if (sms.code) return sms;
        c.svc.bindCard(c.db, c.userId, name, idNo, card, phone, c.now);
    } else {
        if (auto f = checkHolder(c, name)) return *f;
        Reply sms = c.svc.checkSms(c.db, phone, smsCode, c.now, Service::SmsPurpose::Card);
        if (sms.code) return sms;
        // With an empty card, bindCard keeps the card on file and fills real_name only where it is
        // still NULL.
        c.svc.bindCard(c.db, c.userId, name, "", "", phone, c.now);
    }
    // The numbers go back masked, as the app shows them.
    json content;
    // If no user row is found, content stays empty, and the reply carries no card fields.
    c.db.each("SELECT card_no, id_no, bank_name, issue_bank FROM users WHERE id = ?",
              [&](const Row& r) {
                  content = {{"cardNo", maskedCard(r.s(0))}, {"idNo", maskedIdNo(r.s(1))}, {"bankName", r.s(2)},
                             {"issueBank", r.i(3)}, {"prizeType", -1}};
              },
              c.userId);
    return ok(content, "银行卡绑定成功");
}

Reply unbindBank(Call& c) {
    // A bound card, or one on file waiting for confirmation, can be released.
    if (!c.db.scalar("SELECT 1 FROM users WHERE id = ? AND card_no IS NOT NULL", c.userId))
        return fail(code::kNoCard, "您还没有绑定银行卡");
    // unbind_until must lie in the future, meaning a pay-password check has recently opened this
    // window. It is reset to 0 below, so each release needs a fresh check.
    if (c.db.scalar("SELECT unbind_until FROM users WHERE id = ?", c.userId).value_or(0) <= c.now)
        return fail(code::kPayCheckFirst, "请先验证支付密码");
    if (c.svc.balance(c.db, c.userId) > rules::kUnbindMaxBalanceFen)
        return fail(code::kBalanceTooHigh, "您的账户余额大于1元，请提现后再进行操作");
    // INSERT OR IGNORE lets a card number that was already released be recorded again without
    // error.
    c.db.run("INSERT OR IGNORE INTO released_cards(card_no, released) SELECT card_no, ? FROM users WHERE id = ?", c.now,
             c.userId);
    c.db.run("UPDATE users SET card_no = NULL, bank_name = NULL, issue_bank = -1, bank_verify = -1, bank_phone = NULL, "
             "unbind_until = 0 WHERE id = ?",
             c.userId);
    return ok(nullptr, "银行卡已解绑");
}

Reply cashList(Call& c) {
    std::string type = c.optText("type").value_or("0");
    int64_t size = c.optInteger("size").value_or(10);
    int64_t page = c.optInteger("page").value_or(1);
    if (size < 1 || size > 50 || page < 1 || page > 100000) return fail(code::kBadRequest, "分页参数不正确");
    // Any type other than "1" to "4" becomes 0, and the query treats 0 as every action.
    int action = type == "1" ? 1 : type == "2" ? 2 : type == "3" ? 3 : type == "4" ? 4 : 0;
    json rows = json::array();
    // The action is bound twice because the query tests it twice. Ties on created are broken by
    // id, so the order within a page is stable.
    c.db.each("SELECT action, amt, created, balance FROM bills WHERE user_id = ? AND (? = 0 OR action = ?) "
              "ORDER BY created DESC, id DESC LIMIT ? OFFSET ?",
              [&](const Row& r) {
                  rows.push_back({{"action", r.i(0)}, {"amt", yuan(r.i(1))}, {"date", c.svc.dateTime(r.i(2))},
                                  {"balance", yuan(r.i(3))}});
              },
              c.userId, action, action, size, (page - 1) * size);
    return ok(rows);
}

}  // namespace

// The brace-enclosed entries that list values by position fill fn, needsUser and then
// settlesFirst, in that order. So {recharge, true, true} settles before running, and {bindSms,
// true} only sets needsUser.
void addMoneyRoutes(Routes& r) {
    r["strido/security/income/getRate"] = {.fn = getRate, .needsUser = false, .settlesFirst = false, .readsOnly = true};
    r["strido/security/income/getIncome"] = {.fn = getIncome, .needsUser = true, .settlesFirst = true, .readsOnly = true};
    r["strido/security/income/getHistoryIncome"] = {.fn = historyIncome, .needsUser = true, .settlesFirst = true, .readsOnly = true};
    r["strido/security/cash/rechargeInfo"] = {rechargeInfo, true};
    r["strido/security/cash/recharge"] = {recharge, true, true};
    r["strido/security/cash/withdrawInfo"] = {.fn = withdrawInfo, .needsUser = true, .settlesFirst = true, .readsOnly = true};
    r["strido/security/cash/withdraw"] = {withdraw, true, true};
    r["strido/security/cash/getPhoneVerifyCode"] = {bindSms, true};
    r["strido/security/cash/bindBank"] = {bindBank, true, true};
    r["strido/security/cash/unbindBank"] = {unbindBank, true, true};
    r["strido/security/cash/cashList"] = {.fn = cashList, .needsUser = true, .settlesFirst = true, .readsOnly = true};
}

}  // namespace standin
