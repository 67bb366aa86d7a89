#include "core/store/VNUserModel.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <variant>

#include "core/store/VNPublicStorage.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/util/StringUtils.h"

namespace strido {

using nlohmann::json;
using Fields = VNUserModel::Fields;
using Text = VNUserModel::Text;

namespace {

// The login password is kept in memory only: its key is archived empty and
// whatever an older file holds under it is not read back.
constexpr const char* kPasswordKey = "kPASSWORD";

// One archived field: its key and where it lives in the record.
using Member = std::variant<bool Fields::*, std::int32_t Fields::*, float Fields::*, Text Fields::*,
                            json Fields::*>;
struct ArchivedField {
    const char* key;
    Member member;
};

// The 34 archived fields with their archive keys (the push registration id
// is this run's only and is not archived).
const ArchivedField kArchivedFields[] = {
    {"kISLOGINED", &Fields::isLogined},
    {"kISSETGESTUREPWD", &Fields::isSetGesturePwd},
    {"kISOPENTOUCHID", &Fields::isOpenTouchID},
    {"kISNEEDUPLOADSTEPS", &Fields::isNeedUploadSteps},
    {"kGESTUREPWD", &Fields::gesturePwd},
    {"kMOBILENO", &Fields::mobileNo},
    {kPasswordKey, &Fields::password},
    {"kTOKEN", &Fields::token},
    {"kEXPIRETIME", &Fields::expireTime},
    {"kHEADURL", &Fields::headUrl},
    {"kNICKNAME", &Fields::nickName},
    {"kUSERNAME", &Fields::userName},
    {"kBANKNO", &Fields::bankNo},
    {"kBANKNAME", &Fields::bankName},
    {"kIDNO", &Fields::idNo},
    {"kISSUEBANK", &Fields::issueBank},
    {"kBANKVERFIY", &Fields::bankVerfiy},
    {"kMINRATE", &Fields::minRate},
    {"kMAXRATE", &Fields::maxRate},
    {"k_ACTIVITYNO", &Fields::activityNo},
    {"kLASTUPLOADSTEPDATE", &Fields::lastUploadStepDate},
    {"kLASTLOGINTIME", &Fields::lastLoginTime},
    {"kACCESSTOKEN", &Fields::accessToken},
    {"kISEASYPASSWORD", &Fields::isEasyPassword},
    {"kCURRRATE", &Fields::currRate},
    {"kCURRINCOME", &Fields::currIncome},
    {"kBALANCEAMT", &Fields::balanceAmt},
    {"kCURRRANK", &Fields::currRank},
    {"kEXPAMT", &Fields::expAmt},
    {"kSTEPINTERVAL", &Fields::stepInterval},
    {"kTIMEINTERVAL", &Fields::timeInterval},
    {"kUUID", &Fields::UUIDString},
    {"kLASTCOMPUTINGINCOMETIME", &Fields::lastComputingIncomeTime},
    {"k_RECOMMENDSTATUS", &Fields::recommendStatue},
};

json encodeValue(bool v) { return v; }
json encodeValue(std::int32_t v) { return v; }
json encodeValue(float v) { return static_cast<double>(v); }
json encodeValue(const Text& v) { return v ? json(*v) : json(nullptr); }
json encodeValue(const json& v) { return v; }

// Readers: a value of the wrong kind reads as the field's empty value.
void decodeValue(const json& in, bool& out) { out = in.is_boolean() && in.get<bool>(); }

void decodeValue(const json& in, std::int32_t& out) {
    out = 0;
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

void decodeValue(const json& in, float& out) {
    out = 0;
    if (!in.is_number()) return;
    double v = in.get<double>();
    if (std::isfinite(v) && std::fabs(v) <= FLT_MAX) out = static_cast<float>(v);
}

void decodeValue(const json& in, Text& out) {
    out = in.is_string() ? Text(in.get<std::string>()) : std::nullopt;
}

void decodeValue(const json& in, json& out) {
    out = (in.is_string() || in.is_number()) ? in : json(nullptr);
}

// Serialises saves so that the file always ends up with the last snapshot.
std::mutex& saveMutex() {
    static std::mutex mu;
    return mu;
}

}  // namespace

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

void VNUserModel::update(const std::function<void(Fields&)>& change) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    change(f_);
}

void VNUserModel::reset() {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    f_ = Fields{};
}

std::int32_t VNUserModel::recommendStatueIntValue() const {
    json v = recommendStatue();
    if (v.is_number_integer()) {
        std::int32_t out = 0;
        decodeValue(v, out);
        return out;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(d);
        return 0;
    }
    if (v.is_string()) {
        // Leading blanks, an optional sign and digits; anything else ends it.
        long long n = std::strtoll(v.get_ref<const std::string&>().c_str(), nullptr, 10);
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) return 0;
        return static_cast<std::int32_t>(n);
    }
    return 0;
}

