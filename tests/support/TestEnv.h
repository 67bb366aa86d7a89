#pragma once
// The common test environment: a fresh data folder, the virtual clock, an
// empty notification centre, default device facts and inline worker queues.

#include <string>

#include <gtest/gtest.h>

namespace testenv {

// Makes a fresh temporary folder (removed by the fixture's TearDown).
std::string makeTempDir(const std::string& prefix = "strido-test");
void removeTree(const std::string& path);

// Points the platform at a fresh phone kept in dir: its data folder, the
// virtual clock on this thread, an empty notification centre, default device
// facts, inline worker queues and a reachable network.
void startFreshPhone(const std::string& dir);

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the virtual clock on, running everything due.
    void advance(double seconds);
    void runUntilIdle();

    std::string dataDir;
};

}  // namespace testenv
