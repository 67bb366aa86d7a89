#include "TestEnv.h"

#include <cstdlib>
#include <filesystem>

#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerQueue.h"

namespace testenv {

std::string makeTempDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    char* made = ::mkdtemp(tmpl.data());
    return made ? std::string(made) : std::string();
}

void removeTree(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

void startFreshPhone(const std::string& dir) {
    platform::Sandbox::setRoot(dir);
    platform::UserDefaults::standard().reload();
    auto& loop = platform::RunLoop::main();
    loop.bindToCurrentThread();
    loop.reset();
    loop.useVirtualClock();
    platform::NotificationCenter::defaultCenter().removeAll();
    platform::Device::resetToDefaults();
    platform::WorkerQueue::global().setInline(true);
    platform::Reachability::reset();
}

void PlatformTest::SetUp() {
    dataDir = makeTempDir();
    startFreshPhone(dataDir);
}

void PlatformTest::TearDown() {
    platform::WorkerQueue::global().setInline(false);
    platform::RunLoop::main().reset();
    platform::NotificationCenter::defaultCenter().removeAll();
    removeTree(dataDir);
}

void PlatformTest::advance(double seconds) { platform::RunLoop::main().advance(seconds); }
void PlatformTest::runUntilIdle() { platform::RunLoop::main().runUntilIdle(); }

}  // namespace testenv
