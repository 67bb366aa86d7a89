#pragma once
// Fixture of the store tests: a fresh data folder and a plain shared record.

#include <sys/stat.h>

#include <ostream>
#include <string>

#include "TestEnv.h"
#include "core/store/VNPublicStorage.h"
#include "core/store/VNUserModel.h"
#include "platform/Files.h"

// Readable failures: a record prints as its archive document plus the
// fields that the archive leaves out.
inline void PrintTo(const VNUserModel::Fields& f, std::ostream* os) {
    VNUserModel m(f);
    *os << m.encodeWithCoder().dump() << " password=" << f.password.value_or("<absent>")
        << " rejistrationID=" << f.rejistrationID.value_or("<absent>");
}

class StoreTest : public testenv::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        VNUserModel::shareInstance().reset();
    }
    void TearDown() override {
        VNUserModel::shareInstance().reset();
        PlatformTest::TearDown();
    }

    static VNUserModel& shared() { return VNUserModel::shareInstance(); }
    static std::string stateFile() { return VNPublicStorage::newInstance().stateFile(); }
    static std::string fileText(const std::string& path) {
        return platform::files::readFile(path).value_or("<missing>");
    }
    static mode_t modeOf(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 0777;
    }

    // A logged-in user with every field set to a value of its own.
    static VNUserModel::Fields fullRecord() {
        VNUserModel::Fields f;
        f.isLogined = true;
        f.isSetGesturePwd = true;
        f.isOpenTouchID = true;
        f.isNeedUploadSteps = true;
        f.gesturePwd = "g-0147";
        f.mobileNo = "13800138000";
        f.password = "pw-secret-1";
        f.token = "tok-abc";
        f.expireTime = "2026-12-31 23:59:59";
        f.headUrl = "https://img.example.com/h/u1.png";
        f.nickName = "小明";
        f.userName = "王小明";
        f.bankNo = "6222020200112233";
        f.bankName = "工商银行";
        f.idNo = "110101199003077777";
        f.issueBank = 102;
        f.bankVerfiy = 1;
        f.minRate = 4.1f;
        f.maxRate = 12.35f;
        f.activityNo = "A7";
        f.lastUploadStepDate = "2026-12-10";
        f.lastLoginTime = "2026-12-11 08:00:00";
        f.accessToken = "ticket-9";
        f.isEasyPassword = true;
        f.rejistrationID = "push-reg-1";
        f.currRate = 6.66f;
        f.currIncome = 0.37f;
        f.balanceAmt = "1 234.56";
        f.currRank = "17";
        f.expAmt = 88.8f;
        f.stepInterval = 75;
        f.timeInterval = 900.5f;
        f.UUIDString = "FILE-UUID";
        f.lastComputingIncomeTime = "2026-12-12 09:30:00";
        f.recommendStatue = 1;
        return f;
    }
};
