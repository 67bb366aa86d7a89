#pragma once
// The stand-in for the maker's application service ("/stridoApp/strido/...")
// and account service ("/hadrixApp/user/api/..."): one HTTP server on a
// loopback port with its state in SQLite. Used by the simulator and the
// end-to-end tests; never part of the app, and built from none of its code.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Settings.h"

namespace standin {

// The turns the calls that only read took on reading connections, and how
// many of them went the writer's way after all (something to write, or a
// failure in reading).
struct ReadCounts {
    uint64_t readerTurns = 0;
    uint64_t toWriter = 0;
};

struct Options {
    std::string listenAddress = "127.0.0.1";  // loopback unless told otherwise
    int port = 0;                             // 0: an ephemeral port
    std::string dbPath = ":memory:";          // or a database file
    // Development conveniences (SMS codes written to the log and readable
    // through lastSmsCode). Off unless asked for.
    bool dev = false;
    bool seed = false;                        // demo users and data at start
    int pbkdf2Iterations = 100000;            // tests choose a small number
    int utcOffsetSeconds = 8 * 3600;          // the service's calendar day
    bool checkSignature = true;               // the VNRVC request signature
    int ticketGraceSeconds = 30;              // a replaced ticket stays usable
    int ticketLifetimeSeconds = 2 * 3600;
    int sessionTokenDays = 30;

    // What the stand-in and the app agree on (see Settings.h).
    std::string signaturePrefix = builtInSettings().signaturePrefix;
    std::string desInitVector = builtInSettings().desInitVector;
    std::string stepCheckFiller = builtInSettings().stepCheckFiller;

    // Connections. Each open connection is served by a thread of its own;
    // threads are started as connections arrive, up to maxConnections, and
    // those beyond `threads` end after a while without work. A connection
    // over the bound waits its turn in arrival order, and an idle keep-alive
    // connection is closed after keepAliveSeconds, so none waits for long. A
    // new connection's first request is given the read time-out (10 s).
    int threads = 16;                         // kept ready
    int maxConnections = 512;                 // served at once
    int keepAliveSeconds = 1;                 // a connection idle after a request is closed after this
    // Password hashing runs on the connection's own thread, never on the
    // database thread; at most this many at once (0: half the processors),
    // so that a flood of logins leaves processors for everyone else.
    int hashThreads = 0;

    // Request limits (see README: over-limit requests).
    size_t maxJsonBody = 64 * 1024;
    size_t maxUploadBody = 2 * 1024 * 1024;
    size_t maxReportBody = 512 * 1024;       // a step report of many missed days

    // Long work is done in pieces, each its own transaction, with other
    // callers' work in between: the days of a step report written at a time,
    // and the days settled at a time after a long absence.
    int reportDaysPerPiece = 400;
    int settleDaysPerPiece = 60;
    // A database file's write-ahead log is copied into it this often, off
    // the request path (see Db::kLogPagesBeforeCopy for the bound on it).
    int checkpointSeconds = 1;

    // Pay password: after this many wrong ones in a row the pay functions
    // lock for payLockSeconds. Wrong security answers lock the reset the
    // same way.
    int payAttempts = 5;
    int payLockSeconds = 3 * 3600;
    // A pay-password reset is accepted this long after the security answers.
    int payResetWindowSeconds = 300;
    // Login password: after loginFreeAttempts wrong ones in a row for a
    // number, each further try waits loginDelaySeconds, doubled with every
    // further failure up to loginMaxDelaySeconds. A device the number has
    // logged in on before keeps a count of its own, so a stranger's failures
    // never hold up the owner's phone.
    int loginFreeAttempts = 5;
    int loginDelaySeconds = 30;
    int loginMaxDelaySeconds = 15 * 60;

    std::function<void(const std::string&)> log;  // default: standard error
    // When set, every API call is written to this file as it arrives (see
    // RequestLog.h): for comparing two runs of the same script.
    std::string requestLog;
};

class Service;

class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the database (schema created or migrated), takes the port, adds
    // the demo data when asked, and only then listens and serves on a thread
    // of its own. Returns once the service is ready: listening, its data in
    // (a connection made right away is served as the data says), with the
    // base URL "http://127.0.0.1:PORT"; until then a connection to the port
    // is refused. May be called on any thread; the Server is used from one
    // thread at a time. Throws std::runtime_error on failure.
    std::string start(const Options& options);
    // The same start in two steps, for a caller that hands the address out
    // before the data is in. open() takes the port and listens at once, but
    // serves nothing: a connection made now waits (neither refused nor
    // answered) until ready() has opened the database, added the demo data
    // when asked, run `fill` (the caller's own data) and begun serving.
    // ready() may run on another thread, which then uses the Server alone
    // until it returns. If ready() fails the port is closed (waiting
    // connections are dropped) and it throws std::runtime_error.
    std::string open(const Options& options);
    void ready(const std::function<void()>& fill = {});
    void stop();

    std::string baseURL() const;
    int port() const;

    // Development only: the last SMS code "sent" to a number.
    std::optional<std::string> lastSmsCode(const std::string& phone) const;

    // Moves the service's clock on (expiry of codes, keys, tickets, locks,
    // days).
    void advanceClock(int64_t seconds);

    // Seed helpers for tests, the simulator and the load tool, and the
    // figures below: only while running (std::logic_error otherwise). Money
    // moves through the same ledger operations as a live call's, so every
    // bill's running balance follows from the rows before it.
    struct SeedUser {
        std::string phone;
        std::string password;                 // login password
        std::string payPassword;              // empty: none set
        int64_t balanceFen = 0;               // recharged when the account opened
        bool withCard = false;                // a verified, bound card
        std::string nickname;
        // The account opened this many days ago (0: now).
        int historyDays = 0;
        // Steps of the past days, oldest first (the day the account opened
        // is the first); days beyond the list have none. Today's steps come
        // after the past days' when the list is one longer.
        std::vector<int64_t> dailySteps{};
        // true: the past days' income is credited, as if the user had used
        // the app yesterday; false: the user has been away since the account
        // opened, and the next call settles every day.
        bool settled = true;
    };
    void seedUser(const SeedUser& user);
    // Gives the user with the number a card that the service already knows
    // (from the maker's other product) but the user has not confirmed: card
    // state 0, the holder's name and ID number on file.
    void seedCardOnFile(const std::string& phone);
    // An invitation from the user with the number to a friend's number; when
    // the friend is seeded (or registers) afterwards the invitation counts,
    // a card binds the inviter's reward, and the friend's income pays the
    // inviter's share.
    void seedInvitation(const std::string& inviterPhone, const std::string& friendMobile, const std::string& friendName);
    // The demo data of --seed.
    void seedDemo();
    // Adds a message for the user with the number.
    void seedMessage(const std::string& phone, const std::string& title, const std::string& contents);

    // Read-only figures for tests and the load tool.
    int64_t balanceFen(const std::string& phone) const;
    int64_t stepsOn(const std::string& phone, const std::string& day) const;
    int64_t reportsOn(const std::string& phone, const std::string& day) const;
    std::string today() const;
    ReadCounts readCounts() const;

private:
    // seedUser with its slow hashes made beforehand (empty pay hash: none set).
    void seedHashedUser(const SeedUser& user, const std::string& passwordHash, const std::string& payHash);
    std::unique_ptr<Service> service_;
};

}  // namespace standin
