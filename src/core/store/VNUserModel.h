#pragma once
// The user record: who is logged in and what the app remembers about them.
// One shared instance (shareInstance), archived whole to "Strido.iAPP.state"
// in the documents folder and read back field by field at launch.
//
// Threads: the record is read and written from the main loop and from
// background queues (step uploads, the background task). Every accessor takes
// the record's own lock, so a single read or write is always whole. Several
// fields that belong together (a login reply, the income figures) are read
// with snapshot() and written with update(), which hold the lock once.
// Saving and loading take the same lock, so a save never writes half of an
// update, and saves are serialised in the order they were asked for.
// Inside update() the record's own accessors may be used (the lock is
// re-entrant), but do not save from inside it: save after it returns.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/ModelJSON.h"

namespace strido {

class VNUserModel : public ModelReflecting {
public:
    // A text of the record: absent (never set) is not the same as empty.
    using Text = std::optional<std::string>;

    // The record's values, in declaration order. Plain initialisation: every
    // flag false, every number 0, every text absent.
    struct Fields {
        bool isLogined = false;
        bool isSetGesturePwd = false;
        bool isOpenTouchID = false;
        bool isNeedUploadSteps = false;
        Text gesturePwd;
        Text mobileNo;
        Text password;  // never archived with a value
        Text token;
        Text expireTime;  // "yyyy-MM-dd HH:mm:ss"
        Text headUrl;
        Text nickName;
        Text userName;
        Text bankNo;
        Text bankName;
        Text idNo;
        std::int32_t issueBank = 0;
        std::int32_t bankVerfiy = 0;
        float minRate = 0;
        float maxRate = 0;
        Text activityNo;
        Text lastUploadStepDate;  // "yyyy-MM-dd"
        Text lastLoginTime;
        Text accessToken;
        bool isEasyPassword = false;
        Text rejistrationID;  // this run's push registration id; not archived
        float currRate = 0;
        float currIncome = 0;
        Text balanceAmt;
        Text currRank;
        float expAmt = 0;
        std::int32_t stepInterval = 0;
        float timeInterval = 0;
        Text UUIDString;
        Text lastComputingIncomeTime;  // "yyyy-MM-dd HH:mm:ss"
        // As the service sent it: a text, a number, or null when absent.
        nlohmann::json recommendStatue;

        bool operator==(const Fields&) const = default;
    };

    // ---- the field table --------------------------------------------------
    // One row per field, in declaration order: the archive, the launch's
    // load, the logout and the tests all read it.
    enum class OnLoad {
        File,      // copied from the record's file
        Keychain,  // the device id, from the keychain (never from the file)
        Kept,      // keeps its value (this run's push registration id)
    };
    using Member = std::variant<bool Fields::*, std::int32_t Fields::*, float Fields::*, Text Fields::*,
                                nlohmann::json Fields::*>;
    using Value = std::variant<bool, std::int32_t, float, Text, nlohmann::json>;
    struct FieldInfo {
        const char* name;        // the property's name
        Member member;
        const char* archiveKey;  // null: not archived
        OnLoad onLoad;
        std::optional<Value> afterLogout;  // none: the logout keeps it
        bool memoryOnly = false;           // archived empty, never read back (the login password)
    };
    static const std::vector<FieldInfo>& fieldTable();

    VNUserModel() = default;
    explicit VNUserModel(Fields fields) : f_(std::move(fields)) {}
    VNUserModel(const VNUserModel& other) : f_(other.snapshot()) {}
    VNUserModel& operator=(const VNUserModel& other);

    // ---- the shared record and its file ---------------------------------
    static VNUserModel& shareInstance();
    // Archives the shared record whole to the record's file (the result of
    // the write is not looked at; a failed write leaves the old file, and a
    // file that could not be read is not written over: VNPublicStorage).
    static void saveLoginUserInfo();
    // Reads the record's file into a separate record and copies it into the
    // shared one as the field table says: the device id comes from the
    // keychain, never from the file (unless the keychain is spoiled or
    // cannot be read: then the file's id is kept), and the push registration
    // id keeps its value. A missing, unreadable or spoiled file loads as the
    // empty record (logged out).
    static void loadLoginUserInfo();
    // The logout clearing, as the field table says: clears the login-bound
    // fields of the shared record (legal name, card verification state, rate
    // bounds, activity number, easy-password flag, device id and
    // recommendation status stay), saves it and removes the user default
    // "kHistoryStepData" and the user centre's per-user keys (below).
    static void clearForLogout();

