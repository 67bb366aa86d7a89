#pragma once
// Inside the stand-in: the route table, one call's context and the shared
// helpers that the handlers of each service use.

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Db.h"
#include "Rules.h"
#include "Server.h"

namespace standin {

using json = nlohmann::json;

// Reply codes of the stand-in (0 is success).
namespace code {
constexpr int kOk = 0;
constexpr int kInternal = 1000;
constexpr int kBadRequest = 1001;
constexpr int kTooLarge = 1002;
constexpr int kBadSignature = 1003;
constexpr int kNotFound = 1004;
constexpr int kBadPhone = 2001;
constexpr int kPhoneTaken = 2002;
constexpr int kPhoneUnknown = 2003;
constexpr int kBadSmsCode = 2004;
constexpr int kSmsTooOften = 2005;
constexpr int kBadLogin = 2006;
constexpr int kBadPasswordRule = 2007;
constexpr int kPasswordsDiffer = 2008;
constexpr int kNoAgreement = 2009;
constexpr int kStepCheck = 3001;
constexpr int kStepDate = 3002;
constexpr int kNoHistory = 9301;
constexpr int kNickname = 5001;
constexpr int kImage = 5002;
constexpr int kFeedback = 5003;
constexpr int kInvite = 6001;
constexpr int kPayNotSet = 8101;
constexpr int kPayAlreadySet = 8102;
constexpr int kPayTooSimple = 8103;
constexpr int kWrongPayPassword = 8116;
constexpr int kAnswersFirst = 8117;
constexpr int kWrongAnswers = 8118;
constexpr int kQuestions = 8119;
constexpr int kNoCard = 8120;
constexpr int kCardBound = 8121;
constexpr int kBalanceTooHigh = 8122;
constexpr int kPayCheckFirst = 8123;
constexpr int kIdentity = 8124;
constexpr int kCardReleased = 8125;
constexpr int kAmount = 8130;
constexpr int kRechargeLimit = 8131;
constexpr int kInsufficient = 8132;
constexpr int kWithdrawCount = 8133;
constexpr int kWithdrawLimit = 8134;
constexpr int kRechargeToken = 8135;
constexpr int kPayNone = 9103;
constexpr int kPayLetters = 9104;
constexpr int kPayDigits = 9105;
constexpr int kLoginInvalid = 9902;
}  // namespace code

struct Reply {
    int code = 0;
    std::string desc = "成功";
    json content = nullptr;
    // A failure normally undoes the call's writes; some failures must keep
    // them (an SMS code attempt counted, a pay-password key used up).
    bool keepWrites = false;
};

inline Reply ok(json content = nullptr, std::string desc = "成功") { return Reply{0, std::move(desc), std::move(content)}; }
inline Reply fail(int c, std::string desc, bool keep = false) { return Reply{c, std::move(desc), nullptr, keep}; }

// Thrown for input that does not have the expected shape; becomes 1001.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Service;

struct Call {
    Service& svc;
    Db& db;
    const httplib::Request& req;
    json params;                 // query parameters and the JSON body's members
    int64_t now = 0;
    int64_t userId = 0;          // 0: no user
    std::string path;            // "user/api/login", "strido/sport/rank"
    int64_t sessionId = 0;
    std::string issuedTicket;    // set by login and registration: the first ticket

    // A required text parameter (BadInput when missing or not a text).
    std::string text(const char* key) const;
    std::optional<std::string> optText(const char* key) const;
    // An integer given as a number or as a decimal text.
    int64_t integer(const char* key) const;
    std::optional<int64_t> optInteger(const char* key) const;
};

using Handler = Reply (*)(Call&);
struct Route {
    Handler fn;
    bool needsUser;
};
using Routes = std::map<std::string, Route>;

void addAccountRoutes(Routes& r);
void addMoneyRoutes(Routes& r);
void addTradingRoutes(Routes& r);
void addSportRoutes(Routes& r);
void addCommonRoutes(Routes& r);

// Number of characters of a UTF-8 text.
size_t characters(const std::string& s);
bool validPhone(const std::string& p);

// Pages and pictures served under "/stridoApp/strido/web" and ".../img".
struct Assets {
    static std::optional<std::string> page(const std::string& name, const httplib::Request& req, Service& svc);
    static const std::string& picture(const std::string& name);  // PNG bytes; empty when unknown
};

class Service {
public:
    explicit Service(const Options& o);
    ~Service();

    std::string start();
    void stop();

    const Options& opts() const { return opts_; }
    std::string baseURL() const { return baseURL_; }
    int port() const { return port_; }
    int64_t now() const;
    int64_t today() const { return rules::dayOf(now(), opts_.utcOffsetSeconds); }
    std::string dateTime(int64_t t) const { return rules::dateTimeText(t, opts_.utcOffsetSeconds); }
    void advanceClock(int64_t s) { clockOffset_ += s; }
    void log(const std::string& line) const;

    // Runs f inside one transaction under the service lock.
    template <typename F>
    auto locked(F&& f) {
        std::lock_guard<std::mutex> g(mu_);
        Transaction tx(*db_);
        if constexpr (std::is_void_v<decltype(f(*db_))>) {
            f(*db_);
            tx.commit();
        } else {
            auto r = f(*db_);
            tx.commit();
            return r;
        }
    }

