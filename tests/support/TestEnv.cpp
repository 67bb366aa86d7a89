/*
 * Gives each test a fresh simulated phone: a new temporary data folder as the sandbox root,
 * reloaded defaults, the main run loop bound to the test thread on a virtual clock, cleared
 * observers, default device and reachability, and a worker queue running inline or on threads.
 * advance and runUntilIdle drive time; inline they just run the loop, while on threads they wait
 * for in-flight work to settle between steps.
 */
#include "TestEnv.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/Device.h"
#include "platform/InFlight.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerQueue.h"

namespace testenv {

// The zeroed address has port 0, so the kernel picks a free port, read back with getsockname; the
// caller owns the returned descriptor, and on any failure the socket is closed and -1 returned.
int listenOnLoopback(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

std::string makeTempDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place and creates the folder; on failure the result is "".
    char* made = ::mkdtemp(tmpl.data());
    return made ? std::string(made) : std::string();
}

void removeTree(const std::string& path) {
    std::error_code ec;
    // An empty path, as from a failed makeTempDir, removes nothing; errors are ignored.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

Workers workersFor(Workers asked) {
    const char* env = std::getenv("STRIDO_TEST_WORKER_THREADS");
    // STRIDO_TEST_WORKER_THREADS=1 forces real threads whatever the test asked for.
    return env && std::string(env) == "1" ? Workers::Threads : asked;
}

void startFreshPhone(const std::string& dir, Workers workers) {
    // The sandbox root is set before the defaults reload so they are read from the new folder.
    platform::Sandbox::setRoot(dir);
    platform::UserDefaults::standard().reload();
    auto& loop = platform::RunLoop::main();
    loop.bindToCurrentThread();
    loop.reset();
    loop.useVirtualClock();
    platform::NotificationCenter::defaultCenter().removeAll();
    platform::Device::resetToDefaults();
    platform::WorkerQueue::global().setInline(workersFor(workers) == Workers::Inline);
    platform::Reachability::reset();
}

void PlatformTest::SetUp() {
    dataDir = makeTempDir();
    startFreshPhone(dataDir, workers);
}

void PlatformTest::TearDown() {
    // A job still on a worker thread finishes before the phone it works on goes.
    platform::WorkerQueue::global().waitIdle();
    // Waiting first lets worker jobs finish while their data folder still exists; removing the
    // folder comes last.
    platform::WorkerQueue::global().setInline(false);
    platform::RunLoop::main().reset();
    platform::NotificationCenter::defaultCenter().removeAll();
    removeTree(dataDir);
}

namespace {
// The main loop idle and no work in flight (the clock standing), else a failure.
void settleWork() {
    // A failure reports how much work remains but does not stop the test.
    if (!platform::InFlight::settle(60)) ADD_FAILURE() << platform::InFlight::count() << " piece(s) of work still in flight";
}
}  // namespace

void PlatformTest::advance(double seconds) {
    auto& loop = platform::RunLoop::main();
    if (workersFor(workers) == Workers::Inline) {
        loop.advance(seconds);
        return;
    }
    settleWork();
    double done = 0;
    // Time moves from task to task, settling work after each step: for 1.0 s with a task due in
    // 0.3 s, the loop advances 0.3, settles, then takes the remaining 0.7 or the next due delay if
    // smaller. An overdue task gives a step of 0; the 1e-9 margin absorbs rounding in done.
    while (seconds - done > 1e-9) {
        // On to the next task due (or the end), then what it started ends.
        const double step = std::min(std::max(loop.nextTaskDelay(), 0.0), seconds - done);
        loop.advance(step);
        done += step;
        settleWork();
    }
}

void PlatformTest::runUntilIdle() {
    if (workersFor(workers) == Workers::Inline)
        platform::RunLoop::main().runUntilIdle();
    else
        settleWork();
}

}  // namespace testenv
