#pragma once
// The stand-in for the maker's application service ("/stridoApp/strido/...")
// and account service ("/hadrixApp/user/api/..."): one HTTP server on a
// loopback port with its state in SQLite. Used by the simulator and the
// end-to-end tests; never part of the app.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace standin {

struct Options {
    std::string listenAddress = "127.0.0.1";  // loopback unless told otherwise
    int port = 0;                             // 0: an ephemeral port
    std::string dbPath = ":memory:";          // or a database file
    // Development conveniences (SMS codes written to the log and readable
    // through lastSmsCode). Off unless asked for.
    bool dev = false;
    bool seed = false;                        // demo users and data at start
    int pbkdf2Iterations = 100000;            // tests choose a small number
    int threads = 16;                         // connections served at once
    int utcOffsetSeconds = 8 * 3600;          // the service's calendar day
    bool checkSignature = true;               // the VNRVC request signature
    int ticketGraceSeconds = 30;              // a replaced ticket stays usable
    int ticketLifetimeSeconds = 2 * 3600;
    int sessionTokenDays = 30;
    int keepAliveSeconds = 1;                 // an idle connection is closed after this
    size_t maxJsonBody = 64 * 1024;
    size_t maxUploadBody = 2 * 1024 * 1024;
    size_t maxReportBody = 512 * 1024;       // a step report of many missed days
    std::function<void(const std::string&)> log;  // default: standard error
};

class Service;

class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the database (schema created or migrated), binds and starts
    // serving on a thread of its own. Answers the base URL
    // "http://127.0.0.1:PORT". Throws std::runtime_error on failure.
    std::string start(const Options& options);
    void stop();

    std::string baseURL() const;
    int port() const;

    // Development only: the last SMS code "sent" to a number.
    std::optional<std::string> lastSmsCode(const std::string& phone) const;

    // Moves the service's clock on (expiry of codes, keys, tickets, days).
    void advanceClock(int64_t seconds);

    // Seed helpers for tests, the simulator and the load tool, and the
    // figures below: only while running (std::logic_error otherwise).
    struct SeedUser {
        std::string phone;
        std::string password;                 // login password
        std::string payPassword;              // empty: none set
        int64_t balanceFen = 0;
        bool withCard = false;                // a verified, bound card
        std::string nickname;
    };
    void seedUser(const SeedUser& user);
    // Gives the user with the number a card that the service already knows
    // (from the maker's other product) but the user has not confirmed: card
    // state 0, the holder's name and ID number on file.
    void seedCardOnFile(const std::string& phone);
    // The demo data of --seed.
    void seedDemo();
    // Adds a message for the user with the number.
    void seedMessage(const std::string& phone, const std::string& title, const std::string& contents);

    // Read-only figures for tests and the load tool.
    int64_t balanceFen(const std::string& phone) const;
    int64_t stepsOn(const std::string& phone, const std::string& day) const;
    int64_t reportsOn(const std::string& phone, const std::string& day) const;
    std::string today() const;

private:
    std::unique_ptr<Service> service_;
};

}  // namespace standin
