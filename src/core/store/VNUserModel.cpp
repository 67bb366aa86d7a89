/*
 * Keeps the shared user record and moves it between memory, a keyed JSON archive and the record's
 * file, all driven by one table of field rows. Each row holds a property name and a
 * pointer-to-member inside a variant. The archive writer, the reader, the launch load, the logout
 * clearing and the property list each loop over the table and use std::visit to reach the member
 * with its real type. Whole-record access goes through snapshot() and update() under the record's
 * recursive lock, and a separate mutex orders file saves.
 */
#include "core/store/VNUserModel.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

#include "core/store/VNPublicStorage.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/util/StringUtils.h"

namespace strido {

using nlohmann::json;
using Fields = VNUserModel::Fields;
using Text = VNUserModel::Text;

namespace {

using OnLoad = VNUserModel::OnLoad;
using FieldInfo = VNUserModel::FieldInfo;
using Value = VNUserModel::Value;

// A row of the field table; `afterLogout` is kKept or a value of the field's
// own type (checked when the table is compiled).
struct Kept {};
// Passing this marker as afterLogout leaves the row's optional empty, so clearForLogout skips that
// field.
constexpr Kept kKept;
// T comes from the member pointer, so the afterLogout literal becomes a T. For example, the "" of
// a Text row becomes an engaged empty string and issueBank's -1 becomes an int32_t. A literal that
// cannot make a T fails to compile.
template <class T, class L>
FieldInfo row(const char* name, T Fields::*member, const char* archiveKey, OnLoad onLoad, L afterLogout,
              bool memoryOnly = false) {
    FieldInfo info{name, member, archiveKey, onLoad, std::nullopt, memoryOnly};
    // if constexpr keeps T(Kept) out of the kKept instantiation. in_place_type stores the value in
    // alternative T, so it never lands in another slot such as json.
    if constexpr (!std::is_same_v<L, Kept>) info.afterLogout = Value(std::in_place_type<T>, T(afterLogout));
    return info;
}

// The 35 fields. 34 are archived (the push registration id is this run's
// only); the logout clears 27 and keeps the legal name, the card
// verification state, the rate bounds, the activity number, the
// easy-password flag, the device id and the recommendation status.
const std::vector<FieldInfo> kFieldTable = {
    //  field                        member                             archive key                 at launch         after logout
    row("isLogined",               &Fields::isLogined,               "kISLOGINED",               OnLoad::File,     false),
    row("isSetGesturePwd",         &Fields::isSetGesturePwd,         "kISSETGESTUREPWD",         OnLoad::File,     false),
    row("isOpenTouchID",           &Fields::isOpenTouchID,           "kISOPENTOUCHID",           OnLoad::File,     false),
    row("isNeedUploadSteps",       &Fields::isNeedUploadSteps,       "kISNEEDUPLOADSTEPS",       OnLoad::File,     false),
    row("gesturePwd",              &Fields::gesturePwd,              "kGESTUREPWD",              OnLoad::File,     ""),
    row("mobileNo",                &Fields::mobileNo,                "kMOBILENO",                OnLoad::File,     ""),
    row("password",                &Fields::password,                "kPASSWORD",                OnLoad::File,     "", true),
    row("token",                   &Fields::token,                   "kTOKEN",                   OnLoad::File,     ""),
    row("expireTime",              &Fields::expireTime,              "kEXPIRETIME",              OnLoad::File,     ""),
    row("headUrl",                 &Fields::headUrl,                 "kHEADURL",                 OnLoad::File,     ""),
    row("nickName",                &Fields::nickName,                "kNICKNAME",                OnLoad::File,     ""),
    row("userName",                &Fields::userName,                "kUSERNAME",                OnLoad::File,     ""),  // the legal name goes with the identity number
    row("bankNo",                  &Fields::bankNo,                  "kBANKNO",                  OnLoad::File,     ""),
    row("bankName",                &Fields::bankName,                "kBANKNAME",                OnLoad::File,     ""),
    row("idNo",                    &Fields::idNo,                    "kIDNO",                    OnLoad::File,     ""),
    row("issueBank",               &Fields::issueBank,               "kISSUEBANK",               OnLoad::File,     -1),
    row("bankVerfiy",              &Fields::bankVerfiy,              "kBANKVERFIY",              OnLoad::File,     kKept),
    row("minRate",                 &Fields::minRate,                 "kMINRATE",                 OnLoad::File,     kKept),
    row("maxRate",                 &Fields::maxRate,                 "kMAXRATE",                 OnLoad::File,     kKept),
    row("activityNo",              &Fields::activityNo,              "k_ACTIVITYNO",             OnLoad::File,     kKept),
    row("lastUploadStepDate",      &Fields::lastUploadStepDate,      "kLASTUPLOADSTEPDATE",      OnLoad::File,     ""),
    row("lastLoginTime",           &Fields::lastLoginTime,           "kLASTLOGINTIME",           OnLoad::File,     ""),
    row("accessToken",             &Fields::accessToken,             "kACCESSTOKEN",             OnLoad::File,     ""),
    row("isEasyPassword",          &Fields::isEasyPassword,          "kISEASYPASSWORD",          OnLoad::File,     kKept),
    row("rejistrationID",          &Fields::rejistrationID,          nullptr,                    OnLoad::Kept,     ""),
    row("currRate",                &Fields::currRate,                "kCURRRATE",                OnLoad::File,     0),
    row("currIncome",              &Fields::currIncome,              "kCURRINCOME",              OnLoad::File,     0),
    row("balanceAmt",              &Fields::balanceAmt,              "kBALANCEAMT",              OnLoad::File,     "0.00"),
    row("currRank",                &Fields::currRank,                "kCURRRANK",                OnLoad::File,     "0"),
    row("expAmt",                  &Fields::expAmt,                  "kEXPAMT",                  OnLoad::File,     0),
    row("stepInterval",            &Fields::stepInterval,            "kSTEPINTERVAL",            OnLoad::File,     0),
    row("timeInterval",            &Fields::timeInterval,            "kTIMEINTERVAL",            OnLoad::File,     0),
    row("UUIDString",              &Fields::UUIDString,              "kUUID",                    OnLoad::Keychain, kKept),
    row("lastComputingIncomeTime", &Fields::lastComputingIncomeTime, "kLASTCOMPUTINGINCOMETIME", OnLoad::File,     ""),
    row("recommendStatue",         &Fields::recommendStatue,         "k_RECOMMENDSTATUS",        OnLoad::File,     kKept),
};

// One overload exists per Member alternative. A float widens to a JSON double, and an absent Text
// is written as JSON null, so its key is still present.
json encodeValue(bool v) { return v; }
json encodeValue(std::int32_t v) { return v; }
json encodeValue(float v) { return static_cast<double>(v); }
json encodeValue(const Text& v) { return v ? json(*v) : json(nullptr); }
json encodeValue(const json& v) { return v; }

// Readers: a value of the wrong kind reads as the field's empty value.
void decodeValue(const json& in, bool& out) { out = in.is_boolean() && in.get<bool>(); }

// Values outside int32_t, and any float, read as 0 rather than being truncated. For example,
// 3000000000 exceeds 2147483647 and gives 0, and 2.5 is neither integer kind.
void decodeValue(const json& in, std::int32_t& out) {
    out = 0;
    // Unsigned is tested first because nlohmann also counts unsigned numbers as integers, and a
    // value above INT64_MAX read through get<int64_t> would wrap.
    if (in.is_number_unsigned()) {
        auto v = in.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            out = static_cast<std::int32_t>(v);
    } else if (in.is_number_integer()) {
        auto v = in.get<std::int64_t>();
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            out = static_cast<std::int32_t>(v);
    }
}

// Integer JSON numbers are read as double too. NaN, infinities and magnitudes beyond FLT_MAX, such
// as 1e39, give 0 instead of an out-of-range cast.
void decodeValue(const json& in, float& out) {
    out = 0;
    if (!in.is_number()) return;
    double v = in.get<double>();
    if (std::isfinite(v) && std::fabs(v) <= FLT_MAX) out = static_cast<float>(v);
}

// Only a JSON string yields a present Text. Null, a number or a missing key leaves it absent.
void decodeValue(const json& in, Text& out) {
    out = in.is_string() ? Text(in.get<std::string>()) : std::nullopt;
}

// Keeps finite strings and numbers; booleans, objects and NaN become null. get<double> is only
// reached for float values.
void decodeValue(const json& in, json& out) {
    const bool finite = !in.is_number_float() || std::isfinite(in.get<double>());
    out = (in.is_string() || in.is_number()) && finite ? in : json(nullptr);
}

// Serialises saves so that the file always ends up with the last snapshot.
std::mutex& saveMutex() {
    static std::mutex mu;
    return mu;
}

}  // namespace

// The other record is copied under its own lock before this one is locked, so the two locks are
// never held together.
VNUserModel& VNUserModel::operator=(const VNUserModel& other) {
    if (this != &other) {
        Fields copy = other.snapshot();
        std::lock_guard<std::recursive_mutex> lock(mu_);
        f_ = std::move(copy);
    }
    return *this;
}

VNUserModel& VNUserModel::shareInstance() {
    static VNUserModel shared;
    return shared;
}

Fields VNUserModel::snapshot() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return f_;
}

