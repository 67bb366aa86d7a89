// One call from its parameters to its reply. The ticket is checked on the
// caller's own thread and rolled once the call is answered. A call that only
// reads runs on a reading connection; the others (and a read that finds it
// must write) do their database work in turns on the writing connection, each
// turn one transaction: the session is looked up on the first, a long absence
// is settled a piece at a time, a handler with long work gives its turn back
// between pieces, and a handler that needs a slow hash gives its turn back
// until the hash is made on the caller's own thread.

#include <algorithm>

#include "Crypto.h"
#include "Http.h"
#include "RequestLog.h"
#include "Service.h"

namespace standin {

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
        if (allDigits(neg ? s.substr(1) : s) && s.size() <= 12) return std::stoll(s);
    }
    throw BadInput(std::string("参数 ") + key + " 应为整数");
}

// ---- hashing off the database thread ---------------------------------------

bool Call::verify(const std::string& secret, const std::string& stored) { return verifyAll({{secret, stored}})[0]; }

std::vector<bool> Call::verifyAll(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<bool> out;
    if (!hashing) {
        for (const auto& [secret, stored] : pairs) out.push_back(svc.verifyNow(secret, stored));
        return out;
    }
    for (const auto& p : pairs) {
        auto it = hashing->verified.find(p);
        if (it == hashing->verified.end())
            hashing->toVerify.push_back(p);
        else
            out.push_back(it->second);
    }
    if (!hashing->toVerify.empty()) throw NeedsHashing{};
    return out;
}

std::string Call::hash(const std::string& secret) { return hashAll({secret})[0]; }

std::vector<std::string> Call::hashAll(const std::vector<std::string>& secrets) {
    std::vector<std::string> out;
    if (!hashing) {
        for (const auto& s : secrets) out.push_back(svc.hashNow(s));
        return out;
    }
    for (const auto& s : secrets) {
        auto it = hashing->made.find(s);
        if (it == hashing->made.end())
            hashing->toMake.push_back(s);
        else
            out.push_back(it->second);
    }
    if (!hashing->toMake.empty()) throw NeedsHashing{};
    return out;
}

void HashGate::enter() {
    std::unique_lock<std::mutex> lk(mu_);
    cv_.wait(lk, [this] { return free_ > 0; });
    --free_;
}

void HashGate::leave() {
    {
        std::lock_guard<std::mutex> g(mu_);
        ++free_;
    }
    cv_.notify_one();
}

std::string Service::hashNow(const std::string& secret) {
    hashGate_.enter();
    try {
        std::string h = crypto::hashSecret(secret, opts_.pbkdf2Iterations);
        hashGate_.leave();
        return h;
    } catch (...) {
        hashGate_.leave();
        throw;
    }
}

// ---- the envelope ----------------------------------------------------------