// ---- keyed coding ----------------------------------------------------------

json VNUserModel::encodeWithCoder() const {
    const Fields f = snapshot();
    json archive = json::object();
    for (const auto& field : kArchivedFields) {
        std::visit([&](auto member) { archive[field.key] = encodeValue(f.*member); }, field.member);
    }
    archive[kPasswordKey] = nullptr;
    return archive;
}

VNUserModel VNUserModel::initWithCoder(const json& archive) {
    Fields f;
    if (!archive.is_object()) return VNUserModel(f);
    static const json kMissing;
    for (const auto& field : kArchivedFields) {
        auto it = archive.find(field.key);
        const json& value = it == archive.end() ? kMissing : *it;
        std::visit([&](auto member) { decodeValue(value, f.*member); }, field.member);
    }
    f.password = std::nullopt;
    return VNUserModel(std::move(f));
}

// ---- the shared record and its file ----------------------------------------

void VNUserModel::saveLoginUserInfo() {
    std::lock_guard<std::mutex> lock(saveMutex());
    VNPublicStorage::newInstance().archiverDataWithObject(shareInstance());
}

void VNUserModel::loadLoginUserInfo() {
    const Fields file = VNPublicStorage::newInstance().unArchiverDataWithKey().value_or(VNUserModel()).snapshot();
    const std::string deviceId = StringUtils::genUUIDString();

    shareInstance().update([&](Fields& f) {
        f.isSetGesturePwd = file.isSetGesturePwd;
        f.gesturePwd = file.gesturePwd;
        f.isOpenTouchID = file.isOpenTouchID;
        f.isLogined = file.isLogined;
        f.mobileNo = file.mobileNo;
        f.password = file.password;
        f.headUrl = file.headUrl;
        f.nickName = file.nickName;
        f.bankNo = file.bankNo;
        f.bankName = file.bankName;
        f.idNo = file.idNo;
        f.token = file.token;
        f.expireTime = file.expireTime;
        f.userName = file.userName;
        f.issueBank = file.issueBank;
        f.lastUploadStepDate = file.lastUploadStepDate;
        f.lastLoginTime = file.lastLoginTime;
        f.accessToken = file.accessToken;
        f.isNeedUploadSteps = file.isNeedUploadSteps;
        f.isEasyPassword = file.isEasyPassword;
        f.bankVerfiy = file.bankVerfiy;
        f.minRate = file.minRate;
        f.maxRate = file.maxRate;
        f.activityNo = file.activityNo;
        f.currRate = file.currRate;
        f.currIncome = file.currIncome;
        f.currRank = file.currRank;
        f.balanceAmt = file.balanceAmt;
        f.UUIDString = deviceId;  // from the keychain, never from the file
        f.expAmt = file.expAmt;
        f.stepInterval = file.stepInterval;
        f.timeInterval = file.timeInterval;
        f.lastComputingIncomeTime = file.lastComputingIncomeTime;
        f.recommendStatue = file.recommendStatue;
        // rejistrationID keeps this run's value.
    });
}

void VNUserModel::clearForLogout() {
    shareInstance().update([](Fields& f) {
        f.isSetGesturePwd = false;
        f.gesturePwd = "";
        f.isOpenTouchID = false;
        f.isLogined = false;
        f.isNeedUploadSteps = false;
        f.mobileNo = "";
        f.password = "";
        f.headUrl = "";
        f.nickName = "";
        f.bankNo = "";
        f.bankName = "";
        f.idNo = "";
        f.token = "";
        f.expireTime = "";
        f.issueBank = -1;
        f.lastLoginTime = "";
        f.lastUploadStepDate = "";
        f.accessToken = "";
        f.rejistrationID = "";
        f.currRate = 0;
        f.currIncome = 0;
        f.currRank = "0";
        f.balanceAmt = "0.00";
        f.expAmt = 0;
        f.stepInterval = 0;
        f.timeInterval = 0;
        f.lastComputingIncomeTime = "";
        // userName, bankVerfiy, minRate, maxRate, activityNo, isEasyPassword,
        // UUIDString and recommendStatue stay.
    });
    saveLoginUserInfo();
    VNSaveDataUtils::removeUserDefaultsForKey(kHistoryStepDataKey);
    for (const char* key : {kInviteTotalAmountKey, kNotificationLastTimeKey, kPushInformationListKey})
        VNSaveDataUtils::removeUserDefaultsForKey(key);
}

}  // namespace strido