    // ---- keyed coding ------------------------------------------------------
    // The 34 archived fields under their archive keys ("kISLOGINED", ...).
    nlohmann::json encodeWithCoder() const;
    // A record from an archive document; a field that is missing or of the
    // wrong kind reads as its empty value, anything that is not an object
    // gives the empty record.
    static VNUserModel initWithCoder(const nlohmann::json& archive);

    // ---- whole-record access under the lock --------------------------------
    Fields snapshot() const;
    void update(const std::function<void(Fields&)>& change);
    // Back to plain initialisation (tests, and a fresh start).
    void reset();

    // The record's properties by name, in declaration order (ModelJSON).
    std::vector<ModelProperty> modelProperties() const override;

    // ---- accessors ---------------------------------------------------------
    bool isLogined() const { return get(&Fields::isLogined); }
    void setIsLogined(bool v) { set(&Fields::isLogined, v); }
    bool isSetGesturePwd() const { return get(&Fields::isSetGesturePwd); }
    void setIsSetGesturePwd(bool v) { set(&Fields::isSetGesturePwd, v); }
    bool isOpenTouchID() const { return get(&Fields::isOpenTouchID); }
    void setIsOpenTouchID(bool v) { set(&Fields::isOpenTouchID, v); }
    bool isNeedUploadSteps() const { return get(&Fields::isNeedUploadSteps); }
    void setIsNeedUploadSteps(bool v) { set(&Fields::isNeedUploadSteps, v); }
    Text gesturePwd() const { return get(&Fields::gesturePwd); }
    void setGesturePwd(Text v) { set(&Fields::gesturePwd, std::move(v)); }
    Text mobileNo() const { return get(&Fields::mobileNo); }
    void setMobileNo(Text v) { set(&Fields::mobileNo, std::move(v)); }
    Text password() const { return get(&Fields::password); }
    void setPassword(Text v) { set(&Fields::password, std::move(v)); }
    Text token() const { return get(&Fields::token); }
    void setToken(Text v) { set(&Fields::token, std::move(v)); }
    Text expireTime() const { return get(&Fields::expireTime); }
    void setExpireTime(Text v) { set(&Fields::expireTime, std::move(v)); }
    Text headUrl() const { return get(&Fields::headUrl); }
    void setHeadUrl(Text v) { set(&Fields::headUrl, std::move(v)); }
    Text nickName() const { return get(&Fields::nickName); }
    void setNickName(Text v) { set(&Fields::nickName, std::move(v)); }
    Text userName() const { return get(&Fields::userName); }
    void setUserName(Text v) { set(&Fields::userName, std::move(v)); }
    Text bankNo() const { return get(&Fields::bankNo); }
    void setBankNo(Text v) { set(&Fields::bankNo, std::move(v)); }
    Text bankName() const { return get(&Fields::bankName); }
    void setBankName(Text v) { set(&Fields::bankName, std::move(v)); }
    Text idNo() const { return get(&Fields::idNo); }
    void setIdNo(Text v) { set(&Fields::idNo, std::move(v)); }
    std::int32_t issueBank() const { return get(&Fields::issueBank); }
    void setIssueBank(std::int32_t v) { set(&Fields::issueBank, v); }
    std::int32_t bankVerfiy() const { return get(&Fields::bankVerfiy); }
    void setBankVerfiy(std::int32_t v) { set(&Fields::bankVerfiy, v); }
    float minRate() const { return get(&Fields::minRate); }
    void setMinRate(float v) { set(&Fields::minRate, v); }
    float maxRate() const { return get(&Fields::maxRate); }
    void setMaxRate(float v) { set(&Fields::maxRate, v); }
    Text activityNo() const { return get(&Fields::activityNo); }
    void setActivityNo(Text v) { set(&Fields::activityNo, std::move(v)); }
    Text lastUploadStepDate() const { return get(&Fields::lastUploadStepDate); }
    void setLastUploadStepDate(Text v) { set(&Fields::lastUploadStepDate, std::move(v)); }
    Text lastLoginTime() const { return get(&Fields::lastLoginTime); }
    void setLastLoginTime(Text v) { set(&Fields::lastLoginTime, std::move(v)); }
    Text accessToken() const { return get(&Fields::accessToken); }
    void setAccessToken(Text v) { set(&Fields::accessToken, std::move(v)); }
    bool isEasyPassword() const { return get(&Fields::isEasyPassword); }
    void setIsEasyPassword(bool v) { set(&Fields::isEasyPassword, v); }
    Text rejistrationID() const { return get(&Fields::rejistrationID); }
    void setRejistrationID(Text v) { set(&Fields::rejistrationID, std::move(v)); }
    float currRate() const { return get(&Fields::currRate); }
    void setCurrRate(float v) { set(&Fields::currRate, v); }
    float currIncome() const { return get(&Fields::currIncome); }
    void setCurrIncome(float v) { set(&Fields::currIncome, v); }
    Text balanceAmt() const { return get(&Fields::balanceAmt); }
    void setBalanceAmt(Text v) { set(&Fields::balanceAmt, std::move(v)); }
    Text currRank() const { return get(&Fields::currRank); }
    void setCurrRank(Text v) { set(&Fields::currRank, std::move(v)); }
    float expAmt() const { return get(&Fields::expAmt); }
    void setExpAmt(float v) { set(&Fields::expAmt, v); }
    std::int32_t stepInterval() const { return get(&Fields::stepInterval); }
    void setStepInterval(std::int32_t v) { set(&Fields::stepInterval, v); }
    float timeInterval() const { return get(&Fields::timeInterval); }
    void setTimeInterval(float v) { set(&Fields::timeInterval, v); }
    Text UUIDString() const { return get(&Fields::UUIDString); }
    void setUUIDString(Text v) { set(&Fields::UUIDString, std::move(v)); }
    Text lastComputingIncomeTime() const { return get(&Fields::lastComputingIncomeTime); }
    void setLastComputingIncomeTime(Text v) { set(&Fields::lastComputingIncomeTime, std::move(v)); }
    nlohmann::json recommendStatue() const { return get(&Fields::recommendStatue); }
    void setRecommendStatue(nlohmann::json v) { set(&Fields::recommendStatue, std::move(v)); }

private:
    template <class T>
    T get(T Fields::*member) const {
        std::lock_guard<std::recursive_mutex> lock(mu_);
        return f_.*member;
    }
    template <class T>
    void set(T Fields::*member, T value) {
        std::lock_guard<std::recursive_mutex> lock(mu_);
        f_.*member = std::move(value);
    }

