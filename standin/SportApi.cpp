// Steps, ranking, history and sharing: "strido/sport/...".

#include <algorithm>

#include "Crypto.h"
#include "Service.h"

namespace standin {

namespace {

using rules::yuan;
using std::size_t;

// Users without a nickname are shown by their masked phone number.
std::string shownName(const std::string& nickname, const std::string& phone) {
    return nickname.empty() ? maskedPhone(phone) : nickname;
}

std::string headImage(Service& svc, const std::string& url) {
    return url.empty() ? svc.baseURL() + "/stridoApp/strido/img/head/default.png" : url;
}

// A report's records: checked on the caller's thread, then written a piece at
// a time.
struct ReportWork {
    // One accepted record: the day number from rules::parseDay and the steps, already clamped.
    struct Rec {
        int64_t day, steps;
    };
    std::string part;  // digits 4-7 of the user's number
    // today and regDay bound which dates are accepted; both are day numbers.
    int64_t today = 0, regDay = 0;
    // Set by the first failing record; a refusal ends the report before anything is written.
    std::optional<Reply> refusal;
    std::vector<Rec> recs;
    // Count of recs already inserted, so a resumed call carries on where the last piece ended.
    size_t written = 0;
};

// Every record is checked before any is written: a report is taken whole or
// not at all.
void checkRecords(const json& content, const std::string& filler, ReportWork& work) {
    try {
        for (const auto& rec : content) {
            if (!rec.is_object()) throw BadInput("步数记录应为对象");
            for (const char* k : {"steps", "date", "mac"})
                if (!rec.contains(k) || !rec[k].is_string()) throw BadInput(std::string("步数记录缺少文本 ") + k);
            std::string stepsText = rec["steps"], date = rec["date"], mac = rec["mac"];
            // The mac ties the step text to the user's number: MD5 of digits 4-7, the configured
            // filler and the steps exactly as sent, so "0100" and "100" need different macs.
            if (!crypto::sameText(crypto::md5Hex(work.part + filler + stepsText), mac)) {
                work.refusal = fail(code::kStepCheck, "步数校验失败");
                return;
            }
            int64_t steps = 0;
            try {
                size_t used = 0;
                steps = std::stoll(stepsText, &used);
                // Trailing text such as "12a" leaves used short, and the record is refused like a
                // non-number.
                if (used != stepsText.size()) throw BadInput("");
            } catch (...) {
                throw BadInput("步数应为整数");
            }
            auto day = rules::parseDay(date);
            // A date up to today + 1 passes; a later or unparsable date refuses the whole report.
            if (!day || *day > work.today + 1) {
                work.refusal = fail(code::kStepDate, "步数日期不正确");
                return;
            }
            // Days before the account existed earn nothing and are not kept.
            if (*day < work.regDay - 1) continue;
            // Steps are clamped to 0..1,000,000, so -5 is kept as 0 and 2,000,000 as 1,000,000.
            work.recs.push_back({*day, std::clamp<int64_t>(steps, 0, 1000000)});
        }
    } catch (const BadInput& e) {
        work.refusal = fail(code::kBadRequest, e.what());
    }
}

Reply dailyReport(Call& c) {
    // State is empty only on the first entry; later entries for the same call skip the checks and
    // resume the writing.
    if (!c.state.has_value()) {
        auto it = c.params.find("content");
        if (it == c.params.end() || !it->is_array()) throw BadInput("缺少参数 content（步数记录数组）");
        // The app reports every day it missed in one go, so a long absence
        // makes a long report.
        if (it->empty() || it->size() > rules::kMaxReportDays)
            return fail(code::kBadRequest, "一次只能上报1至" + std::to_string(rules::kMaxReportDays) + "天的步数");
        ReportWork work;
        const std::string phone = c.svc.phoneOf(c.db, c.userId);
        // For 13812345678 the part is 1234; a number shorter than seven digits gives an empty
        // part.
        work.part = phone.size() >= 7 ? phone.substr(3, 4) : "";
        work.today = c.svc.dayOf(c.now);
        // A user with no reg_day is treated as registered today.
        work.regDay = c.db.scalar("SELECT reg_day FROM users WHERE id = ?", c.userId).value_or(work.today);
        // The work is moved into c.state before check runs, because check finds it there through
        // any_cast.
        c.state = std::move(work);
        auto check = [&c] {
            checkRecords(c.params["content"], c.svc.opts().stepCheckFiller, std::any_cast<ReportWork&>(c.state));
        };
        // A long report's records are checked on the caller's own thread, not
        // this one; a day or a few here at once.
        if (it->size() > 64) {
            // check captures c by reference and reads c.params["content"] again, so both must
            // still hold when it runs.
            c.offThread = check;
            return morePieces();
        }
        check();
    }
    // The days are written a piece at a time, each piece committed, with the
    // other callers' work in between; then the finished days are settled the
    // same way. A report answered with success is wholly written.
    auto& work = std::any_cast<ReportWork&>(c.state);
    if (work.refusal) return *work.refusal;
    // A configured piece size below 1 is raised to 1, so each entry makes progress.
    const size_t piece = static_cast<size_t>(std::max(1, c.svc.opts().reportDaysPerPiece));
    if (work.written < work.recs.size()) {
        const size_t end = std::min(work.recs.size(), work.written + piece);
        for (size_t i = work.written; i < end; ++i)
            c.db.run("INSERT INTO days(user_id, day, steps, reports) VALUES(?, ?, ?, 1) ON CONFLICT(user_id, day) DO UPDATE "
                     "SET steps = MAX(steps, excluded.steps), reports = reports + 1",
                     c.userId, work.recs[i].day, work.recs[i].steps);
        work.written = end;
        // With 10 records and pieces of 4, successive entries write records 0-3, then 4-7, then
        // 8-9, and then go on to settling.
        if (end < work.recs.size()) return morePieces();
    }
    // When settle returns false, days remain to settle; the next entry finds every record written
    // and comes straight back here.
    if (!c.svc.settle(c.db, c.userId, c.now, c.svc.opts().settleDaysPerPiece)) return morePieces();
    // accepted counts only the kept records, not those dropped as earlier than registration.
    return ok({{"accepted", work.recs.size()}, {"rate", rules::rateNumber(c.svc.rateOn(c.db, c.userId, work.today))}},
              "上报成功");
}

Reply rank(Call& c) {
    // A missing type ranks by steps.
    std::string type = c.optText("type").value_or("0");
    if (type != "0" && type != "1") return fail(code::kBadRequest, "排行类型只能为0或1");
    const bool byIncome = type == "1";
    const int64_t day = c.svc.dayOf(c.now);
    // Users without a days row for that day rank with 0 steps.
    const std::string value = byIncome ? Service::incomeExpr() : "COALESCE(d.steps, 0)";
    json list = json::array();
    int n = 0;
    // ?1 is bound once and reused in the join; ties are broken by user id, and only the top 20 are
    // listed.
    c.db.each("SELECT u.nickname, u.phone, u.head_url, " + value +
                  " AS v FROM users u LEFT JOIN days d ON d.user_id = u.id AND d.day = ?1 ORDER BY v DESC, u.id LIMIT 20",
              [&](const Row& r) {
                  // Steps travel as text, income as a yuan number.
                  json v = byIncome ? json(rules::yuanNumber(r.i(3))) : json(std::to_string(r.i(3)));
                  list.push_back({{"headImg", headImage(c.svc, r.s(2))}, {"nickname", shownName(r.s(0), r.s(1))},
                                  {"value", v}, {"rank", ++n}});
              },
              day);
    int64_t mine = byIncome ? c.svc.incomeOn(c.db, c.userId, day) : c.svc.stepsOn(c.db, c.userId, day);
    // The user's place is one more than the number of users with strictly more: with two users
    // ahead, 5000 steps ranks 3, and equal values share a place.
    int64_t place = byIncome ? c.svc.incomeRank(c.db, c.userId, day)
                             : 1 + c.db.scalar("SELECT COUNT(*) FROM users u LEFT JOIN days d ON d.user_id = u.id AND "
                                               "d.day = ?1 WHERE COALESCE(d.steps, 0) > ?2",
                                               day, mine)
                                       .value_or(0);
    std::string nick, phone;
    c.db.each("SELECT nickname, phone FROM users WHERE id = ?", [&](const Row& r) { nick = r.s(0), phone = r.s(1); },
              c.userId);
    return ok({{"rankList", list},
               {"value", byIncome ? json(rules::yuanNumber(mine)) : json(std::to_string(mine))},
               {"rank", std::to_string(place)},
               {"nickname", shownName(nick, phone)}});
}

Reply history(Call& c) {
    const int64_t today = c.svc.dayOf(c.now);
    int64_t end = today;
    // The cursor date ends the previous page; the next page ends the day before it, and never
    // after today.
    if (auto cursor = c.optText("timestamp"); cursor && !cursor->empty()) {
        auto d = rules::parseDay(*cursor);
        if (!d) throw BadInput("参数 timestamp 应为日期 yyyy-MM-dd");
        end = std::min(*d - 1, today);
    }
    const int64_t regDay = c.db.scalar("SELECT reg_day FROM users WHERE id = ?", c.userId).value_or(today);
    // Once the page end falls before registration, there is nothing more to show.
    if (end < regDay) return fail(code::kNoHistory, "没有更早的历史数据");
    // With a page of N days, start is end-N+1 unless registration is later: end 10, N 7 and regDay
    // 6 give start 6.
    const int64_t start = std::max(regDay, end - rules::kHistoryPageDays + 1);
    json list = json::array();
    int64_t totalIncome = 0, maxIncome = 0, totalSteps = 0, maxSteps = 0;
    for (int64_t d = end; d >= start; --d) {
        int64_t steps = c.svc.stepsOn(c.db, c.userId, d), principal = 0, income = 0;
        int rate = rules::rateForSteps(steps);
        bool settled = false;
        // A settled day keeps the principal, rate and income recorded when it was settled.
        c.db.each("SELECT principal, rate, income FROM days WHERE user_id = ? AND day = ? AND income IS NOT NULL",
                  [&](const Row& r) {
                      settled = true;
                      principal = r.i(0);
                      rate = static_cast<int>(r.i(1));
                      income = r.i(2);
                  },
                  c.userId, d);
        if (!settled) {
            // An unsettled day is worked out from the current balance plus trialFen for that day,
            // so its figures can change until it is settled.
            principal = c.svc.balance(c.db, c.userId) + c.svc.trialFen(c.db, c.userId, d);
            income = c.svc.incomeOn(c.db, c.userId, d);
        }
        list.push_back({{"principal", yuan(principal)}, {"date", rules::dayText(d)}, {"steps", std::to_string(steps)},
                        {"income", yuan(income)}, {"apr", rules::rateText(rate)}});
        totalIncome += income;
        maxIncome = std::max(maxIncome, income);
        totalSteps += steps;
        maxSteps = std::max(maxSteps, steps);
    }
    // Sent back as timestamp, datetime makes the next page end the day before start.
    return ok({{"datetime", rules::dayText(start)},
               {"list", list},
               {"totalIncome", yuan(totalIncome)},
               {"maxIncome", yuan(maxIncome)},
               {"totalStep", std::to_string(totalSteps)},
               {"maxStep", std::to_string(maxSteps)}});
}

Reply totalStep(Call& c) {
    // Income here is the sum of bills with action 3, not a sum over the days table.
    int64_t income = c.db.scalar("SELECT COALESCE(SUM(amt), 0) FROM bills WHERE user_id = ? AND action = 3", c.userId).value_or(0);
    int64_t steps = c.db.scalar("SELECT COALESCE(SUM(steps), 0) FROM days WHERE user_id = ?", c.userId).value_or(0);
    return ok({{"principal", yuan(income)}, {"steps", std::to_string(steps)}});
}

Reply preShare(Call& c) {
    const int64_t day = c.svc.dayOf(c.now);
    // A user without a share_id gets an empty text.
    return ok({{"shareUserId", c.db.text("SELECT share_id FROM users WHERE id = ?", c.userId).value_or("")},
               {"steps", std::to_string(c.svc.stepsOn(c.db, c.userId, day))},
               {"apr", rules::rateText(c.svc.rateOn(c.db, c.userId, day))},
               {"date", rules::dayText(day)}});
}

}  // namespace

void addSportRoutes(Routes& r) {
    // dailyReport sets only fn and needsUser, and it does its own settling in pieces.
    r["strido/sport/dailyReport"] = {dailyReport, true};
    r["strido/sport/rank"] = {.fn = rank, .needsUser = true, .settlesFirst = true, .readsOnly = true};
    r["strido/sport/list"] = {.fn = history, .needsUser = true, .settlesFirst = true, .readsOnly = true};
    r["strido/sport/totalStep"] = {.fn = totalStep, .needsUser = true, .settlesFirst = true, .readsOnly = true};
    r["strido/sport/preShare"] = {.fn = preShare, .needsUser = true, .settlesFirst = false, .readsOnly = true};
}

}  // namespace standin
