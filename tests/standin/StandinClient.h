#pragma once
// A plain HTTP client for the stand-in that signs requests and rolls the
// ticket forward the way the app does, and the fixture that starts a fresh
// stand-in for each test.

#include <map>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Server.h"
#include "TestEnv.h"

namespace standintest {

using json = nlohmann::json;

struct Answer {
    int status = 0;
    json body;  // the envelope
    int code() const { return body.value("code", -1); }
    const json& content() const { return body["content"]; }
};

class Client {
public:
    explicit Client(int port) : http_("127.0.0.1", port) {}

    // GET with query parameters, or POST with a JSON body ("user/api/login",
    // "strido/sport/rank"); the ticket is sent and replaced by each reply's.
    Answer get(const std::string& path, const std::map<std::string, std::string>& query = {});
    Answer post(const std::string& path, const json& body = json::object());
    // POST of a raw body, signed like any other.
    Answer postRaw(const std::string& path, const std::string& body);
    Answer upload(const std::string& path, const std::string& jpeg);

    std::string ticket;
    std::string uuid = "DEVICE-0001";
    bool sign = true;

private:
    httplib::Headers headers(const std::string& target);
    Answer read(const httplib::Result& r);
    httplib::Client http_;
};

class StandinTest : public testenv::PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual standin::Options options();

    // Registers and logs in a user through the account service.
    void registerUser(Client& c, const std::string& phone, const std::string& password = "abc12345");
    // Logs in again (after the clock moved past the ticket's lifetime).
    void login(Client& c, const std::string& phone, const std::string& password = "abc12345");
    // A pay-password cipher under a fresh key.
    std::string payCipher(Client& c, const std::string& password);
    // A signed step record for the user.
    static json stepRecord(const std::string& phone, long steps, const std::string& date);
    // Sets a pay password, binds a card and recharges, ready for money calls.
    void fundedUser(Client& c, const std::string& phone, const std::string& amount);

    standin::Server server;
    std::unique_ptr<Client> client;
};

}  // namespace standintest