std::string envelope(const Reply& r, const std::optional<std::string>& ticket) {
    json j = {{"code", r.code}, {"desc", r.desc}, {"access_token", nullptr}, {"content", r.content}};
    if (ticket && !ticket->empty()) j["access_token"] = *ticket;
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// ---- one call --------------------------------------------------------------

namespace {
const char* const kUploadCall = "strido/userInfo/uploadHeadImg";
// How deep a JSON body may nest, the outer object counted: the calls take a
// few levels; deeper bodies are refused before they are parsed.
constexpr int kMaxJsonDepth = 32;

// The answer to a call whose ticket or session has run out.
Reply loginExpired() { return fail(code::kLoginInvalid, "登录已失效，请重新登录"); }

// The user of a session still live at t.
std::optional<int64_t> sessionUser(Db& db, int64_t session, int64_t t) {
    return db.scalar("SELECT user_id FROM sessions WHERE id = ? AND token_expires > ?", session, t);
}
}

void Service::handleApi(const httplib::Request& req, const std::string& path, const std::string& body,
                        std::map<std::string, std::string> files, httplib::Response& res) {
    const bool upload = path == kUploadCall;
    // Copying a value goes as deep as it nests, a level a call: a body nested
    // too deep is refused unparsed. The upload takes its picture from a part
    // and never reads a plain body, so its depth is not checked. The request
    // log tells only the size of a body it was not checked for.
    const bool tooDeep = !upload && !body.empty() && jsonDeeperThan(body, kMaxJsonDepth);
    if (requestLog_) requestLog_->write(req, path, body, files, /*bodyBySize*/ upload || tooDeep);
    Reply r;
    std::string ticket;
    try {
        auto it = routes_.find(path);
        if (it == routes_.end()) {
            r = fail(code::kNotFound, "接口不存在");
        } else {
            if (opts_.checkSignature && !upload && !signatureOk(req, path, opts_.signaturePrefix)) {
                r = fail(code::kBadSignature, "请求签名无效");
            } else {
                json params = json::object();
                bool textOk = true;
                for (const auto& [k, v] : req.params) {
                    if (!validUtf8(k) || !validUtf8(v)) textOk = false;
                    params[k] = v;
                }
                if (!upload && !body.empty() && !validUtf8(body)) textOk = false;
                if (!textOk) {
                    r = fail(code::kBadText, "请求中的文字不是有效的UTF-8编码");
                } else if (!upload && !body.empty()) {
                    json parsed = tooDeep ? json() : json::parse(body, nullptr, false);
                    if (tooDeep)
                        r = fail(code::kBadRequest, "请求内容嵌套过深");
                    else if (parsed.is_discarded())
                        r = fail(code::kBadRequest, "请求内容不是有效的JSON");
                    else if (!parsed.is_object())
                        r = fail(code::kBadRequest, "请求内容应为JSON对象");
                    else
                        for (auto& [k, v] : parsed.items()) params[k] = std::move(v);
                }
                if (textOk && r.code == 0) r = execute(it->second, req, path, std::move(params), std::move(files), ticket);
            }
        }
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

struct Service::Turn {
    Reply reply;
    bool needsHashing = false;
};

Reply Service::execute(const Route& route, const httplib::Request& req, const std::string& path, json params,
                       std::map<std::string, std::string> files, std::string& nextTicket) {
    const int64_t t = now();
    // The ticket is checked and marked used on the caller's own thread (the
    // tickets are in memory, under their own lock); its session is looked up
    // with the call's first database work.
    std::optional<int64_t> session;
    if (route.needsUser) {
        std::string given = req.get_header_value("vnTicket");
        if (given.empty()) return fail(code::kLoginInvalid, "请先登录");
        session = useTicket(given, t);
        if (!session) return loginExpired();
    }
    const bool sweepDue = ++calls_ % 512 == 0;
    // When the session is live the next ticket is made once the call is
    // answered, off the database thread too.
    auto roll = [&](const Reply& r, bool sessionLive) {
        if (route.needsUser && sessionLive) nextTicket = newTicket(*session, t);
        return r;
    };
    if (route.readsOnly && !sweepDue) {
        bool sessionLive = false;
        if (auto r = readTurn(route, req, path, params, t, session, sessionLive)) return roll(*r, sessionLive);
    }

    Call call{*this, *db_, req, std::move(params), std::move(files)};
    call.now = t;
    call.path = path;
    call.device = req.get_header_value("uuId");
    HashWork work;
    call.hashing = &work;
    bool first = true;
    for (int hashingRounds = 0;;) {
        Turn turnDone = dbThread_->run([&] { return turn(route, call, first, sweepDue, session); });
        first = false;
        if (turnDone.needsHashing) {
            // A handler asks for one round of hashes at a time; a stored hash
            // that keeps changing under it is not chased for ever.
            if (++hashingRounds > 6) throw std::runtime_error("the stored secrets kept changing");
            for (const auto& [secret, stored] : work.toVerify) work.verified[{secret, stored}] = verifyNow(secret, stored);
            for (const auto& secret : work.toMake) work.made[secret] = hashNow(secret);
            work.toVerify.clear();
            work.toMake.clear();
            continue;
        }
        if (turnDone.reply.more) {
            if (call.offThread) {
                auto work = std::move(call.offThread);
                call.offThread = nullptr;
                work();
            }
            continue;
        }
        if (turnDone.reply.code == 0 && !call.issuedTicket.empty()) {
            nextTicket = call.issuedTicket;
            return turnDone.reply;
        }
        return roll(turnDone.reply, call.sessionId != 0);
    }
}

Service::Turn Service::turn(const Route& route, Call& c, bool first, bool sweepDue, std::optional<int64_t> session) {
    Db& db = *db_;
    if (first) {
        if (sweepDue) sweep(c.now);
        if (route.needsUser) {
            auto uid = sessionUser(db, *session, c.now);
            if (!uid) return {loginExpired()};
            c.userId = *uid;
            c.sessionId = *session;
        }
    }
    Transaction tx(db);
    bool settledNow = false;
    if (route.settlesFirst && !c.settled) {
        // The finished days are settled first; after a long absence a piece
        // at a time, each piece committed.
        c.settled = settledNow = settle(db, c.userId, c.now, opts_.settleDaysPerPiece);
        if (!c.settled) {
            tx.commit();
            return {morePieces()};
        }
    }
    Reply r;
    try {
        r = route.fn(c);
    } catch (const NeedsHashing&) {
        // The transaction is undone (the settlement with it); the handler
        // runs again.
        if (settledNow) c.settled = false;
        return {Reply{}, true};
    } catch (const BadInput& e) {
        r = fail(code::kBadRequest, e.what());
    } catch (const DbError& e) {
        log(std::string("call ") + c.path + " failed: " + e.what());
        r = fail(code::kInternal, "服务繁忙，请稍后重试");
    }
    if (r.more || r.code == 0 || r.keepWrites) tx.commit();
    return {r};
}

std::optional<Reply> Service::readTurn(const Route& route, const httplib::Request& req, const std::string& path,
                                       const json& params, int64_t t, std::optional<int64_t> session,
                                       bool& sessionLive) {
    std::unique_ptr<Db> db;
    {
        std::unique_lock<std::mutex> lk(readersMu_);
        if (readerCount_ == 0) return std::nullopt;  // an in-memory database: the writer's only
        readersCv_.wait(lk, [this] { return !readers_.empty(); });
        db = std::move(readers_.back());
        readers_.pop_back();
    }
    readerTurns_.fetch_add(1, std::memory_order_relaxed);
    auto toWriter = [this]() -> std::optional<Reply> {
        readsToWriter_.fetch_add(1, std::memory_order_relaxed);
        return std::nullopt;
    };
    struct GiveBack {
        Service& s;
        std::unique_ptr<Db>& db;
        ~GiveBack() {
            {
                std::lock_guard<std::mutex> g(s.readersMu_);
                s.readers_.push_back(std::move(db));
            }
            s.readersCv_.notify_one();
        }
    } giveBack{*this, db};

    Call c{*this, *db, req, params};
    c.now = t;
    c.path = path;
    c.device = req.get_header_value("uuId");
    // No hashing here: a handler that asks for a hash goes to the writer.
    HashWork none;
    c.hashing = &none;
    try {
        ReadTransaction tx(*db);
        if (route.needsUser) {
            auto uid = sessionUser(*db, *session, t);
            if (!uid) return loginExpired();
            c.userId = *uid;
            c.sessionId = *session;
            sessionLive = true;
        }
        // Settled already, or the settlement writes (and goes to the writer).
        if (route.settlesFirst && !settle(*db, c.userId, t, opts_.settleDaysPerPiece)) return toWriter();
        Reply r = route.fn(c);
        if (r.more) return toWriter();
        return r;
    } catch (const NeedsWriter&) {
        return toWriter();
    } catch (const NeedsHashing&) {
        return toWriter();
    } catch (const BadInput& e) {
        return fail(code::kBadRequest, e.what());
    } catch (const DbError&) {
        // Whatever went wrong in reading goes the writer's way, which says so
        // if it fails too.
        sessionLive = false;
        return toWriter();
    }
}

void Service::openReaders() {
    if (opts_.dbPath == ":memory:" || !db_) return;
    const size_t n = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 2, 8);
    std::lock_guard<std::mutex> g(readersMu_);
    if (readerCount_ != 0) return;
    for (size_t i = 0; i < n; ++i) readers_.push_back(std::make_unique<Db>(opts_.dbPath, Db::Reading{}));
    readerCount_ = n;
}

void Service::closeReaders() {
    std::unique_lock<std::mutex> lk(readersMu_);
    readersCv_.wait(lk, [this] { return readers_.size() == readerCount_; });
    readers_.clear();
    readerCount_ = 0;
}

void Service::sweep(int64_t t) {
    Transaction tx(*db_);
    db_->run("DELETE FROM sessions WHERE token_expires < ?", t);
    db_->run("DELETE FROM pay_keys WHERE expires < ? OR used = 1", t);
    db_->run("DELETE FROM sms WHERE sent < ?", t - 2 * 86400);
    db_->run("DELETE FROM recharge_tokens WHERE expires < ?", t);
    db_->run("DELETE FROM login_failures WHERE last < ?", t - 86400);
    tx.commit();
}

}  // namespace standin
