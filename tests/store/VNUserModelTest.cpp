#include <algorithm>
#include <cerrno>
#include <fstream>
#include <set>
#include <type_traits>
#include <variant>
#include <thread>
#include <vector>

#include "StoreTestSupport.h"
#include "core/store/VNSaveDataUtils.h"
#include "platform/Keychain.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"

using namespace strido;

using nlohmann::json;
using Fields = VNUserModel::Fields;

// The record's file as earlier builds wrote it, byte for byte: files on
// phones must keep loading, and what is written must stay readable by them.
TEST_F(StoreTest, ArchiveBytesStayAsEarlierBuildsWroteThem) {
    const std::string full =
        R"({"kACCESSTOKEN":"ticket-9","kBALANCEAMT":"1 234.56","kBANKNAME":"工商银行","kBANKNO":"6222020200112233",)"
        R"("kBANKVERFIY":1,"kCURRINCOME":0.3700000047683716,"kCURRRANK":"17","kCURRRATE":6.659999847412109,)"
        R"("kEXPAMT":88.80000305175781,"kEXPIRETIME":"2026-12-31 23:59:59","kGESTUREPWD":"g-0147",)"
        R"("kHEADURL":"https://img.example.com/h/u1.png","kIDNO":"110101199003077777","kISEASYPASSWORD":true,)"
        R"("kISLOGINED":true,"kISNEEDUPLOADSTEPS":true,"kISOPENTOUCHID":true,"kISSETGESTUREPWD":true,)"
        R"("kISSUEBANK":102,"kLASTCOMPUTINGINCOMETIME":"2026-12-12 09:30:00","kLASTLOGINTIME":"2026-12-11 08:00:00",)"
        R"("kLASTUPLOADSTEPDATE":"2026-12-10","kMAXRATE":12.350000381469727,"kMINRATE":4.099999904632568,)"
        R"("kMOBILENO":"13800138000","kNICKNAME":"小明","kPASSWORD":null,"kSTEPINTERVAL":75,"kTIMEINTERVAL":900.5,)"
        R"("kTOKEN":"tok-abc","kUSERNAME":"王小明","kUUID":"FILE-UUID","k_ACTIVITYNO":"A7","k_RECOMMENDSTATUS":1})";
    const std::string empty =
        R"({"kACCESSTOKEN":null,"kBALANCEAMT":null,"kBANKNAME":null,"kBANKNO":null,"kBANKVERFIY":0,"kCURRINCOME":0.0,)"
        R"("kCURRRANK":null,"kCURRRATE":0.0,"kEXPAMT":0.0,"kEXPIRETIME":null,"kGESTUREPWD":null,"kHEADURL":null,)"
        R"("kIDNO":null,"kISEASYPASSWORD":false,"kISLOGINED":false,"kISNEEDUPLOADSTEPS":false,"kISOPENTOUCHID":false,)"
        R"("kISSETGESTUREPWD":false,"kISSUEBANK":0,"kLASTCOMPUTINGINCOMETIME":null,"kLASTLOGINTIME":null,)"
        R"("kLASTUPLOADSTEPDATE":null,"kMAXRATE":0.0,"kMINRATE":0.0,"kMOBILENO":null,"kNICKNAME":null,"kPASSWORD":null,)"
        R"("kSTEPINTERVAL":0,"kTIMEINTERVAL":0.0,"kTOKEN":null,"kUSERNAME":null,"kUUID":null,"k_ACTIVITYNO":null,)"
        R"("k_RECOMMENDSTATUS":null})";
    shared().update([](Fields& f) { f = fullRecord(); });
    VNUserModel::saveLoginUserInfo();
    EXPECT_EQ(fileText(stateFile()), full);
    EXPECT_EQ(VNUserModel().encodeWithCoder().dump(), empty);

    // Read back, every archived field comes home; the password and this
    // run's push id do not travel.
    Fields back = VNUserModel::initWithCoder(json::parse(full)).snapshot();
    Fields want = fullRecord();
    want.password.reset();
    want.rejistrationID.reset();
    EXPECT_EQ(back, want);
}

