#pragma once
// The fixture that starts a fresh stand-in for each test, with the steps
// most tests begin with.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Client.h"
#include "Server.h"
#include "TestEnv.h"

namespace standintest {

using json = nlohmann::json;

using standin::Answer;
using standin::Client;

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
    static json stepRecord(const std::string& phone, long steps, const std::string& date) {
        return Client::stepRecord(phone, steps, date);
    }
    // A user away since the account opened ten years ago (nothing settled), logged in on c.
    void tenYearsAway(Client& c, const std::string& phone);
    // Sets a pay password, binds a card and recharges, ready for money calls.
    void fundedUser(Client& c, const std::string& phone, const std::string& amount);

    standin::Server server;
    std::unique_ptr<Client> client;
};

}  // namespace standintest
