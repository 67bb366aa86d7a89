#pragma once
// One call as a handler sees it: its parameters, its user and the database,
// and the route table the handlers of each service fill.

#include <any>
#include <functional>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <httplib.h>

#include "Db.h"
#include "Reply.h"

namespace standin {

class Service;

// Slow password hashing never runs on the database thread. A handler that
// needs a hash it does not have yet gives up its turn (this is thrown, and
// everything it wrote is undone); the hashes are made on the caller's own
// thread and the handler runs again from the start, finding them ready.
struct NeedsHashing {};

struct HashWork {
    std::map<std::pair<std::string, std::string>, bool> verified;  // (secret, stored hash) -> matches
    std::map<std::string, std::string> made;                         // secret -> new stored hash
    std::vector<std::pair<std::string, std::string>> toVerify;
    std::vector<std::string> toMake;
    bool pending() const { return !toVerify.empty() || !toMake.empty(); }
};

struct Call {
    Service& svc;
    Db& db;
    const httplib::Request& req;
    json params = json::object();                // query parameters and the JSON body's members
    std::map<std::string, std::string> files{};  // parts of a multipart upload, by field name
    int64_t now = 0;                             // one time for the whole call
    int64_t userId = 0;                          // 0: no user
    int64_t sessionId = 0;
    std::string path{};                          // "user/api/login", "strido/sport/rank"
    std::string device{};                        // the phone's device id (header uuId)
    std::string issuedTicket{};                  // set by login and registration: the first ticket
    std::any state{};                            // a handler's progress across pieces
    bool settled = false;                        // the user's finished days are settled
    // Work a handler leaves for the caller's own thread before its next
    // piece (set with a `more` reply): checks that need no database.
    std::function<void()> offThread{};
    HashWork* hashing = nullptr;

    // A required text parameter (BadInput when missing or not a text).
    std::string text(const char* key) const;
    std::optional<std::string> optText(const char* key) const;
    // An integer given as a number or as a decimal text.
    int64_t integer(const char* key) const;
    std::optional<int64_t> optInteger(const char* key) const;

    // Whether the secret matches a stored hash, and a fresh hash of a secret
    // (see NeedsHashing).
    bool verify(const std::string& secret, const std::string& stored);
    std::string hash(const std::string& secret);
    // Several at once, so that they are made in one go.
    std::vector<std::string> hashAll(const std::vector<std::string>& secrets);
    std::vector<bool> verifyAll(const std::vector<std::pair<std::string, std::string>>& secretsAndHashes);
};

using Handler = Reply (*)(Call&);
struct Route {
    Handler fn;
    bool needsUser;
    // The user's finished days are settled (in pieces) before the handler
    // runs: the calls that show or move money.
    bool settlesFirst = false;
    // Writes nothing as a rule (and keeps nothing but in the database): it
    // runs on a reading connection alongside the writer, and on the writer's
    // turn only when it finds it has something to write after all (finished
    // days to settle first, a notice to clear).
    bool readsOnly = false;
};
using Routes = std::map<std::string, Route>;

void addAccountRoutes(Routes& r);
void addMoneyRoutes(Routes& r);
void addTradingRoutes(Routes& r);
void addSportRoutes(Routes& r);
void addCommonRoutes(Routes& r);

}  // namespace standin