// The field table: 35 fields in declaration order, 34 archived under keys of
// their own, the device id from the keychain, this run's push id kept at
// launch, and 27 cleared by the logout.
TEST_F(StoreTest, FieldTableHasEveryFieldOnce) {
    const auto& table = VNUserModel::fieldTable();
    ASSERT_EQ(table.size(), 35u);
    EXPECT_STREQ(table.front().name, "isLogined");
    EXPECT_STREQ(table.back().name, "recommendStatue");
    std::set<std::string> names, keys;
    int archived = 0, cleared = 0;
    for (const auto& field : table) {
        names.insert(field.name);
        if (field.archiveKey) {
            ++archived;
            keys.insert(field.archiveKey);
        }
        if (field.afterLogout) ++cleared;
    }
    EXPECT_EQ(names.size(), 35u);
    EXPECT_EQ(keys.size(), 34u);
    EXPECT_EQ(archived, 34);
    EXPECT_EQ(cleared, 28);
    EXPECT_EQ(VNUserModel(fullRecord()).encodeWithCoder().size(), 34u);
    for (const auto& field : table) {
        const std::string name = field.name;
        const auto want = name == "UUIDString"       ? VNUserModel::OnLoad::Keychain
                          : name == "rejistrationID" ? VNUserModel::OnLoad::Kept
                                                     : VNUserModel::OnLoad::File;
        EXPECT_EQ(field.onLoad, want) << name;
    }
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

// A spoiled record file loads as the empty record (logged out), and is kept
// aside, time-stamped, before the next save writes a fresh one.
TEST_F(StoreTest, SpoiledRecordFileIsKeptAsideAndLoadsAsTheEmptyRecord) {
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
        {"too large", full + std::string(VNPublicStorage::kMaxRecordFileBytes, ' ')},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        for (const auto& old : asideCopies(stateFile())) platform::files::removeFile(old);
        shared().update([](Fields& f) { f = fullRecord(); });
        ASSERT_TRUE(platform::files::atomicWrite(stateFile(), bytes));
        ::testing::internal::CaptureStderr();
        VNUserModel::loadLoginUserInfo();
        const std::string report = ::testing::internal::GetCapturedStderr();
        Fields want;
        want.UUIDString = shared().UUIDString();
        want.rejistrationID = "push-reg-1";
        EXPECT_EQ(shared().snapshot(), want);

        const auto aside = asideCopies(stateFile());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fileText(aside[0]), bytes);
        EXPECT_NE(report.find(aside[0]), std::string::npos) << report;
        VNUserModel::saveLoginUserInfo();
        EXPECT_EQ(fileText(stateFile()), VNUserModel(want).encodeWithCoder().dump());
    }
    // Launch after launch on a spoiled record (a copy holds the login token):
    // the three copies set aside last stay.
    for (const auto& old : asideCopies(stateFile())) platform::files::removeFile(old);
    std::vector<std::string> written;
    for (int i = 0; i < 6; ++i) {
        written.push_back("[" + std::to_string(i) + "]");
        ASSERT_TRUE(platform::files::atomicWrite(stateFile(), written.back()));
        ::testing::internal::CaptureStderr();
        VNUserModel::loadLoginUserInfo();
        ::testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> kept;
    for (const auto& copy : asideCopies(stateFile())) kept.push_back(fileText(copy));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, std::vector<std::string>(written.end() - 3, written.end()));
}

// A record file that exists but cannot be read (permissions) is never written
// over: the app starts logged out, says so, and saves nothing over it; once
// it reads again, a save keeps what was found aside before writing.
TEST_F(StoreTest, UnreadableRecordFileIsNeverWrittenOver) {
    shared().update([](Fields& f) { f = fullRecord(); });
    VNUserModel::saveLoginUserInfo();
    const std::string onDisk = fileText(stateFile());

    platform::files::testing::setReadError(stateFile(), EACCES);
    ::testing::internal::CaptureStderr();
    VNUserModel::loadLoginUserInfo();
    EXPECT_FALSE(shared().isLogined());
    VNUserModel::saveLoginUserInfo();  // resigning active, entering the background ...
    shared().setIsNeedUploadSteps(false);
    VNUserModel::saveLoginUserInfo();
    const std::string report = ::testing::internal::GetCapturedStderr();
    platform::files::testing::clearReadErrors();
    EXPECT_EQ(fileText(stateFile()), onDisk);
    EXPECT_NE(report.find(stateFile() + " cannot be read"), std::string::npos) << report;

    // The next launch that can read it finds the user still logged in.
    shared().reset();
    VNUserModel::loadLoginUserInfo();
    EXPECT_TRUE(shared().isLogined());
    EXPECT_EQ(shared().mobileNo(), "13800138000");

    // Readable again within the same run: the save goes ahead, and the record
    // it would replace is kept.
    platform::files::testing::setReadError(stateFile(), EACCES);
    ::testing::internal::CaptureStderr();
    VNUserModel::loadLoginUserInfo();
    platform::files::testing::clearReadErrors();
    shared().setNickName(std::string("新的"));
    VNUserModel::saveLoginUserInfo();
    ::testing::internal::GetCapturedStderr();
    const auto kept = asideCopies(stateFile(), "kept");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fileText(kept[0]), onDisk);
    EXPECT_EQ(VNPublicStorage::newInstance().unArchiverDataWithKey()->nickName(), "新的");
}

