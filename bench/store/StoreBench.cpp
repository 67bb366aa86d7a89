// The user record's save (archive, atomic write with fsync) plus load (read,
// parse, copy, device id from the keychain). Goal: under 200 microseconds.
// The data folder is made under $TMPDIR (default /tmp); the write's fsync
// makes the figure depend on the file system there.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/store/VNUserModel.h"
#include "platform/Sandbox.h"

namespace {

struct DataFolder {
    std::string path;
    DataFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/strido-store-bench-XXXXXX";
        path = ::mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp/strido-store-bench");
        platform::Sandbox::setRoot(path);
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void fillRecord() {
    VNUserModel::shareInstance().update([](VNUserModel::Fields& f) {
        f.isLogined = f.isNeedUploadSteps = f.isSetGesturePwd = true;
        f.mobileNo = "13800138000";
        f.token = "5f0c1e7a9b2d4c6e8f0a1b2c3d4e5f60";
        f.expireTime = "2026-12-31 23:59:59";
        f.headUrl = "https://img.example.com/head/13800138000.png";
        f.nickName = "小明";
        f.userName = "王小明";
        f.bankNo = "6222020200112233";
        f.bankName = "工商银行";
        f.idNo = "110101199003077777";
        f.issueBank = 102;
        f.bankVerfiy = 1;
        f.minRate = 4;
        f.maxRate = 12;
        f.activityNo = "0";
        f.lastUploadStepDate = "2026-12-11";
        f.lastLoginTime = "2026-12-12 08:00:00";
        f.accessToken = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
        f.currRate = 6.5f;
        f.currIncome = 0.37f;
        f.balanceAmt = "12345.67";
        f.currRank = "17";
        f.expAmt = 88;
        f.stepInterval = 50;
        f.timeInterval = 1800;
        f.lastComputingIncomeTime = "2026-12-12 09:30:00";
        f.recommendStatue = 1;
    });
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
