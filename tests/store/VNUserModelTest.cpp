#include <fstream>
#include <thread>
#include <vector>

#include "StoreTestSupport.h"
#include "core/store/VNSaveDataUtils.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"

using namespace strido;

using nlohmann::json;
using Fields = VNUserModel::Fields;

namespace {
double asArchived(float v) { return static_cast<double>(v); }
}  // namespace

TEST_F(StoreTest, ArchiveHoldsTheThirtyFourFieldsUnderTheirKeys) {
    const json expected = {
        {"kISLOGINED", true},
        {"kISSETGESTUREPWD", true},
        {"kISOPENTOUCHID", true},
        {"kISNEEDUPLOADSTEPS", true},
        {"kGESTUREPWD", "g-0147"},
        {"kMOBILENO", "13800138000"},
        {"kPASSWORD", nullptr},
        {"kTOKEN", "tok-abc"},
        {"kEXPIRETIME", "2026-12-31 23:59:59"},
        {"kHEADURL", "https://img.example.com/h/u1.png"},
        {"kNICKNAME", "小明"},
        {"kUSERNAME", "王小明"},
        {"kBANKNO", "6222020200112233"},
        {"kBANKNAME", "工商银行"},
        {"kIDNO", "110101199003077777"},
        {"kISSUEBANK", 102},
        {"kBANKVERFIY", 1},
        {"kMINRATE", asArchived(4.1f)},
        {"kMAXRATE", asArchived(12.35f)},
        {"k_ACTIVITYNO", "A7"},
        {"kLASTUPLOADSTEPDATE", "2026-12-10"},
        {"kLASTLOGINTIME", "2026-12-11 08:00:00"},
        {"kACCESSTOKEN", "ticket-9"},
        {"kISEASYPASSWORD", true},
        {"kCURRRATE", asArchived(6.66f)},
        {"kCURRINCOME", asArchived(0.37f)},
        {"kBALANCEAMT", "1 234.56"},
        {"kCURRRANK", "17"},
        {"kEXPAMT", asArchived(88.8f)},
        {"kSTEPINTERVAL", 75},
        {"kTIMEINTERVAL", asArchived(900.5f)},
        {"kUUID", "FILE-UUID"},
        {"kLASTCOMPUTINGINCOMETIME", "2026-12-12 09:30:00"},
        {"k_RECOMMENDSTATUS", 1},
    };
    const json archive = VNUserModel(fullRecord()).encodeWithCoder();
    EXPECT_EQ(archive.size(), 34u);
    EXPECT_EQ(archive, expected);
    // Read back, every archived field comes home; the password and this
    // run's push id do not travel.
    Fields back = VNUserModel::initWithCoder(archive).snapshot();
    Fields want = fullRecord();
    want.password.reset();
    want.rejistrationID.reset();
    EXPECT_EQ(back, want);
}

TEST_F(StoreTest, SaveAndLoadRestoreTheRecordWithTheDeviceIdFromTheKeychain) {
    ASSERT_TRUE(platform::Keychain::setGenericPassword("UUID", "6F9619FF-8B86-D011-B42D-00C04FC964FF", keychainGroup()));
    shared().update([](Fields& f) { f = fullRecord(); });
    VNUserModel::saveLoginUserInfo();

    shared().reset();
    shared().setRejistrationID("this-run-push-id");
    VNUserModel::loadLoginUserInfo();

    Fields want = fullRecord();
    want.password.reset();
    want.UUIDString = "6F9619FF-8B86-D011-B42D-00C04FC964FF";  // not "FILE-UUID"
    want.rejistrationID = "this-run-push-id";
    EXPECT_EQ(shared().snapshot(), want);
    EXPECT_EQ(modeOf(stateFile()), 0600u);
}

TEST_F(StoreTest, FirstLaunchLoadsLoggedOutWithAFreshDeviceIdKeptInTheKeychain) {
    shared().setRejistrationID("push-1");
    VNUserModel::loadLoginUserInfo();

    Fields f = shared().snapshot();
    const std::string id = f.UUIDString.value_or("");
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(platform::Keychain::genericPassword("UUID", keychainGroup()), id);
    Fields want;
    want.UUIDString = id;
    want.rejistrationID = "push-1";
    EXPECT_EQ(f, want);

    // A second launch finds the same id.
    shared().reset();
    VNUserModel::loadLoginUserInfo();
    EXPECT_EQ(shared().UUIDString(), id);
}

TEST_F(StoreTest, PasswordNeverReachesTheDisk) {
    shared().update([](Fields& f) { f = fullRecord(); });
    VNUserModel::saveLoginUserInfo();
    EXPECT_EQ(fileText(stateFile()).find("pw-secret-1"), std::string::npos);
    EXPECT_EQ(shared().password(), "pw-secret-1");  // the record in memory keeps it

    // A file of an older build that held one: the password is not read back.
    json old = VNUserModel(fullRecord()).encodeWithCoder();
    old["kPASSWORD"] = "old-secret";
    ASSERT_TRUE(platform::files::atomicWrite(stateFile(), old.dump()));
    VNUserModel::loadLoginUserInfo();
    EXPECT_EQ(shared().password(), std::nullopt);
    VNUserModel::saveLoginUserInfo();
    EXPECT_EQ(fileText(stateFile()).find("old-secret"), std::string::npos);
}

