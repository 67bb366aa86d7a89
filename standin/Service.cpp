#include "Service.h"

#include <algorithm>
#include <ctime>
#include <future>

#include <sqlite3.h>
#include <iostream>

#include "Crypto.h"
#include "core/util/AppSettings.h"

namespace standin {

namespace {

// Each entry moves the schema one version on; a database file made by an
// older stand-in is brought up to date at start.
const char* const kMigrations[] = {
    R"SQL(
CREATE TABLE users(
  id INTEGER PRIMARY KEY,
  phone TEXT UNIQUE NOT NULL,
  pwd_hash TEXT NOT NULL,
  nickname TEXT NOT NULL DEFAULT '',
  head_url TEXT NOT NULL DEFAULT '',
  balance INTEGER NOT NULL DEFAULT 0,
  trial_fen INTEGER NOT NULL DEFAULT 0,
  trial_until_day INTEGER NOT NULL DEFAULT 0,
  trial_notice INTEGER NOT NULL DEFAULT 0,
  reg_day INTEGER NOT NULL,
  settled_day INTEGER NOT NULL,
  created INTEGER NOT NULL,
  last_login INTEGER,
  real_name TEXT,
  id_no TEXT,
  card_no TEXT,
  bank_name TEXT,
  issue_bank INTEGER NOT NULL DEFAULT -1,
  bank_verify INTEGER NOT NULL DEFAULT -1,
  bank_phone TEXT,
  pay_hash TEXT,
  pay_digits INTEGER NOT NULL DEFAULT 1,
  pay_set_at INTEGER,
  q1 TEXT, q2 TEXT, q3 TEXT, a1 TEXT, a2 TEXT, a3 TEXT,
  reset_until INTEGER NOT NULL DEFAULT 0,
  unbind_until INTEGER NOT NULL DEFAULT 0,
  first_recharge_done INTEGER NOT NULL DEFAULT 0,
  push_id TEXT,
  share_id TEXT UNIQUE NOT NULL);
CREATE TABLE sessions(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  token_hash TEXT UNIQUE NOT NULL,
  token_expires INTEGER NOT NULL,
  client_id TEXT,
  created INTEGER NOT NULL);
CREATE TABLE sms(
  id INTEGER PRIMARY KEY,
  phone TEXT NOT NULL,
  code TEXT NOT NULL,
  sent INTEGER NOT NULL,
  expires INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX sms_phone ON sms(phone, sent);
CREATE TABLE pay_keys(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  key_text TEXT NOT NULL,
  expires INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE days(
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  day INTEGER NOT NULL,
  steps INTEGER NOT NULL DEFAULT 0,
  reports INTEGER NOT NULL DEFAULT 0,
  principal INTEGER,
  rate INTEGER,
  income INTEGER,
  PRIMARY KEY(user_id, day)) WITHOUT ROWID;
CREATE TABLE bills(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  action INTEGER NOT NULL,
  amt INTEGER NOT NULL,
  balance INTEGER NOT NULL,
  created INTEGER NOT NULL,
  day INTEGER NOT NULL);
CREATE INDEX bills_user ON bills(user_id, id);
CREATE TABLE recharge_tokens(
  hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires INTEGER NOT NULL);
CREATE TABLE messages(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  contents TEXT NOT NULL,
  msg_type TEXT NOT NULL DEFAULT '1',
  action TEXT NOT NULL,
  action_uri TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL,
  readed INTEGER NOT NULL DEFAULT 0);
CREATE TABLE invitations(
  id INTEGER PRIMARY KEY,
  inviter_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  mobile TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  created INTEGER NOT NULL,
  invitee_id INTEGER,
  bind_reward INTEGER NOT NULL DEFAULT 0,
  run_award INTEGER NOT NULL DEFAULT 0);
CREATE TABLE advice(
  id INTEGER PRIMARY KEY,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  content TEXT NOT NULL,
  contact TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE images(
  id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  bytes BLOB NOT NULL,
  created INTEGER NOT NULL);
)SQL",
    // SMS codes per purpose: an account code and a card code for the same
    // number live side by side.
    R"SQL(
ALTER TABLE sms ADD COLUMN purpose TEXT NOT NULL DEFAULT 'account';
DROP INDEX sms_phone;
CREATE INDEX sms_phone ON sms(phone, purpose, sent);
)SQL",
    // A card once released is never bound again, by anyone.
    R"SQL(
CREATE TABLE released_cards(card_no TEXT PRIMARY KEY, released INTEGER NOT NULL);
)SQL",
};

const char* purposeName(Service::SmsPurpose p) { return p == Service::SmsPurpose::Card ? "card" : "account"; }

bool isDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

size_t characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool validPhone(const std::string& p) { return p.size() == 11 && p[0] == '1' && isDigits(p); }

// ---- parameters -----------------------------------------------------------

std::string Call::text(const char* key) const {
    auto v = optText(key);
    if (!v) throw BadInput(std::string("缺少参数 ") + key);
    return *v;
}

std::optional<std::string> Call::optText(const char* key) const {
    auto it = params.find(key);
    if (it == params.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw BadInput(std::string("参数 ") + key + " 应为文本");
    return it->get<std::string>();
}

int64_t Call::integer(const char* key) const {
    auto v = optInteger(key);
    if (!v) throw BadInput(std::string("缺少参数 ") + key);
    return *v;
}

std::optional<int64_t> Call::optInteger(const char* key) const {
    auto it = params.find(key);
    if (it == params.end() || it->is_null()) return std::nullopt;
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        bool neg = !s.empty() && s[0] == '-';
        if (isDigits(neg ? s.substr(1) : s) && s.size() <= 12) return std::stoll(s);
    }
    throw BadInput(std::string("参数 ") + key + " 应为整数");
}

std::string envelope(const Reply& r, const std::optional<std::string>& ticket) {
    json j = {{"code", r.code}, {"desc", r.desc}, {"access_token", nullptr}, {"content", r.content}};
    if (ticket && !ticket->empty()) j["access_token"] = *ticket;
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// ---- the service ----------------------------------------------------------

Service::Service(const Options& o) : opts_(o) {
    db_ = std::make_unique<Db>(opts_.dbPath);
    migrate();
    addAccountRoutes(routes_);
    addMoneyRoutes(routes_);
    addTradingRoutes(routes_);
    addSportRoutes(routes_);
    addCommonRoutes(routes_);
}

Service::~Service() { stop(); }

void Service::migrate() {
    db_->exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
    int64_t version = db_->scalar("SELECT MAX(version) FROM schema_version").value_or(0);
    const int64_t latest = static_cast<int64_t>(std::size(kMigrations));
    if (version > latest) throw DbError("database made by a newer stand-in (schema " + std::to_string(version) + ")");
    for (int64_t v = version; v < latest; ++v) {
        Transaction tx(*db_);
        db_->exec(kMigrations[v]);
        db_->run("INSERT INTO schema_version(version) VALUES(?)", v + 1);
        tx.commit();
    }
}

int64_t Service::now() const { return static_cast<int64_t>(std::time(nullptr)) + clockOffset_.load(); }

void Service::log(const std::string& line) const {
    if (opts_.log)
        opts_.log(line);
    else
        std::cerr << "[strido-standin] " << line << std::endl;
}

std::string Service::hash(const std::string& secret) const { return crypto::hashSecret(secret, opts_.pbkdf2Iterations); }

std::string Service::start() {
    using namespace httplib;
    const int threads = opts_.threads < 1 ? 1 : opts_.threads;
    http_.new_task_queue = [threads] { return new ThreadPool(static_cast<size_t>(threads)); };
    http_.set_payload_max_length(std::max({opts_.maxJsonBody, opts_.maxUploadBody, opts_.maxReportBody}) + 1024);
    http_.set_keep_alive_max_count(1000);
    // Stopping waits for idle connections to time out.
    http_.set_keep_alive_timeout(std::max(1, opts_.keepAliveSeconds));
    http_.set_tcp_nodelay(true);  // replies are small: no waiting for the peer's delayed ACK
    http_.set_read_timeout(10, 0);

    http_.Get(R"(/stridoApp/strido/web/(.+))", [this](const Request& req, Response& res) {
        auto html = Assets::page(req.matches[1], req, *this);
        if (!html) {
            res.status = 404;
            res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>未找到</title></head>"
                            "<body>页面不存在</body></html>",
                            "text/html; charset=utf-8");
            return;
        }
        res.set_content(*html, "text/html; charset=utf-8");
    });
    http_.Get(R"(/stridoApp/strido/img/(.+))", [this](const Request& req, Response& res) {
        std::string name = req.matches[1];
        if (name.rfind("head/", 0) == 0) {
            std::string id = name.substr(5);
            if (id.size() > 4 && id.substr(id.size() - 4) == ".jpg") id.resize(id.size() - 4);
            auto bytes = [&]() -> std::optional<std::string> {
                std::lock_guard<std::mutex> g(mu_);
                return db_->text("SELECT bytes FROM images WHERE id = ?", id);
            }();
            if (bytes) {
                res.set_content(*bytes, "image/jpeg");
                return;
            }
        }
        const std::string& png = Assets::picture(name);
        if (png.empty()) {
            res.status = 404;
            res.set_content("", "text/plain");
            return;
        }
        res.set_content(png, "image/png");
    });
    auto api = [this](const Request& req, Response& res) { handle(req, res, req.matches[1]); };
    http_.Get(R"(/hadrixApp/(user/api/.+))", api);
    http_.Post(R"(/hadrixApp/(user/api/.+))", api);
    http_.Get(R"(/stridoApp/(strido/.+))", api);
    http_.Post(R"(/stridoApp/(strido/.+))", api);
    http_.set_error_handler([](const Request&, Response& res) {
        if (!res.body.empty()) return;
        Reply r = res.status == 413 ? fail(code::kTooLarge, "请求内容过大")
                  : res.status == 404 ? fail(code::kNotFound, "接口不存在")
                                      : fail(code::kBadRequest, "请求无法处理");
        res.set_content(envelope(r, std::nullopt), "application/json; charset=utf-8");
    });
    http_.set_exception_handler([this](const Request&, Response& res, std::exception_ptr) {
        log("unexpected failure in a request handler");
        res.status = 200;
        res.set_content(envelope(fail(code::kInternal, "服务繁忙，请稍后重试"), std::nullopt),
                        "application/json; charset=utf-8");
    });

    port_ = opts_.port == 0 ? http_.bind_to_any_port(opts_.listenAddress)
                            : (http_.bind_to_port(opts_.listenAddress, opts_.port) ? opts_.port : -1);
    if (port_ <= 0) throw std::runtime_error("cannot listen on " + opts_.listenAddress + ":" + std::to_string(opts_.port));
    std::string host = opts_.listenAddress == "0.0.0.0" ? "127.0.0.1" : opts_.listenAddress;
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    baseURL_ = "http://" + host + ":" + std::to_string(port_);
    if (opts_.dbPath != ":memory:") {
        stopping_ = false;
        checkpointer_ = std::thread([this] {
            sqlite3* side = nullptr;
            if (sqlite3_open_v2(opts_.dbPath.c_str(), &side, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                sqlite3_close(side);
                log("checkpointer cannot open the database; the log grows until the next start");
                return;
            }
            sqlite3_busy_timeout(side, 1000);
            std::unique_lock<std::mutex> lk(stopMu_);
            while (!stopCv_.wait_for(lk, std::chrono::seconds(1), [this] { return stopping_; }))
                sqlite3_wal_checkpoint_v2(side, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            sqlite3_close(side);
        });
    }
    queueStop_ = false;
    databaseThread_ = std::thread([this] { databaseLoop(); });
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    for (int i = 0; i < 500 && !http_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return baseURL_;
}

void Service::stop() {
    if (thread_.joinable()) {
        http_.stop();
        thread_.join();
    }
    if (databaseThread_.joinable()) {
        {
            std::lock_guard<std::mutex> g(queueMu_);
            queueStop_ = true;
        }
        queueCv_.notify_all();
        databaseThread_.join();
    }
    if (checkpointer_.joinable()) {
        {
            std::lock_guard<std::mutex> g(stopMu_);
            stopping_ = true;
        }
        stopCv_.notify_all();
        checkpointer_.join();
    }
    if (db_ && opts_.dbPath != ":memory:") {
        std::lock_guard<std::mutex> g(mu_);
        try {
            db_->exec("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const std::exception&) {
        }
    }
}

bool Service::signatureOk(const httplib::Request& req, const std::string& path) const {
    std::string given = req.get_header_value("VNRVC");
    if (given.empty()) return false;
    std::string last = path.substr(path.rfind('/') + 1);
    std::string tail = last, decoded = last;
    auto q = req.target.find('?');
    if (q != std::string::npos) {
        tail += req.target.substr(q);
        decoded += httplib::detail::decode_url(req.target.substr(q), false);
    }
    const auto& prefix = core::AppSettings::current().signaturePrefix;
    // The app signs the relative URL it was given, with any query string it
    // carried; parameters added to a GET after signing are not covered.
    for (const std::string& part : {tail, decoded, last}) {
        std::string text = prefix + "#" + part + "#" + req.get_header_value("VNTSP") + "#" +
                           req.get_header_value("VNRID") + "#" + req.get_header_value("vnTicket");
        if (crypto::sameText(crypto::md5Hex(text), given)) return true;
    }
    return false;
}

void Service::handle(const httplib::Request& req, httplib::Response& res, const std::string& path) {
    Reply r;
    std::string ticket;
    try {
        r = dispatch(req, path, ticket);
    } catch (const BadInput& e) {
        r = fail(code::kBadRequest, e.what());
    } catch (const std::exception& e) {
        log(std::string("call ") + path + " failed: " + e.what());
        r = fail(code::kInternal, "服务繁忙，请稍后重试");
        ticket.clear();
    }
    res.status = r.code == code::kNotFound ? 404 : 200;
    res.set_content(envelope(r, ticket), "application/json; charset=utf-8");
}

Reply Service::dispatch(const httplib::Request& req, const std::string& path, std::string& nextTicket) {
    auto it = routes_.find(path);
    if (it == routes_.end()) return fail(code::kNotFound, "接口不存在");
    const bool upload = path == "strido/userInfo/uploadHeadImg";
    const size_t limit = upload                                ? opts_.maxUploadBody
                         : path == "strido/sport/dailyReport" ? opts_.maxReportBody
                                                               : opts_.maxJsonBody;
    if (req.body.size() > limit) return fail(code::kTooLarge, "请求内容过大");
    if (opts_.checkSignature && !upload && !signatureOk(req, path)) return fail(code::kBadSignature, "请求签名无效");

    json params = json::object();
    for (const auto& [k, v] : req.params) params[k] = v;
    if (!upload && !req.body.empty()) {
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded()) return fail(code::kBadRequest, "请求内容不是有效的JSON");
        if (!body.is_object()) return fail(code::kBadRequest, "请求内容应为JSON对象");
        for (auto& [k, v] : body.items()) params[k] = v;
    }

    // The database work runs on the one database thread: calls queue for it
    // instead of handing a lock from thread to thread.
    std::packaged_task<Reply()> task(
        [&] { return runCall(it->second, req, path, std::move(params), nextTicket); });
    auto result = task.get_future();
    {
        std::lock_guard<std::mutex> g(queueMu_);
        queue_.push_back(std::move(task));
    }
    queueCv_.notify_one();
    return result.get();
}

void Service::databaseLoop() {
    for (;;) {
        std::packaged_task<Reply()> task;
        {
            std::unique_lock<std::mutex> lk(queueMu_);
            queueCv_.wait(lk, [this] { return !queue_.empty() || queueStop_; });
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

Reply Service::runCall(const Route& route, const httplib::Request& req, const std::string& path, json params,
                       std::string& nextTicket) {
    std::lock_guard<std::mutex> g(mu_);
    const int64_t t = now();
    if (++calls_ % 512 == 0) {
        Transaction tx(*db_);
        db_->run("DELETE FROM sessions WHERE token_expires < ?", t);
        db_->run("DELETE FROM pay_keys WHERE expires < ? OR used = 1", t);
        db_->run("DELETE FROM sms WHERE sent < ?", t - 2 * 86400);
        db_->run("DELETE FROM recharge_tokens WHERE expires < ?", t);
        tx.commit();
    }
    Transaction tx(*db_);
    Call call{*this, *db_, req, std::move(params), t, 0, path, 0, {}};
    std::string ticket;
    if (route.needsUser) {
        std::string given = req.get_header_value("vnTicket");
        if (given.empty()) return fail(code::kLoginInvalid, "请先登录");
        auto session = useTicket(given, t);
        auto uid = session ? db_->scalar("SELECT user_id FROM sessions WHERE id = ? AND token_expires > ?", *session, t)
                           : std::nullopt;
        if (!uid) return fail(code::kLoginInvalid, "登录已失效，请重新登录");
        ticket = newTicket(*db_, *session, t);
        call.userId = *uid;
        call.sessionId = *session;
    }
    tx.savepoint("call");
    Reply r;
    try {
        r = route.fn(call);
    } catch (const BadInput& e) {
        r = fail(code::kBadRequest, e.what());
    } catch (const DbError& e) {
        log(std::string("call ") + path + " failed: " + e.what());
        r = fail(code::kInternal, "服务繁忙，请稍后重试");
    }
    if (r.code != 0 && !r.keepWrites) tx.rollbackTo("call");
    if (r.code == 0 && !call.issuedTicket.empty()) ticket = call.issuedTicket;
    tx.commit();
    nextTicket = ticket;
    return r;
}

// ---- shared helpers -------------------------------------------------------

std::optional<int64_t> Service::userByPhone(Db& db, const std::string& phone) {
    return db.scalar("SELECT id FROM users WHERE phone = ?", phone);
}

std::string Service::phoneOf(Db& db, int64_t uid) {
    return db.text("SELECT phone FROM users WHERE id = ?", uid).value_or("");
}

int64_t Service::createUser(Db& db, const std::string& phone, const std::string& password, int64_t t) {
    int64_t day = rules::dayOf(t, opts_.utcOffsetSeconds);
    db.run("INSERT INTO users(phone, pwd_hash, reg_day, settled_day, created, trial_fen, trial_until_day, share_id) "
           "VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
           phone, hash(password), day, day - 1, t, rules::kTrialFen, day + rules::kTrialDays, crypto::randomHex(8));
    int64_t uid = db.lastInsertId();
    db.run("UPDATE invitations SET invitee_id = ? WHERE mobile = ? AND invitee_id IS NULL", uid, phone);
    addMessage(db, uid, "欢迎加入Strido",
               "您已获得" + rules::yuan(rules::kTrialFen) + "元体验金，有效期" + std::to_string(rules::kTrialDays) +
                   "天。每天走得越多，收益越高！",
               t);
    return uid;
}

std::string Service::newTicket(Db&, int64_t sessionId, int64_t t) {
    std::string ticket = crypto::randomHex(20);
    std::lock_guard<std::mutex> g(ticketMu_);
    tickets_[crypto::sha256Hex(ticket)] = TicketInfo{sessionId, t + opts_.ticketLifetimeSeconds, std::nullopt};
    sweepTickets(t, 8);
    return ticket;
}

std::optional<int64_t> Service::useTicket(const std::string& ticket, int64_t t) {
    std::lock_guard<std::mutex> g(ticketMu_);
    auto it = tickets_.find(crypto::sha256Hex(ticket));
    if (it == tickets_.end()) return std::nullopt;
    TicketInfo& info = it->second;
    if (info.expires <= t || (info.superseded && *info.superseded + opts_.ticketGraceSeconds <= t)) return std::nullopt;
    if (!info.superseded) info.superseded = t;
    return info.session;
}

std::optional<int64_t> Service::sessionOfTicket(const std::string& ticket) {
    std::lock_guard<std::mutex> g(ticketMu_);
    auto it = tickets_.find(crypto::sha256Hex(ticket));
    if (it == tickets_.end()) return std::nullopt;
    return it->second.session;
}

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

json Service::openSession(Db& db, int64_t uid, const std::string& clientId, int64_t t, std::string& ticket) {
    std::string token = crypto::randomHex(20);
    db.run("INSERT INTO sessions(user_id, token_hash, token_expires, client_id, created) VALUES(?, ?, ?, ?, ?)", uid,
           crypto::sha256Hex(token), t + int64_t(opts_.sessionTokenDays) * 86400, clientId, t);
    ticket = newTicket(db, db.lastInsertId(), t);
    auto last = db.scalar("SELECT last_login FROM users WHERE id = ?", uid);
    db.run("UPDATE users SET last_login = ? WHERE id = ?", t, uid);
    return {{"phone", phoneOf(db, uid)},
            {"tokenExpireTime", dateTime(t + opts_.ticketLifetimeSeconds)},
            {"userToken", {{"token", token}}},
            {"lastLoginTime", dateTime(last.value_or(t))}};
}

int64_t Service::balance(Db& db, int64_t uid) {
    return db.scalar("SELECT balance FROM users WHERE id = ?", uid).value_or(0);
}

int64_t Service::trialFen(Db& db, int64_t uid, int64_t day) {
    return db.scalar("SELECT CASE WHEN ? < trial_until_day THEN trial_fen ELSE 0 END FROM users WHERE id = ?", day, uid)
        .value_or(0);
}

void Service::addBill(Db& db, int64_t uid, int action, int64_t fen, int64_t t) {
    int64_t delta = action == 2 ? -fen : fen;
    db.run("UPDATE users SET balance = balance + ? WHERE id = ?", delta, uid);
    db.run("INSERT INTO bills(user_id, action, amt, balance, created, day) VALUES(?, ?, ?, ?, ?, ?)", uid, action, fen,
           balance(db, uid), t, rules::dayOf(t, opts_.utcOffsetSeconds));
}

void Service::addMessage(Db& db, int64_t uid, const std::string& title, const std::string& contents, int64_t t,
                         const std::string& action, const std::string& uri) {
    db.run("INSERT INTO messages(user_id, title, contents, action, action_uri, created) VALUES(?, ?, ?, ?, ?, ?)", uid,
           title, contents, action, uri, t);
}

void Service::settle(Db& db, int64_t uid, int64_t t) {
    const int64_t today = rules::dayOf(t, opts_.utcOffsetSeconds);
    int64_t settled = db.scalar("SELECT settled_day FROM users WHERE id = ?", uid).value_or(today - 1);
    if (settled >= today - 1) return;
    // A user away for years earns for the last ten years at most.
    if (today - 1 - settled > 3650) settled = today - 1 - 3650;
    auto inviter = db.scalar("SELECT inviter_id FROM invitations WHERE invitee_id = ?", uid);
    const int64_t trialUntil = db.scalar("SELECT trial_until_day FROM users WHERE id = ?", uid).value_or(0);
    for (int64_t d = settled + 1; d <= today - 1; ++d) {
        int64_t steps = db.scalar("SELECT steps FROM days WHERE user_id = ? AND day = ?", uid, d).value_or(0);
        int rate = rules::rateForSteps(steps);
        int64_t principal = balance(db, uid) + trialFen(db, uid, d);
        int64_t income = rules::dailyIncome(principal, rate);
        db.run("INSERT INTO days(user_id, day, steps, principal, rate, income) VALUES(?, ?, 0, ?, ?, ?) "
               "ON CONFLICT(user_id, day) DO UPDATE SET principal = excluded.principal, rate = excluded.rate, "
               "income = excluded.income",
               uid, d, principal, rate, income);
        const int64_t endOfDay = (d + 1) * 86400 - opts_.utcOffsetSeconds - 1;
        if (income > 0) {
            addBill(db, uid, 3, income, endOfDay);
            int64_t share = income * rules::kInviteIncomeSharePercent / 100;
            if (inviter && share > 0) {
                addBill(db, *inviter, 4, share, endOfDay);
                db.run("UPDATE invitations SET run_award = run_award + ? WHERE invitee_id = ?", share, uid);
            }
        }
        if (d + 1 == trialUntil) db.run("UPDATE users SET trial_notice = 1 WHERE id = ? AND trial_fen > 0", uid);
    }
    db.run("UPDATE users SET settled_day = ? WHERE id = ?", today - 1, uid);
}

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

std::optional<std::vector<std::string>> Service::readPayCiphers(Db& db, int64_t uid,
                                                               const std::vector<std::string>& ciphers, int64_t t) {
    int64_t id = 0;
    std::string key;
    db.each("SELECT id, key_text FROM pay_keys WHERE user_id = ? AND used = 0 AND expires > ? ORDER BY id DESC LIMIT 1",
            [&](const Row& r) {
                id = r.i(0);
                key = r.s(1);
            },
            uid, t);
    if (!id) return std::nullopt;
    db.run("UPDATE pay_keys SET used = 1 WHERE id = ?", id);
    std::vector<std::string> out;
    const std::string& iv = core::AppSettings::current().desInitVector;
    for (const auto& c : ciphers) {
        auto plain = crypto::payDecipher(c, key, iv);
        if (!plain) return std::nullopt;
        out.push_back(*plain);
    }
    return out;
}

std::optional<Reply> Service::checkPayPassword(Db& db, int64_t uid, const std::string& cipher, int64_t t) {
    auto stored = db.text("SELECT pay_hash FROM users WHERE id = ?", uid);
    if (!stored) return fail(code::kPayNotSet, "您还没有设置支付密码");
    auto plain = readPayCiphers(db, uid, {cipher}, t);
    if (!plain || !crypto::verifySecret((*plain)[0], *stored))
        return fail(code::kWrongPayPassword, "支付密码错误，请重新输入", true);
    return std::nullopt;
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
