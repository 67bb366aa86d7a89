#pragma once
// Inside the stand-in: the service object that owns the database, its thread,
// the HTTP front and the shared operations the handlers of each service use.
// The operations are grouped by concern in their own files:
//   Dispatch.cpp     one call from its parameters to its reply, in turns
//   Sessions.cpp     sessions, rolling tickets, the login guard
//   Ledger.cpp       bills, balances and the settlement of finished days
//   Sms.cpp          SMS codes
//   PayPassword.cpp  pay-password keys, ciphers, checks and their lock
//   Figures.cpp      a user's figures of the day and the income rank
//   Schema.cpp       the tables and their migrations
//   Http.cpp         the HTTP server, its limits and connections

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Call.h"
#include "Db.h"
#include "DbThread.h"
#include "Reply.h"
#include "Rules.h"
#include "Server.h"
#include "Text.h"

namespace standin {

class HttpFront;
class RequestLog;

// Pages and pictures served under "/stridoApp/strido/web" and ".../img".
struct Assets {
    static std::optional<std::string> page(const std::string& name, const httplib::Request& req, Service& svc);
    static const std::string& picture(const std::string& name);  // PNG bytes; empty when unknown
};

// At most n slow hashes at once.
class HashGate {
public:
    explicit HashGate(int n) : free_(n < 1 ? 1 : n) {}
    void enter();
    void leave();
private:
    std::mutex mu_;
    std::condition_variable cv_;
    int free_;
};

class Service {
public:
    explicit Service(const Options& o);
    ~Service();

    // Takes the port without listening yet (connections are refused) and
    // answers the base URL; serve() then listens and serves. Whatever must be
    // in place before the first request (the seed data) goes in between.
    std::string reserve();
    // Listens on the port taken without serving yet (a connection waits).
    void listen();
    // Opens the database and creates or migrates its schema.
    void openData();
    void serve();
    void stop();

    const Options& opts() const { return opts_; }
    std::string baseURL() const { return baseURL_; }
    int port() const { return port_; }
    int64_t now() const;
    int64_t today() const { return rules::dayOf(now(), opts_.utcOffsetSeconds); }
    int64_t dayOf(int64_t t) const { return rules::dayOf(t, opts_.utcOffsetSeconds); }
    std::string dateTime(int64_t t) const { return rules::dateTimeText(t, opts_.utcOffsetSeconds); }
    void advanceClock(int64_t s) { clockOffset_ += s; }
    void log(const std::string& line) const;

    // Runs f(db) in the writing connection's turn (reads).
    template <typename F>
    auto withDb(F&& f) {
        return dbThread_->run([&] { return f(*db_); });
    }
    // Runs f(db) in the writing connection's turn, in one transaction that is committed
    // when f returns and undone when it throws.
    template <typename F>
    auto inTransaction(F&& f) {
        return dbThread_->run([&] {
            Transaction tx(*db_);
            if constexpr (std::is_void_v<decltype(f(*db_))>) {
                f(*db_);
                tx.commit();
            } else {
                auto r = f(*db_);
                tx.commit();
                return r;
            }
        });
    }

    // One API call from the HTTP front: its path ("strido/sport/rank"), its
    // body as read and the parts of a multipart upload.
    void handleApi(const httplib::Request& req, const std::string& path, const std::string& body,
                   std::map<std::string, std::string> files, httplib::Response& res);
    bool knownCall(const std::string& path) const { return routes_.count(path) != 0; }
    // Tests: how the calls that only read were served.
    ReadCounts readCounts() const { return {readerTurns_.load(), readsToWriter_.load()}; }

    // Slow hashing, on the calling thread, at most hashThreads at once.
    std::string hashNow(const std::string& secret);
    bool verifyNow(const std::string& secret, const std::string& stored);
    // Checking a password against no stored hash (a number without a user)
    // costs what checking a real one costs, and never matches.
    static constexpr const char* kNoHash = "";

