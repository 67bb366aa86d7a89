#pragma once
// What a call answers: the reply codes of the stand-in and the reply itself,
// written into the envelope {code, desc, access_token, content}.

#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace standin {

using json = nlohmann::json;

// Reply codes of the stand-in (0 is success).
namespace code {
constexpr int kOk = 0;
constexpr int kInternal = 1000;
constexpr int kBadRequest = 1001;
constexpr int kTooLarge = 1002;
constexpr int kBadSignature = 1003;
constexpr int kNotFound = 1004;
constexpr int kBadText = 1005;
constexpr int kBadPhone = 2001;
constexpr int kPhoneTaken = 2002;
constexpr int kPhoneUnknown = 2003;
constexpr int kBadSmsCode = 2004;
constexpr int kSmsTooOften = 2005;
constexpr int kBadLogin = 2006;
constexpr int kBadPasswordRule = 2007;
constexpr int kPasswordsDiffer = 2008;
constexpr int kNoAgreement = 2009;
constexpr int kStepCheck = 3001;
constexpr int kStepDate = 3002;
constexpr int kNoHistory = 9301;
constexpr int kNickname = 5001;
constexpr int kImage = 5002;
constexpr int kFeedback = 5003;
constexpr int kInvite = 6001;
constexpr int kPayNotSet = 8101;
constexpr int kPayAlreadySet = 8102;
constexpr int kPayTooSimple = 8103;
constexpr int kWrongPayPassword = 8116;
constexpr int kAnswersFirst = 8117;
constexpr int kWrongAnswers = 8118;
constexpr int kQuestions = 8119;
constexpr int kNoCard = 8120;
constexpr int kCardBound = 8121;
constexpr int kBalanceTooHigh = 8122;
constexpr int kPayCheckFirst = 8123;
constexpr int kIdentity = 8124;
constexpr int kCardReleased = 8125;
constexpr int kAmount = 8130;
constexpr int kRechargeLimit = 8131;
constexpr int kInsufficient = 8132;
constexpr int kWithdrawCount = 8133;
constexpr int kWithdrawLimit = 8134;
constexpr int kRechargeToken = 8135;
constexpr int kPayNone = 9103;
constexpr int kPayLetters = 9104;
constexpr int kPayDigits = 9105;
constexpr int kLoginInvalid = 9902;
}  // namespace code

struct Reply {
    int code = 0;
    std::string desc = "成功";
    json content = nullptr;
    // A failure normally undoes the call's writes; some failures must keep
    // them (an SMS code attempt counted, a pay-password key used up, a wrong
    // password counted).
    bool keepWrites = false;
    // The handler has done a piece of long work: what it wrote is committed
    // and it is called again, after the other callers waiting, to go on.
    bool more = false;
};

inline Reply ok(json content = nullptr, std::string desc = "成功") { return Reply{0, std::move(desc), std::move(content)}; }
inline Reply fail(int c, std::string desc, bool keep = false) { return Reply{c, std::move(desc), nullptr, keep}; }
inline Reply morePieces() {
    Reply r;
    r.more = true;
    return r;
}

// Thrown for input that does not have the expected shape; becomes 1001.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The JSON text of a reply envelope.
std::string envelope(const Reply& r, const std::optional<std::string>& ticket);

}  // namespace standin
