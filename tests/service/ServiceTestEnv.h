#pragma once
// A loopback service for the clients: both base URLs point at a scripted
// server, the record starts empty, and completions are awaited on the main loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScriptedServer.h"
#include "TestEnv.h"
#include "core/service/VNResponse.h"

namespace servicetest {

using namespace strido;

// Collects the responses handed to one callback.
struct Capture {
    std::shared_ptr<std::vector<VNResponse>> got = std::make_shared<std::vector<VNResponse>>();
    std::shared_ptr<int> offMain = std::make_shared<int>(0);
    std::function<void(const VNResponse&)> block();
    const VNResponse& response() const { return got->back(); }
};

class ServiceTest : public testenv::PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pumps the main loop until the capture holds a response.
    bool await(const Capture& capture, double seconds = 5);
    bool awaitRequests(std::size_t count, double seconds = 5);
    // Pumps for a little real time (to show that nothing arrives).
    void pumpFor(double seconds);
    void logIn(const std::string& accessToken);

    std::unique_ptr<testsupport::ScriptedServer> server;
};

// MD5 of a text as 32 lower-case hex digits, computed with libcrypto.
std::string md5Hex(const std::string& text);

}  // namespace servicetest