// The callback runs with the lock held. Because the lock is recursive, this record's accessors can
// be called inside it without deadlocking.
void VNUserModel::update(const std::function<void(Fields&)>& change) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    change(f_);
}

void VNUserModel::reset() {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    f_ = Fields{};
}

// ---- keyed coding ----------------------------------------------------------

json VNUserModel::encodeWithCoder() const {
    const Fields f = snapshot();
    json archive = json::object();
    for (const auto& field : kFieldTable) {
        // Rows with no archive key are left out. A memoryOnly row still writes its key, but with
        // null.
        if (!field.archiveKey) continue;
        if (field.memoryOnly)
            archive[field.archiveKey] = nullptr;
        else
            std::visit([&](auto member) { archive[field.archiveKey] = encodeValue(f.*member); }, field.member);
    }
    return archive;
}

VNUserModel VNUserModel::initWithCoder(const json& archive) {
    Fields f;
    if (!archive.is_object()) return VNUserModel(f);
    // A default json is null, so a missing key decodes like a null value: a Text stays absent and
    // an int32_t becomes 0.
    static const json kMissing;
    for (const auto& field : kFieldTable) {
        // Memory-only rows are skipped even when the archive holds a value, so the password is
        // never restored from a file.
        if (!field.archiveKey || field.memoryOnly) continue;
        auto it = archive.find(field.archiveKey);
        const json& value = it == archive.end() ? kMissing : *it;
        std::visit([&](auto member) { decodeValue(value, f.*member); }, field.member);
    }
    return VNUserModel(std::move(f));
}