    // ---- users and sessions (Sessions.cpp) ----
    std::optional<int64_t> userByPhone(Db& db, const std::string& phone);
    std::string phoneOf(Db& db, int64_t uid);
    // A new user; the password hash is made beforehand (Call::hash).
    int64_t createUser(Db& db, const std::string& phone, const std::string& passwordHash, int64_t now);
    // A fresh session: user token, its expiry text and the first ticket.
    json openSession(Db& db, int64_t uid, const std::string& clientId, int64_t now, std::string& ticket);
    // Tickets are kept hashed in memory only: they live a couple of hours and
    // change with every call. After a restart the app's automatic login with
    // its user token (kept in the file) brings a fresh one.
    std::string newTicket(int64_t sessionId, int64_t now);
    // The session of a live ticket (marked replaced, still usable for the
    // grace), or nothing.
    std::optional<int64_t> useTicket(const std::string& ticket, int64_t now);
    std::optional<int64_t> sessionOfTicket(const std::string& ticket);
    // The login guard: the time until which password logins for the number
    // from this device wait (nothing: free to try), and the outcome of a try.
    std::optional<int64_t> loginWaitUntil(Db& db, const std::string& phone, const std::string& device, int64_t now);
    void loginFailed(Db& db, const std::string& phone, const std::string& device, int64_t now);
    void loginSucceeded(Db& db, int64_t uid, const std::string& phone, const std::string& device, int64_t now);
    // Every count for the number ends (its owner reset the password by SMS).
    void loginGuardCleared(Db& db, const std::string& phone);

    // ---- the ledger (Ledger.cpp) ----
    // Every movement of money is a bill row and the user's balance is the sum
    // of the rows; each row carries the balance after it. Rows are written
    // in time order: a user's finished days are settled before anything else
    // is booked for them.
    enum BillKind { kRecharge = 1, kWithdrawal = 2, kIncome = 3, kReward = 4 };
    // Books an amount for the user at time t, after settling their finished
    // days.
    void post(Db& db, int64_t uid, BillKind kind, int64_t fen, int64_t t);
    // Credits each finished day's income since the last settlement, at most
    // maxDays of them; true when every finished day is settled.
    bool settle(Db& db, int64_t uid, int64_t now, int64_t maxDays = INT64_MAX);
    int64_t balance(Db& db, int64_t uid);
    int64_t trialFen(Db& db, int64_t uid, int64_t day);
    // Binds a verified card to the user, or confirms the card on file when
    // card is empty; the invitation's reward goes to the friend who invited
    // them.
    void bindCard(Db& db, int64_t uid, const std::string& name, const std::string& idNo, const std::string& card,
                  const std::string& bankPhone, int64_t now);
    void addMessage(Db& db, int64_t uid, const std::string& title, const std::string& contents, int64_t now,
                    const std::string& action = "text", const std::string& uri = "");

    // ---- SMS codes (Sms.cpp) ----
    // Send (rate-limited) and check (single use). A code serves the purpose
    // it was sent for: the account forms take four digits, the card binding
    // six.
    enum class SmsPurpose { Account, Card };
    Reply sendSms(Db& db, const std::string& phone, int64_t now, SmsPurpose purpose = SmsPurpose::Account);
    Reply checkSms(Db& db, const std::string& phone, const std::string& codeText, int64_t now,
                   SmsPurpose purpose = SmsPurpose::Account);
    std::optional<std::string> lastSms(const std::string& phone) const;

    // ---- pay passwords (PayPassword.cpp) ----
    // A fresh single-use key for the session; an earlier unused key of the
    // same session is retired, other sessions' keys are left alone.
    std::string newPayKey(Db& db, int64_t uid, int64_t sessionId, int64_t now);
    // Pay passwords in ciphers under the session's newest key, which this
    // uses up: their plain texts, or nothing when any cannot be read.
    std::optional<std::vector<std::string>> readPayCiphers(Call& c, const std::vector<std::string>& ciphers);
    // The 8116 reply while the user's pay functions are locked.
    std::optional<Reply> payLocked(Db& db, int64_t uid, int64_t now);
    // Checks a plain pay password against the stored hash, counting a wrong
    // one (the lock after too many); the failure or nothing when it matched.
    std::optional<Reply> checkPayPlain(Call& c, const std::string& plain, const std::string& stored);
    // Reads a cipher and checks it (8101, 8116 or nothing).
    std::optional<Reply> checkPayPassword(Call& c, const std::string& cipher);
    // The same lock for wrong security answers.
    std::optional<Reply> answersLocked(Db& db, int64_t uid, int64_t now);
    Reply wrongAnswers(Db& db, int64_t uid, int64_t now);
    void clearPayLocks(Db& db, int64_t uid);