TEST_F(StoreTest, UnreadableArchiveLoadsAsTheEmptyRecord) {
    const std::string full = VNUserModel(fullRecord()).encodeWithCoder().dump();
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty file", ""},
        {"truncated", full.substr(0, full.size() / 2)},
        {"one byte short", full.substr(0, full.size() - 1)},
        {"not JSON", "bplist00\x01\x02\xff\xfe"},
        {"an array", "[1,2,3]"},
        {"null", "null"},
        {"a text", "\"kISLOGINED\""},
        {"nested too deep", std::string(10000, '[')},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        shared().update([](Fields& f) { f = fullRecord(); });
        ASSERT_TRUE(platform::files::atomicWrite(stateFile(), bytes));
        VNUserModel::loadLoginUserInfo();
        Fields want;
        want.UUIDString = shared().UUIDString();
        want.rejistrationID = "push-reg-1";
        EXPECT_EQ(shared().snapshot(), want);
    }
}

TEST_F(StoreTest, FieldOfTheWrongKindReadsAsItsEmptyValue) {
    const json archive = {
        {"kISLOGINED", "YES"},             // flag as text
        {"kISOPENTOUCHID", 1},             // flag as number
        {"kMOBILENO", 13800138000LL},      // text as number
        {"kTOKEN", json::object()},        // text as object
        {"kISSUEBANK", "102"},             // int as text
        {"kBANKVERFIY", 1.5},              // int as fraction
        {"kSTEPINTERVAL", 4294967296LL},   // int beyond 32 bits
        {"kMINRATE", "4.0"},               // float as text
        {"kMAXRATE", 1e300},               // float beyond a float
        {"k_RECOMMENDSTATUS", json::array({1})},
        {"kNICKNAME", "小明"},             // a sound field among them still reads
        {"kCURRRATE", 7},                  // a whole number is a fine float
    };
    Fields got = VNUserModel::initWithCoder(archive).snapshot();
    Fields want;
    want.nickName = "小明";
    want.currRate = 7;
    EXPECT_EQ(got, want);
}

TEST_F(StoreTest, LogoutClearsTheLoginAndKeepsWhatOutlivesIt) {
    VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(json::array({{{"steps", 10}}}), "kHistoryStepData");
    VNSaveDataUtils::saveToUserDefaultsWithBoolandKey(true, "EXITS");
    shared().update([](Fields& f) { f = fullRecord(); });

    VNUserModel::clearForLogout();

    Fields want = fullRecord();
    // cleared
    want.isSetGesturePwd = false;
    want.gesturePwd = "";
    want.isOpenTouchID = false;
    want.isLogined = false;
    want.isNeedUploadSteps = false;
    want.mobileNo = "";
    want.password = "";
    want.headUrl = "";
    want.nickName = "";
    want.bankNo = "";
    want.bankName = "";
    want.idNo = "";
    want.token = "";
    want.expireTime = "";
    want.issueBank = -1;
    want.lastLoginTime = "";
    want.lastUploadStepDate = "";
    want.accessToken = "";
    want.rejistrationID = "";
    want.currRate = 0;
    want.currIncome = 0;
    want.currRank = "0";
    want.balanceAmt = "0.00";
    want.expAmt = 0;
    want.stepInterval = 0;
    want.timeInterval = 0;
    want.lastComputingIncomeTime = "";
    // kept: userName, bankVerfiy, minRate, maxRate, activityNo,
    // isEasyPassword, UUIDString, recommendStatue
    EXPECT_EQ(shared().snapshot(), want);

    // The cleared record is on disk, the collected step history is gone, the
    // other user defaults stay.
    Fields onDisk = VNPublicStorage::newInstance().unArchiverDataWithKey().value().snapshot();
    want.password.reset();
    want.rejistrationID.reset();
    EXPECT_EQ(onDisk, want);
    platform::UserDefaults::standard().reload();
    EXPECT_FALSE(VNSaveDataUtils::getDataFromUserDefaultsForKey("kHistoryStepData").has_value());
    EXPECT_TRUE(VNSaveDataUtils::getUserDefaultsBoolForKey("EXITS"));
}

TEST_F(StoreTest, RecommendStatusReadsAsAnInteger) {
    const std::vector<std::pair<json, int>> cases = {
        {1, 1}, {"1", 1}, {" 1", 1}, {"1abc", 1}, {0, 0}, {"0", 0}, {2.7, 2},
        {nullptr, 0}, {"", 0}, {"abc", 0}, {"99999999999", 0},
    };
    for (const auto& [value, want] : cases) {
        shared().setRecommendStatue(value);
        EXPECT_EQ(shared().recommendStatueIntValue(), want) << value.dump();
    }
}

// Writers change two fields together; readers and saves running at the same
// time never see one without the other, and the file holds the last state.
TEST_F(StoreTest, SharedRecordIsWholeUnderConcurrentUse) {
    constexpr int kThreads = 4, kRounds = 25;
    std::vector<std::thread> threads;
    std::atomic<int> torn{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &torn] {
            for (int i = 0; i < kRounds; ++i) {
                const std::string v = std::to_string(t) + "-" + std::to_string(i);
                shared().update([&](Fields& f) {
                    f.mobileNo = v;
                    f.token = "tok-" + v;
                });
                Fields seen = shared().snapshot();
                if (seen.token != "tok-" + seen.mobileNo.value_or("")) ++torn;
                VNUserModel::saveLoginUserInfo();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(torn.load(), 0);

    const Fields last = shared().snapshot();
    VNUserModel::saveLoginUserInfo();
    shared().reset();
    VNUserModel::loadLoginUserInfo();
    EXPECT_EQ(shared().mobileNo(), last.mobileNo);
    EXPECT_EQ(shared().token(), "tok-" + last.mobileNo.value_or(""));
}
