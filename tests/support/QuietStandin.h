#pragma once
// The in-process stand-in as tests start it: development mode (the SMS codes
// readable through lastSmsCode), cheap password hashes, a few threads kept
// ready and nothing logged.
#include <string>

#include "Server.h"

namespace testsupport {

inline standin::Options quietStandinOptions() {
    standin::Options o;
    o.dev = true;
    o.pbkdf2Iterations = 1000;
    o.threads = 4;
    o.log = [](const std::string&) {};
    return o;
}

}  // namespace testsupport