    // ---- figures (Figures.cpp) ----
    // Today's figures of a user, the day not yet settled.
    int64_t stepsOn(Db& db, int64_t uid, int64_t day);
    int rateOn(Db& db, int64_t uid, int64_t day) { return rules::rateForSteps(stepsOn(db, uid, day)); }
    int64_t incomeOn(Db& db, int64_t uid, int64_t day);
    // 1 for the highest income today.
    int64_t incomeRank(Db& db, int64_t uid, int64_t day);
    // Today's provisional income of every user, in SQL (?1 = the day).
    static std::string incomeExpr();

private:
    friend class HttpFront;
    struct Turn;
    Reply execute(const Route& route, const httplib::Request& req, const std::string& path, json params,
                  std::map<std::string, std::string> files, std::string& nextTicket);
    Turn turn(const Route& route, Call& call, bool first, bool sweepDue, std::optional<int64_t> session);
    // A call that writes nothing, on a reading connection: its reply, or
    // nothing when it has something to write after all.
    std::optional<Reply> readTurn(const Route& route, const httplib::Request& req, const std::string& path,
                                  const json& params, int64_t now, std::optional<int64_t> session,
                                  bool& sessionLive);
    void openReaders();
    void closeReaders();
    void sweep(int64_t now);
    void sweepTickets(int64_t now, int count);
    void rememberSms(const std::string& phone, const std::string& c);
    void record(Db& db, int64_t uid, BillKind kind, int64_t fen, int64_t t);

    Options opts_;
    std::unique_ptr<Db> db_;
    std::unique_ptr<DbThread> dbThread_;
    // Reading connections for the calls that write nothing (a database file
    // only), each used by one caller at a time; the free ones are here.
    std::mutex readersMu_;
    std::condition_variable readersCv_;
    std::vector<std::unique_ptr<Db>> readers_;
    size_t readerCount_ = 0;
    // Turns taken on a reading connection, and those of them that went the
    // writer's way after all (readCounts()).
    std::atomic<uint64_t> readerTurns_{0}, readsToWriter_{0};
    std::unique_ptr<HttpFront> http_;
    std::unique_ptr<RequestLog> requestLog_;  // Options::requestLog
    Routes routes_;
    std::atomic<int64_t> clockOffset_{0};
    HashGate hashGate_;
    std::once_flag dummyOnce_;
    std::string dummyHash_;
    std::string baseURL_;
    int port_ = 0;
    // Keeps the write-ahead log short (commits only append to it): once a
    // second it copies the log into the database file on a connection of its
    // own, which no call waits for, and then, when the log held anything,
    // takes a turn of the writer to copy what was committed meanwhile, so
    // that the next commit starts the log again from its beginning. Calls
    // that need the writer wait for that turn, and with it for the disk.
    std::thread checkpointer_;
    std::mutex stopMu_;
    std::condition_variable stopCv_;
    bool stopping_ = false;
    std::atomic<uint64_t> calls_{0};

    mutable std::mutex smsMu_;
    std::unordered_map<std::string, std::string> lastSms_;

    struct TicketInfo {
        int64_t session;
        int64_t expires;
        std::optional<int64_t> superseded;
    };
    std::mutex ticketMu_;
    std::map<std::string, TicketInfo> tickets_;  // by SHA-256 of the ticket
    std::string sweepFrom_;                      // where the next sweep of old tickets starts

    // Everyone's income today, at most a second old, for the rank. A caller
    // that finds it stale lists it anew on its own connection and puts its
    // list in place, while the others go on with theirs.
    struct RankList {
        int64_t day = -1;
        std::chrono::steady_clock::time_point built;
        std::vector<int64_t> sorted;  // ascending
        std::unordered_map<int64_t, int64_t> byUser;
    };
    std::mutex rankMu_;
    std::shared_ptr<const RankList> rankList_;  // under rankMu_
};

// Moves the schema of a database made by an older stand-in forward.
void migrate(Db& db);
// Whether the request carries the right VNRVC signature for the call.
bool signatureOk(const httplib::Request& req, const std::string& path, const std::string& prefix);

}  // namespace standin
