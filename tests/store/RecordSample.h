#pragma once
// A user record with every field set, for the store's tests and benchmarks.

#include "core/store/VNUserModel.h"

namespace storetest {

using strido::VNUserModel;

// A logged-in user with every field set to a value of its own.
inline VNUserModel::Fields fullRecord() {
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
}  // namespace storetest
