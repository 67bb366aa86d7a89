// Runs the strido-sim program as a user does, for tests of what it prints and how it ends.
#pragma once

#include <string>
#include <vector>

namespace simtest {

struct SimRun {
    int exitCode = -1;  // the exit status; 128 + the signal when a signal ended it
    std::string out;    // standard output
    std::string err;    // standard error
};

// A run still going after this long is killed.
inline constexpr int kTimeoutSeconds = 240;

// Starts strido-sim with the arguments (and NAME=VALUE environment entries that replace the
// inherited ones) and waits, at most timeoutSeconds.
SimRun runSim(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
              int timeoutSeconds = kTimeoutSeconds);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// What a sanitizer writes when it finds a fault; empty when the text holds none.
std::string sanitizerReport(const std::string& err);

}  // namespace simtest
