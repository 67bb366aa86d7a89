// The user record's save (archive, atomic write with fsync) plus load (read,
// parse, copy, device id from the keychain). Goal: under 200 microseconds.
// A launch on a spoiled phone whose three store files are 2 GB each: each is
// set aside unread (and a fresh device id written). Goal: under 10
// milliseconds, whatever the files' size.
// The data folder is made under $TMPDIR (default /tmp); the write's fsync
// makes the figure depend on the file system there.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "RecordSample.h"
#include "TestEnv.h"
#include "core/store/VNUserModel.h"
#include "core/store/VNPublicStorage.h"
#include "platform/Files.h"
#include "platform/Keychain.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"

using namespace strido;

namespace {

struct DataFolder {
    std::string path = testenv::makeTempDir("strido-store-bench");
    DataFolder() { platform::Sandbox::setRoot(path); }
    ~DataFolder() { testenv::removeTree(path); }
};

void fillRecord() {
    VNUserModel::shareInstance().update([](VNUserModel::Fields& f) { f = storetest::fullRecord(); });
}

void BM_RecordSavePlusLoad(benchmark::State& state) {
    DataFolder folder;
    fillRecord();
    VNUserModel::loadLoginUserInfo();  // makes the device id once
    fillRecord();
    for (auto _ : state) {
        VNUserModel::saveLoginUserInfo();
        VNUserModel::loadLoginUserInfo();
    }
    benchmark::DoNotOptimize(VNUserModel::shareInstance().isLogined());
}
BENCHMARK(BM_RecordSavePlusLoad)->Unit(benchmark::kMicrosecond);

void BM_RecordSave(benchmark::State& state) {
    DataFolder folder;
    fillRecord();
    for (auto _ : state) VNUserModel::saveLoginUserInfo();
}
BENCHMARK(BM_RecordSave)->Unit(benchmark::kMicrosecond);

void BM_RecordLoad(benchmark::State& state) {
    DataFolder folder;
    fillRecord();
    VNUserModel::saveLoginUserInfo();
    for (auto _ : state) VNUserModel::loadLoginUserInfo();
}
BENCHMARK(BM_RecordLoad)->Unit(benchmark::kMicrosecond);

void BM_LaunchWithTwoGigabyteStoreFiles(benchmark::State& state) {
    DataFolder folder;
    const std::string files[] = {VNPublicStorage::newInstance().stateFile(),
                                 platform::UserDefaults::standard().path(),
                                 platform::Sandbox::keychainDir() + "/items.json"};
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& dir : {platform::Sandbox::documentsDir(), platform::Sandbox::preferencesDir(),
                                platform::Sandbox::keychainDir()})
            for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
        for (const auto& f : files) {
            platform::files::atomicWrite(f, "{");
            if (::truncate(f.c_str(), 2LL << 30) != 0) state.SkipWithError("no sparse file");
        }
        platform::Sandbox::setRoot(folder.path);
        state.ResumeTiming();
        platform::UserDefaults::standard().boolForKey("EXITS");
        VNUserModel::loadLoginUserInfo();
    }
    benchmark::DoNotOptimize(VNUserModel::shareInstance().isLogined());
}
BENCHMARK(BM_LaunchWithTwoGigabyteStoreFiles)->Unit(benchmark::kMicrosecond);

void BM_RecordEncodeDecode(benchmark::State& state) {
    fillRecord();
    for (auto _ : state) {
        auto doc = VNUserModel::shareInstance().encodeWithCoder().dump();
        auto back = VNUserModel::initWithCoder(nlohmann::json::parse(doc));
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_RecordEncodeDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