    // Shared helpers; the caller holds the lock inside a transaction.
    std::optional<int64_t> userByPhone(Db& db, const std::string& phone);
    std::string phoneOf(Db& db, int64_t uid);
    int64_t createUser(Db& db, const std::string& phone, const std::string& password, int64_t now);
    // A fresh session: user token, its expiry text and the first ticket.
    json openSession(Db& db, int64_t uid, const std::string& clientId, int64_t now, std::string& ticket);
    // Tickets are kept hashed in memory only: they live a couple of hours and
    // change with every call. After a restart the app's automatic login with
    // its user token (kept in the file) brings a fresh one.
    std::string newTicket(Db& db, int64_t sessionId, int64_t now);
    // The session of a live ticket (marked replaced, still usable for the
    // grace), or nothing.
    std::optional<int64_t> useTicket(const std::string& ticket, int64_t now);
    std::optional<int64_t> sessionOfTicket(const std::string& ticket);
    // Drops a few dead tickets, going round the map a little on every call.
    void sweepTickets(int64_t now, int count);
    // Credits each finished day's income since the last settlement.
    void settle(Db& db, int64_t uid, int64_t now);
    int64_t balance(Db& db, int64_t uid);
    int64_t trialFen(Db& db, int64_t uid, int64_t day);
    // Adds a bill row and moves the balance.
    void addBill(Db& db, int64_t uid, int action, int64_t fen, int64_t now);
    void addMessage(Db& db, int64_t uid, const std::string& title, const std::string& contents, int64_t now,
                    const std::string& action = "text", const std::string& uri = "");
    // SMS codes: send (rate-limited) and check (single use). A code serves
    // the purpose it was sent for: the account forms take four digits, the
    // card binding six.
    enum class SmsPurpose { Account, Card };
    Reply sendSms(Db& db, const std::string& phone, int64_t now, SmsPurpose purpose = SmsPurpose::Account);
    Reply checkSms(Db& db, const std::string& phone, const std::string& codeText, int64_t now,
                   SmsPurpose purpose = SmsPurpose::Account);
    // Pay passwords in ciphers under the user's newest key, which this uses
    // up: their plain texts, or nothing when any cannot be read.
    std::optional<std::vector<std::string>> readPayCiphers(Db& db, int64_t uid, const std::vector<std::string>& ciphers,
                                                          int64_t now);
    // Checks a pay-password cipher against the stored hash; the failure
    // reply (8101 or 8116) or nothing when it matched.
    std::optional<Reply> checkPayPassword(Db& db, int64_t uid, const std::string& cipher, int64_t now);
    std::string hash(const std::string& secret) const;

    // Today's figures of a user, the day not yet settled.
    int64_t stepsOn(Db& db, int64_t uid, int64_t day);
    int rateOn(Db& db, int64_t uid, int64_t day) { return rules::rateForSteps(stepsOn(db, uid, day)); }
    int64_t incomeOn(Db& db, int64_t uid, int64_t day);
    // 1 for the highest income today.
    int64_t incomeRank(Db& db, int64_t uid, int64_t day);

    std::optional<std::string> lastSms(const std::string& phone) const;
    void rememberSms(const std::string& phone, const std::string& c);

    // Direct access for the library's read-only figures and seeds.
    std::mutex& mutex() { return mu_; }
    Db& db() { return *db_; }

private:
    void migrate();
    void handle(const httplib::Request& req, httplib::Response& res, const std::string& path);
    Reply dispatch(const httplib::Request& req, const std::string& path, std::string& nextTicket);
    Reply runCall(const Route& route, const httplib::Request& req, const std::string& path, json params,
                  std::string& nextTicket);
    void databaseLoop();
    bool signatureOk(const httplib::Request& req, const std::string& path) const;

    Options opts_;
    std::unique_ptr<Db> db_;
    std::mutex mu_;
    Routes routes_;
    std::atomic<int64_t> clockOffset_{0};
    httplib::Server http_;
    std::thread thread_;
    // Copies the write-ahead log into the database file once a second, on a
    // connection of its own, so that no call waits for the disk.
    std::thread checkpointer_;
    std::thread databaseThread_;
    std::mutex queueMu_;
    std::condition_variable queueCv_;
    std::deque<std::packaged_task<Reply()>> queue_;
    bool queueStop_ = false;
    std::mutex stopMu_;
    std::condition_variable stopCv_;
    bool stopping_ = false;
    std::string baseURL_;
    int port_ = 0;
    mutable std::mutex smsMu_;
    std::unordered_map<std::string, std::string> lastSms_;
    std::atomic<uint64_t> calls_{0};
    struct TicketInfo {
        int64_t session;
        int64_t expires;
        std::optional<int64_t> superseded;
    };
    std::mutex ticketMu_;
    std::map<std::string, TicketInfo> tickets_;  // by SHA-256 of the ticket
    std::string sweepFrom_;                      // where the next sweep of old tickets starts
    // Everyone's income today, at most a second old, for the rank.
    struct RankCache {
        int64_t day = -1;
        std::chrono::steady_clock::time_point built;
        std::vector<int64_t> sorted;                    // ascending
        std::unordered_map<int64_t, int64_t> byUser;
    } rankCache_;
};

// Writes a JSON reply envelope.
std::string envelope(const Reply& r, const std::optional<std::string>& ticket);

}  // namespace standin
