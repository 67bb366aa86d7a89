#include "Server.h"

#include "Crypto.h"
#include "Service.h"

namespace standin {

Server::Server() = default;
Server::~Server() { stop(); }

std::string Server::start(const Options& options) {
    if (service_) throw std::runtime_error("the stand-in is already running");
    try {
        service_ = std::make_unique<Service>(options);
        if (options.seed) seedDemo();
        return service_->start();
    } catch (const std::exception& e) {
        service_.reset();
        throw std::runtime_error(std::string("stand-in failed to start: ") + e.what());
    }
}

void Server::stop() {
    if (service_) service_->stop();
    service_.reset();
}

std::string Server::baseURL() const { return service_ ? service_->baseURL() : std::string(); }
int Server::port() const { return service_ ? service_->port() : 0; }

std::optional<std::string> Server::lastSmsCode(const std::string& phone) const {
    if (!service_ || !service_->opts().dev) return std::nullopt;
    return service_->lastSms(phone);
}

void Server::advanceClock(int64_t seconds) {
    if (service_) service_->advanceClock(seconds);
}

namespace {
Service& running(const std::unique_ptr<Service>& s) {
    if (!s) throw std::logic_error("the stand-in is not running");
    return *s;
}
}  // namespace

void Server::seedUser(const SeedUser& u) {
    Service& s = running(service_);
    s.locked([&](Db& db) {
        const int64_t now = s.now();
        int64_t uid = s.createUser(db, u.phone, u.password, now);
        if (!u.nickname.empty()) db.run("UPDATE users SET nickname = ? WHERE id = ?", u.nickname, uid);
        if (!u.payPassword.empty()) {
            bool digits = u.payPassword.find_first_not_of("0123456789") == std::string::npos;
            db.run("UPDATE users SET pay_hash = ?, pay_digits = ?, pay_set_at = ? WHERE id = ?", s.hash(u.payPassword),
                   digits ? 1 : 0, now, uid);
        }
        if (u.withCard)
            db.run("UPDATE users SET real_name = '张三', id_no = '11010519491231002X', card_no = '6222020200112233445', "
                   "bank_name = '中国工商银行', issue_bank = 1, bank_verify = 1, bank_phone = phone WHERE id = ?",
                   uid);
        if (u.balanceFen > 0) s.addBill(db, uid, 1, u.balanceFen, now);
    });
}

void Server::seedCardOnFile(const std::string& phone) {
    Service& s = running(service_);
    s.locked([&](Db& db) {
        auto uid = s.userByPhone(db, phone);
        if (!uid) throw std::runtime_error("no user " + phone);
        db.run("UPDATE users SET real_name = '李四', id_no = '110101199003071233', card_no = '6217000010012345678', "
               "bank_name = '中国建设银行', issue_bank = 2, bank_verify = 0, bank_phone = phone WHERE id = ?",
               *uid);
    });
}

void Server::seedMessage(const std::string& phone, const std::string& title, const std::string& contents) {
    Service& s = running(service_);
    s.locked([&](Db& db) {
        auto uid = s.userByPhone(db, phone);
        if (!uid) throw std::runtime_error("no user " + phone);
        s.addMessage(db, *uid, title, contents, s.now());
    });
}

void Server::seedDemo() {
    Service& s = running(service_);
    bool exists = s.locked([&](Db& db) { return s.userByPhone(db, "13800000000").has_value(); });
    if (exists) return;
    seedUser({"13800000000", "abc12345", "135790", 500000, true, "Strido演示"});
    seedUser({"13900000001", "abc12345", "", 200000, false, "健步如飞"});
    seedUser({"13900000002", "abc12345", "", 0, false, ""});
    // A card on file waiting for its holder to confirm it.
    seedUser({"13900000003", "abc12345", "135790", 0, false, ""});
    seedCardOnFile("13900000003");
    s.locked([&](Db& db) {
        const int64_t today = s.today();
        int64_t uid = *s.userByPhone(db, "13800000000");
        // A week of walking before today, so the history has a page.
        db.run("UPDATE users SET reg_day = ?, settled_day = ? WHERE id = ?", today - 10, today - 11, uid);
        for (int i = 1; i <= 10; ++i)
            db.run("INSERT INTO days(user_id, day, steps, reports) VALUES(?, ?, ?, 1)", uid, today - i, 2000 * i);
        db.run("INSERT INTO days(user_id, day, steps, reports) VALUES(?, ?, 6800, 1)", uid, today);
        int64_t other = *s.userByPhone(db, "13900000001");
        db.run("INSERT INTO days(user_id, day, steps, reports) VALUES(?, ?, 12000, 1)", other, today);
        s.settle(db, uid, s.now());
        s.addMessage(db, uid, "活动上线", "邀请好友，赚取奖励。", s.now(), "url",
                     s.baseURL() + "/stridoApp/strido/web/activityPage");
        db.run("UPDATE users SET q1 = '您的出生地是？', q2 = '您小学的校名是？', q3 = '您最喜欢的运动是？', "
               "a1 = ?, a2 = ?, a3 = ? WHERE id = ?",
               s.hash("北京"), s.hash("实验小学"), s.hash("跑步"), uid);
    });
}

int64_t Server::balanceFen(const std::string& phone) const {
    Service& s = running(service_);
    return s.locked([&](Db& db) {
        auto uid = s.userByPhone(db, phone);
        return uid ? s.balance(db, *uid) : 0;
    });
}

int64_t Server::stepsOn(const std::string& phone, const std::string& day) const {
    Service& s = running(service_);
    return s.locked([&](Db& db) -> int64_t {
        auto uid = s.userByPhone(db, phone);
        auto d = rules::parseDay(day);
        return uid && d ? s.stepsOn(db, *uid, *d) : 0;
    });
}

int64_t Server::reportsOn(const std::string& phone, const std::string& day) const {
    Service& s = running(service_);
    return s.locked([&](Db& db) -> int64_t {
        auto d = rules::parseDay(day);
        if (!d) return 0;
        return db.scalar("SELECT d.reports FROM days d JOIN users u ON u.id = d.user_id WHERE u.phone = ? AND d.day = ?",
                         phone, *d)
            .value_or(0);
    });
}

std::string Server::today() const { return service_ ? rules::dayText(service_->today()) : std::string(); }

}  // namespace standin