    mutable std::recursive_mutex mu_;
    Fields f_;
};

// The lowest and highest rate (percent a year) the home screen's gauge runs
// between.
struct GaugeRates {
    float min = 0;
    float max = 0;
};
// The pair used while the service has named no usable one.
inline constexpr GaugeRates kDefaultGaugeRates{4.0f, 12.0f};
// The pair itself when the gauge can run between it (finite, 0 <= min <= max,
// max above 0), else kDefaultGaugeRates.
inline GaugeRates usableGaugeRates(float min, float max) {
    const bool usable = min >= 0 && min <= max && max > 0 && max <= std::numeric_limits<float>::max();
    return usable ? GaugeRates{min, max} : kDefaultGaugeRates;
}

// The user-defaults key of the collected past-day step records, removed on logout.
inline constexpr const char* kHistoryStepDataKey = "kHistoryStepData";
// User defaults of the user centre that belong to the user logged in, removed
// on logout too, so the next user of the phone starts without them: the last
// total invitation reward shown, the message centre's last time and the
// messages it keeps between visits.
inline constexpr const char* kInviteTotalAmountKey = "INVITETOTALAMOUT";
inline constexpr const char* kNotificationLastTimeKey = "k_Notification_LastTime";
inline constexpr const char* kPushInformationListKey = "kPushInformationList";

}  // namespace strido