// A spoiled keychain (undecodable or over-size), one whose device id is not a
// text with something other than white space in it (newlines and the
// ideographic space are white space), or an unreadable one does not replace
// the device id: the one in the intact record is kept (and put back into the
// keychain, the spoiled file kept aside as it was).
TEST_F(StoreTest, DamagedKeychainKeepsTheDeviceIdOfTheRecord) {
    const std::string keychain = platform::Sandbox::keychainDir() + "/items.json";
    const std::string recordId = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    const std::string items = "{\"" + keychainGroup() + "\": {\"UUID\": ";
    struct Case {
        const char* damage;
        std::string bytes;  // the keychain file's bytes; empty: as written, but unreadable
    };
    const std::vector<Case> cases = {
        {"undecodable", items + "\"6F96"},
        {"over-size", items + "\"" + recordId + "\"}}" + std::string(platform::Keychain::kMaxFileBytes, ' ')},
        {"device id a number", items + "7}}"},
        {"device id empty", items + "\"\"}}"},
        {"device id blanks", items + "\"  \"}}"},
        {"device id a newline", items + "\"\\n\"}}"},
        {"device id a line end", items + "\"\\r\\n\"}}"},
        {"device id blank, newline and tab", items + "\" \\n\\t\"}}"},
        {"device id an ideographic space", items + "\"\u3000\"}}"},
        {"unreadable", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        for (const auto& old : asideCopies(keychain)) platform::files::removeFile(old);
        ASSERT_TRUE(platform::Keychain::setGenericPassword("UUID", recordId, keychainGroup()));
        shared().update([](Fields& f) { f = fullRecord(); });
        shared().setUUIDString(recordId);
        VNUserModel::saveLoginUserInfo();
        const std::string recordBytes = fileText(stateFile());

        if (!c.bytes.empty()) {
            ASSERT_TRUE(platform::files::atomicWrite(keychain, c.bytes));
        }
        const std::string keychainBytes = fileText(keychain);
        if (c.bytes.empty()) platform::files::testing::setReadError(keychain, EACCES);
        shared().reset();
        ::testing::internal::CaptureStderr();
        VNUserModel::loadLoginUserInfo();
        VNUserModel::saveLoginUserInfo();
        ::testing::internal::GetCapturedStderr();
        platform::files::testing::clearReadErrors();

        EXPECT_EQ(shared().UUIDString(), recordId);
        EXPECT_EQ(fileText(stateFile()), recordBytes);
        const auto aside = asideCopies(keychain);
        if (c.bytes.empty()) {
            EXPECT_EQ(fileText(keychain), keychainBytes);
            EXPECT_TRUE(aside.empty());
        } else {
            // The device id is back; what else the keychain may have lost
            // stays said beside it, under a name no group has.
            auto after = nlohmann::json::parse(fileText(keychain), nullptr, false);
            if (after.is_object()) after.erase(std::string(1, '\0') + "lost");
            EXPECT_EQ(after, nlohmann::json({{keychainGroup(), {{"UUID", recordId}}}}));
            EXPECT_EQ(aside.size(), 1u);
            if (aside.size() == 1) {
                EXPECT_EQ(fileText(aside[0]), keychainBytes);
            }
        }
    }
}

// A keychain lost as a whole says so of the device id until the device id
// itself is written, whatever is written first: a gesture set after the
// launch could not write the device id back (a full disk), or after the file
// was spoiled while the app ran, leaves the next launch the record's id.
TEST_F(StoreTest, AKeychainLostAsAWholeKeepsTheRecordsDeviceIdWhateverIsWrittenFirst) {
    const std::string recordId = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    const auto launch = [] {
        shared().reset();
        ::testing::internal::CaptureStderr();
        VNUserModel::loadLoginUserInfo();
        VNUserModel::saveLoginUserInfo();
        ::testing::internal::GetCapturedStderr();
    };
    const auto spoil = [] {
        const std::string keychain = platform::Sandbox::keychainDir() + "/items.json";
        ASSERT_TRUE(platform::files::atomicWrite(keychain, "{\"" + keychainGroup() + "\": {"));
    };
    struct Case {
        const char* what;
        bool spoiledBeforeTheLaunch;  // else while the app runs, after it
        bool deviceIdWriteFails;      // at the launch
    };
    const Case cases[] = {
        {"the device id's write fails at the launch", true, true},
        {"spoiled while the app runs", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Sandbox::setRoot(dataDir + "/" + c.what);
        ASSERT_TRUE(platform::Keychain::setGenericPassword("UUID", recordId, keychainGroup()));
        shared().update([](Fields& f) { f = fullRecord(); });
        shared().setUUIDString(recordId);
        VNUserModel::saveLoginUserInfo();

        if (c.spoiledBeforeTheLaunch) spoil();
        platform::Keychain::setWritesFail(c.deviceIdWriteFails);
        launch();
        platform::Keychain::setWritesFail(false);
        EXPECT_EQ(shared().UUIDString(), recordId);
        if (!c.spoiledBeforeTheLaunch) spoil();
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(platform::Keychain::setGenericPassword("strido.gesture.digest", "pbkdf2-sha256$1$00$00"));
        ::testing::internal::GetCapturedStderr();

        launch();
        EXPECT_EQ(shared().UUIDString(), recordId);
        EXPECT_EQ(VNPublicStorage::newInstance().unArchiverDataWithKey()->UUIDString(), recordId);
        EXPECT_EQ(platform::Keychain::genericPassword("UUID", keychainGroup()), recordId);
        EXPECT_EQ(platform::Keychain::genericPassword("strido.gesture.digest"), "pbkdf2-sha256$1$00$00");
    }
    platform::Sandbox::setRoot(dataDir);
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

    // Every field as the table says: its value after logout, or kept.
    const Fields before = fullRecord(), after = shared().snapshot();
    for (const auto& field : VNUserModel::fieldTable()) {
        SCOPED_TRACE(field.name);
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(after.*member)>;
                EXPECT_EQ(after.*member, field.afterLogout ? std::get<T>(*field.afterLogout) : before.*member);
            },
            field.member);
    }
    // What the next screens show: logged out, no figures, and no legal name
    // or identity number of the previous user.
    EXPECT_FALSE(after.isLogined);
    EXPECT_EQ(after.issueBank, -1);
    EXPECT_EQ(after.currRank, "0");
    EXPECT_EQ(after.balanceAmt, "0.00");
    EXPECT_EQ(after.userName, "");
    EXPECT_EQ(after.idNo, "");
    EXPECT_EQ(after.minRate, 4.1f);
    EXPECT_EQ(after.UUIDString, "FILE-UUID");

    // The cleared record is on disk, the collected step history is gone, the
    // other user defaults stay.
    Fields onDisk = VNPublicStorage::newInstance().unArchiverDataWithKey().value().snapshot();
    Fields want = after;
    want.password.reset();
    want.rejistrationID.reset();
    EXPECT_EQ(onDisk, want);
    platform::UserDefaults::standard().reload();
    EXPECT_FALSE(VNSaveDataUtils::getDataFromUserDefaultsForKey("kHistoryStepData").has_value());
    EXPECT_TRUE(VNSaveDataUtils::getUserDefaultsBoolForKey("EXITS"));
}

// The JSON model helper copies the record by property name: numbers and flags
// as their description texts, absent texts left out.
TEST_F(StoreTest, RecordCopiesIntoADictionaryByPropertyName) {
    VNUserModel full(fullRecord());
    const json copy = ModelJSON::dictionaryWithModel(&full).value();
    EXPECT_EQ(copy.size(), 35u);
    EXPECT_EQ(copy["isLogined"], "1");
    EXPECT_EQ(copy["issueBank"], "102");
    EXPECT_EQ(copy["minRate"], "4.1");
    EXPECT_EQ(copy["timeInterval"], "900.5");
    EXPECT_EQ(copy["nickName"], "小明");
    EXPECT_EQ(copy["rejistrationID"], "push-reg-1");
    EXPECT_EQ(copy["recommendStatue"], "1");

    VNUserModel plain;
    const json empty = ModelJSON::dictionaryWithModel(&plain).value();
    EXPECT_EQ(empty.size(), 14u);  // 5 flags and 9 numbers; no text is set
    EXPECT_EQ(empty["isLogined"], "0");
    EXPECT_FALSE(empty.contains("mobileNo"));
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