// ---- the shared record and its file ----------------------------------------

void VNUserModel::saveLoginUserInfo() {
    // Held for the whole write, so saves from different threads cannot interleave, and the last
    // one to take the lock decides the file.
    std::lock_guard<std::mutex> lock(saveMutex());
    VNPublicStorage::newInstance().archiverDataWithObject(shareInstance());
}

void VNUserModel::loadLoginUserInfo() {
    // Decoded into a separate record first, so the shared lock is held only for the copy below.
    // With no readable record, every File row loads its empty value.
    const auto fromFile = VNPublicStorage::newInstance().unArchiverDataWithKey();
    const Fields file = fromFile ? fromFile->snapshot() : Fields{};
    // The keychain's id; when the keychain is spoiled or cannot be read, the
    // one the intact record holds rather than a new one.
    const Text deviceId = StringUtils::genUUIDString(file.UUIDString);

    shareInstance().update([&](Fields& f) {
        for (const auto& field : kFieldTable) {
            std::visit(
                [&](auto member) {
                    using T = std::remove_reference_t<decltype(f.*member)>;
                    // A File row takes the file's value, and a Keychain row, which must be Text,
                    // takes deviceId. A Kept row is left untouched. if constexpr stops Text being
                    // assigned to a bool or float member.
                    if (field.onLoad == OnLoad::File) {
                        f.*member = file.*member;
                    } else if constexpr (std::is_same_v<T, Text>) {
                        if (field.onLoad == OnLoad::Keychain) f.*member = deviceId;
                    }
                },
                field.member);
        }
    });
}

// Resets only rows that have an afterLogout value. For example, isLogined becomes false, issueBank
// -1 and balanceAmt the text 0.00.
void VNUserModel::clearForLogout() {
    shareInstance().update([](Fields& f) {
        for (const auto& field : kFieldTable) {
            if (!field.afterLogout) continue;
            std::visit(
                [&](auto member) {
                    using T = std::remove_reference_t<decltype(f.*member)>;
                    f.*member = std::get<T>(*field.afterLogout);
                },
                field.member);
        }
    });
    // Called after update returns, so the record's lock is not held while the file lock is taken
    // and the file is written.
    saveLoginUserInfo();
    VNSaveDataUtils::removeUserDefaultsForKey(kHistoryStepDataKey);
    for (const char* key : {kInviteTotalAmountKey, kNotificationLastTimeKey, kPushInformationListKey})
        VNSaveDataUtils::removeUserDefaultsForKey(key);
}

const std::vector<FieldInfo>& VNUserModel::fieldTable() { return kFieldTable; }

// Builds one ModelProperty per row, in table order, from a snapshot. An absent Text or a null json
// leaves the ModelValue default-constructed, and int32_t widens to int64_t.
std::vector<ModelProperty> VNUserModel::modelProperties() const {
    const Fields f = snapshot();
    std::vector<ModelProperty> out;
    out.reserve(kFieldTable.size());
    for (const auto& field : kFieldTable) {
        ModelValue value;
        std::visit(
            [&](auto member) {
                const auto& v = f.*member;
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, Text>) {
                    if (v) value = *v;
                } else if constexpr (std::is_same_v<T, json>) {
                    if (!v.is_null()) value = v;
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    value = static_cast<std::int64_t>(v);
                } else {
                    value = v;
                }
            },
            field.member);
        out.push_back({field.name, std::move(value)});
    }
    return out;
}

}  // namespace strido
