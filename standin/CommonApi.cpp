// Common calls, the user's profile and invitations: "strido/common/...",
// "strido/userInfo/..." and "strido/invite/...".

#include "Crypto.h"
#include "Service.h"

namespace standin {

namespace {

// Image links are absolute, under the service's base URL, so they follow baseURL().
std::string img(Call& c, const std::string& name) { return c.svc.baseURL() + "/stridoApp/strido/img/" + name; }

Reply startPic(Call& c) {
    // A missing type means "3"; "2" gives start-2.png, while "4" or "03" is refused.
    std::string type = c.optText("type").value_or("3");
    if (type != "1" && type != "2" && type != "3") return fail(code::kBadRequest, "参数 type 只能为1、2或3");
    return ok({{"picUrl", img(c, "start-" + type + ".png")}});
}

Reply getAd(Call& c) {
    // One fixed advertisement whose picture and page links follow baseURL().
    return ok({{"advertisement", json::array({{{"id", "1"},
                                               {"pic", img(c, "ad-1.png")},
                                               {"url", c.svc.baseURL() + "/stridoApp/strido/web/activityPage"}}})}});
}

Reply safety(Call&) {
    // Fixed name and value pairs, both sent as text, in the order of this table.
    static const std::pair<const char*, const char*> rows[] = {
        {"装修分期", "22.57%"}, {"汽车分期", "17.86%"},       {"培训分期", "18.61%"},       {"消费分期", "13.44%"},
        {"在校生现金贷款", "8.47%"}, {"毕业生现金贷款", "7.89%"}, {"租房分期", "5.65%"}, {"信用卡代还", "5.51%"}};
    json list = json::array();
    for (const auto& [name, value] : rows) list.push_back({{"name", name}, {"value", value}});
    return ok(list);
}

Reply getPush(Call& c) {
    // The message centre replaces its list with each reply, so every reply
    // holds the latest messages (oldest first), whatever time is given.
    json list = json::array();
    int64_t newest = 0;
    // The inner query takes the user's 50 highest ids and the outer one puts them back in
    // ascending order: with ids 1 to 60, the reply holds 11 to 60.
    c.db.each("SELECT id, title, contents, msg_type, created, readed, action, action_uri FROM "
              "(SELECT * FROM messages WHERE user_id = ? ORDER BY id DESC LIMIT 50) ORDER BY id",
              [&](const Row& r) {
                  newest = std::max(newest, r.i(4));
                  list.push_back({{"id", std::to_string(r.i(0))}, {"title", r.s(1)}, {"contents", r.s(2)},
                                  {"msgType", r.s(3)}, {"createTime", c.svc.dateTime(r.i(4))}, {"readed", r.i(5)},
                                  {"extraArg", json::array()}, {"action", r.s(6)}, {"action_uri", r.s(7)}});
              },
              c.userId);
    // With no messages, or none with a nonzero time, lastTime echoes the timestamp sent, or is
    // empty without one.
    std::string last = newest ? c.svc.dateTime(newest) : c.optText("timestamp").value_or("");
    return ok({{"size", list.size()}, {"lastTime", last}, {"pushList", list}});
}

Reply hasRead(Call& c) {
    // One unread message is enough, so LIMIT 1 stops at the first; the flag is 1 when one exists
    // and 0 when all are read.
    bool unread = c.db.scalar("SELECT 1 FROM messages WHERE user_id = ? AND readed = 0 LIMIT 1", c.userId).has_value();
    return ok({{"hasReadMessage", unread ? 1 : 0}});
}

Reply resetMessage(Call& c) {
    int64_t id = c.integer("id");
    // Matching user_id as well makes another user's message id look missing. SQLite counts every
    // matched row as changed, so marking an already read message again still succeeds.
    c.db.run("UPDATE messages SET readed = 1 WHERE id = ? AND user_id = ?", id, c.userId);
    if (c.db.changes() == 0) return fail(code::kBadRequest, "消息不存在");
    return ok();
}

Reply activity(Call&) { return ok({{"flag", 0}, {"words", "邀请好友，赚取奖励"}}); }

Reply advice(Call& c) {
    std::string content = c.text("content");
    std::string contact = c.optText("contactInfo").value_or("");
    // Content of blanks only is refused; both limits are measured with characters(), not by byte
    // size.
    if (content.find_first_not_of(" \t\r\n") == std::string::npos) return fail(code::kFeedback, "请输入反馈内容");
    if (characters(content) > 500) return fail(code::kFeedback, "反馈内容不能超过500字");
    if (characters(contact) > 50) return fail(code::kFeedback, "联系方式不能超过50字");
    c.db.run("INSERT INTO advice(user_id, content, contact, created) VALUES(NULL, ?, ?, ?)", content, contact, c.now);
    return ok(nullptr, "感谢您的反馈");
}

Reply baseInfo(Call& c) {
    // The card and identity numbers go out masked, as the app shows them.
    json out;
    // COALESCE turns a missing name, card, bank or identity number into empty text before masking.
    // When no user row matches, out stays JSON null and so does the reply's content.
    c.db.each("SELECT phone, head_url, COALESCE(real_name, ''), nickname, COALESCE(card_no, ''), "
              "COALESCE(bank_name, ''), COALESCE(id_no, ''), issue_bank, bank_verify FROM users WHERE id = ?",
              [&](const Row& r) {
                  out = {{"phone", r.s(0)},    {"headUrl", r.s(1)},             {"name", r.s(2)},
                         {"nickName", r.s(3)}, {"bankNo", maskedCard(r.s(4))},  {"bankName", r.s(5)},
                         {"idNo", maskedIdNo(r.s(6))}, {"issueBank", r.i(7)}, {"bankVerfiy", r.i(8)}};
              },
              c.userId);
    return ok(out);
}

Reply idCardInfo(Call& c) {
    // Both fields stay null unless the user has an identity number; unlike baseInfo, the number
    // goes out unmasked.
    json out = {{"name", nullptr}, {"idNo", nullptr}};
    c.db.each("SELECT real_name, id_no FROM users WHERE id = ? AND id_no IS NOT NULL",
              [&](const Row& r) { out = {{"name", r.s(0)}, {"idNo", r.s(1)}}; }, c.userId);
    return ok(out);
}

Reply nickname(Call& c) {
    // A missing nickname sets it to empty text, which passes both checks.
    std::string n = c.optText("nickname").value_or("");
    if (characters(n) > 16) return fail(code::kNickname, "昵称不能超过16个字");
    if (hasControl(n)) return fail(code::kNickname, "昵称含有不能使用的字符");
    c.db.run("UPDATE users SET nickname = ? WHERE id = ?", n, c.userId);
    return ok(nullptr, "昵称修改成功");
}

Reply headImage(Call& c) {
    auto file = c.files.find("uploadFile");
    if (file == c.files.end()) return fail(code::kImage, "请选择头像图片");
    const std::string& bytes = file->second;
    // At least four bytes opening with the JPEG start marker; nothing more of the file is checked.
    if (bytes.size() < 4 || bytes.compare(0, 3, "\xFF\xD8\xFF") != 0) return fail(code::kImage, "头像须为JPEG图片");
    std::string id = crypto::randomHex(16);
    // The user's earlier images are deleted first, so the new one is the only image row left for
    // the user.
    c.db.run("DELETE FROM images WHERE user_id = ?", c.userId);
    // Prepared straight on the handle so the bytes go in through bindBlob(); this statement is
    // finalized, not cached, when st goes out of scope.
    Stmt st(c.db.handle(), "INSERT INTO images(id, user_id, bytes, created) VALUES(?, ?, ?, ?)");
    st.bind(1, id).bind(2, c.userId).bindBlob(3, bytes).bind(4, c.now);
    st.step();
    // The link carries the random id, 32 hex characters, so each upload gets a new URL.
    std::string url = img(c, "head/" + id + ".jpg");
    c.db.run("UPDATE users SET head_url = ? WHERE id = ?", url, c.userId);
    return ok(url, "头像上传成功");
}

Reply invite(Call& c) {
    std::string mobile = c.text("mobile");
    std::string name = c.optText("name").value_or("");
    // The checks run in this order and the first failure is the reply; a number already invited by
    // anyone, not only by this user, is refused.
    if (!validPhone(mobile)) return fail(code::kInvite, "请输入正确的手机号码");
    if (characters(name) > 20 || hasControl(name)) return fail(code::kInvite, "好友姓名不能超过20个字");
    if (mobile == c.svc.phoneOf(c.db, c.userId)) return fail(code::kInvite, "不能邀请自己");
    if (c.svc.userByPhone(c.db, mobile)) return fail(code::kInvite, "该好友已是Strido用户");
    if (c.db.scalar("SELECT 1 FROM invitations WHERE mobile = ?", mobile)) return fail(code::kInvite, "该好友已被邀请");
    c.db.run("INSERT INTO invitations(inviter_id, mobile, name, created) VALUES(?, ?, ?, ?)", c.userId, mobile, name, c.now);
    return ok(nullptr, "邀请已发送");
}

Reply invitedUsers(Call& c) {
    // Both default when absent; pageNo 3 with pageSize 10 reads OFFSET 20.
    int64_t page = c.optInteger("pageNo").value_or(1), size = c.optInteger("pageSize").value_or(10);
    if (page < 1 || page > 100000 || size < 1 || size > 50) return fail(code::kBadRequest, "分页参数不正确");
    // The reference pins the list to the invitations that existed when its
    // first page was read, so later pages neither repeat nor skip.
    auto ref = c.optInteger("refNo");
    // A first page, or a later one sent without refNo, takes the user's highest invitation id.
    // When the user has none this is 0, which yields an empty list.
    int64_t refNo = ref && page > 1 ? *ref
                                    : c.db.scalar("SELECT MAX(id) FROM invitations WHERE inviter_id = ?", c.userId).value_or(0);
    json list = json::array();
    // The last column counts the invitee's days of at least rules::kWalkingDaySteps steps; an
    // invitation with no invitee matches no day and counts 0.
    c.db.each("SELECT i.name, i.mobile, i.bind_reward, i.run_award, "
              "(SELECT COUNT(*) FROM days d WHERE d.user_id = i.invitee_id AND d.steps >= ?) "
              "FROM invitations i WHERE i.inviter_id = ? AND i.id <= ? ORDER BY i.id DESC LIMIT ? OFFSET ?",
              [&](const Row& r) {
                  list.push_back({{"name", r.s(0)},
                                  {"mobile", maskedPhone(r.s(1))},
                                  {"bindResult", r.i(2) > 0 ? 1 : 0},
                                  {"bindAmount", r.i(2)},
                                  {"runAward", r.i(3) > 0 ? rules::yuan(r.i(3)) + "元" : ""},
                                  {"runResult", r.i(4)}});
              },
              rules::kWalkingDaySteps, c.userId, refNo, size, (page - 1) * size);
    // refNo goes back as text so that the app can send it with the following pages.
    return ok({{"invitedUsers", list}, {"refNo", std::to_string(refNo)}});
}

Reply inviteSum(Call& c) {
    // COALESCE gives 0 for a user with no invitations, where SUM alone would be null.
    int64_t total = c.db.scalar("SELECT COALESCE(SUM(bind_reward + run_award), 0) FROM invitations WHERE inviter_id = ?", c.userId)
                        .value_or(0);
    int64_t valid = c.db.scalar("SELECT COUNT(*) FROM invitations WHERE inviter_id = ? AND invitee_id IS NOT NULL", c.userId)
                        .value_or(0);
    return ok({{"totalIncome", total}, {"totalValidInvite", valid}});
}

}  // namespace

// The routes marked readsOnly are those whose handlers here run SELECTs only. The others give fn
// and needsUser by position, and startPic, getAd, safetyAssurance and commitAdvice are the ones
// registered without needing a user.
void addCommonRoutes(Routes& r) {
    r["strido/common/startPic"] = {startPic, false};
    r["strido/common/getAd"] = {getAd, false};
    r["strido/common/safetyAssurance"] = {safety, false};
    r["strido/common/getPush"] = {.fn = getPush, .needsUser = true, .settlesFirst = false, .readsOnly = true};
    r["strido/common/hasReadMessage"] = {.fn = hasRead, .needsUser = true, .settlesFirst = false, .readsOnly = true};
    r["strido/common/resetMessage"] = {resetMessage, true};
    r["strido/common/getActivity"] = {activity, true};
    r["strido/common/commitAdvice"] = {advice, false};
    r["strido/userInfo/baseInfo"] = {.fn = baseInfo, .needsUser = true, .settlesFirst = false, .readsOnly = true};
    r["strido/userInfo/idCardInfo"] = {.fn = idCardInfo, .needsUser = true, .settlesFirst = false, .readsOnly = true};
    r["strido/userInfo/updateNickname"] = {nickname, true};
    r["strido/userInfo/uploadHeadImg"] = {headImage, true};
    r["strido/invite/sendInvitation"] = {invite, true};
    r["strido/invite/acquireInvitedUsers"] = {.fn = invitedUsers, .needsUser = true, .settlesFirst = false, .readsOnly = true};
    r["strido/invite/acquireInviteSum"] = {.fn = inviteSum, .needsUser = true, .settlesFirst = false, .readsOnly = true};
}

}  // namespace standin
