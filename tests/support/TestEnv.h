#pragma once
// The common test environment: a fresh data folder, the virtual clock, an
// empty notification centre, default device facts and the worker queues
// inline (a unit test's work runs on the main loop when it is pumped) or on
// real threads, as the app runs them (the roads through the whole app).

#include <string>

#include <gtest/gtest.h>

namespace testenv {

// Where the worker queue's jobs run.
enum class Workers {
    Inline,   // on the main loop, when it is pumped
    Threads,  // on the queue's own threads, as in the app
};

// The workers a test asked for, or Threads when STRIDO_TEST_WORKER_THREADS=1
// is set (the thread-sanitizer run plays the unit tests on real threads too).
Workers workersFor(Workers asked);

// A socket listening on a free loopback port, and the port; -1 when none
// could be had.
int listenOnLoopback(int* port);

// Makes a fresh temporary folder (removed by the fixture's TearDown).
std::string makeTempDir(const std::string& prefix = "strido-test");
void removeTree(const std::string& path);

// Points the platform at a fresh phone kept in dir: its data folder, the
// virtual clock on this thread, an empty notification centre, default device
// facts, the worker queues (see Workers) and a reachable network.
void startFreshPhone(const std::string& dir, Workers workers = Workers::Inline);

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the virtual clock on, running everything due. With worker
    // threads the clock stands while work is in flight: the work before the
    // move ends first, and again the work each task on the way starts, so an
    // answer lands at the moment it would with the work taking no time.
    void advance(double seconds);
    // Runs everything due now; with worker threads, until nothing is in flight either.
    void runUntilIdle();

    // A fixture whose test plays with real threads sets this in its constructor.
    Workers workers = Workers::Inline;
    std::string dataDir;
};

}  // namespace testenv
