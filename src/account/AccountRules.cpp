/*
 * Turns optional form text into the message of the first rule it breaks, or nothing when it
 * passes. Each check runs its rules in a fixed order and stops at the first failure. Password
 * results come from Wrapper::checkLoginPWD, whose codes 1, 2 and 3 map to the short,
 * letters-and-digits and too-simple messages. Typing limits go through the UTF-16 text helpers.
 */
#include "account/AccountRules.h"

#include "account/AccountTexts.h"
#include "core/util/NSStringWrapper.h"
#include "core/util/TextUnits.h"
#include "platform/Blank.h"

namespace strido::account {

namespace {

// Absent text counts as empty before it is trimmed.
std::string trimmed(const Text& text) { return textunits::trimWhitespaceAndNewlines(text.value_or("")); }

// The password rules where a password is chosen (too simple is refused).
std::optional<std::string> chosenPasswordCheck(const Text& password, const char* tooShort) {
    // Any result other than 1, 2 or 3 lets the password through.
    switch (Wrapper::checkLoginPWD(password)) {
    case 1: return std::string(tooShort);
    case 2: return std::string(kPasswordLettersAndDigits);
    case 3: return std::string(kPasswordTooSimple);
    default: return std::nullopt;
    }
}

}  // namespace

bool isMobileNumber(const std::string& text) {
    // Bytes are counted, but only ASCII digits pass the loop, so bytes equal digits. For example,
    // a ten-digit number fails here.
    if (text.size() != kMobileMaxLength) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isBlank(const Text& text) { return !text || platform::isBlank(*text); }

std::optional<std::string> loginCheck(const Text& mobile, const Text& password) {
    // The number is not trimmed here, so " 13800138000" fails at login but passes smsRequestCheck.
    if (!isMobileNumber(mobile.value_or(""))) return std::string(kMobileLengthWrong);
    switch (Wrapper::checkLoginPWD(password)) {
    case 1: return std::string(kPasswordTooShort);
    case 2: return std::string(kPasswordLettersAndDigits);
    // Result 3 falls through to this default, so it is not refused.
    default: return std::nullopt;  // too simple still logs in
    }
}

std::optional<std::string> smsRequestCheck(const Text& mobile) {
    if (!isMobileNumber(trimmed(mobile))) return std::string(kMobileLengthWrong);
    return std::nullopt;
}

std::optional<std::string> registrationCheck(const Text& mobile, const Text& code, const Text& password) {
    if (auto e = smsRequestCheck(mobile)) return e;
    // A trimmed code under four UTF-16 units is refused; a longer one is not refused here.
    if (textunits::utf16Length(trimmed(code)) < kSmsCodeMaxLength) return std::string(kSmsCodeTooShort);
    return chosenPasswordCheck(password, kPasswordTooShort);
}

std::optional<std::string> phoneChangeCheck(const Text& mobile, const Text& code) {
    if (auto e = smsRequestCheck(mobile)) return e;
    if (textunits::utf16Length(trimmed(code)) < kSmsCodeMaxLength) return std::string(kSmsCodeTooShort);
    return std::nullopt;
}

std::optional<std::string> loginPasswordChangeCheck(const Text& oldPassword, const Text& newPassword,
                                                    const Text& confirmPassword) {
    // A mismatched confirmation is reported before the same-as-old check. Absent values compare as
    // empty strings.
    if (newPassword.value_or("") != confirmPassword.value_or("")) return std::string(kPasswordsDiffer);
    if (newPassword.value_or("") == oldPassword.value_or("")) return std::string(kPasswordsSame);
    // Only the old password's length is checked.
    if (Wrapper::checkLoginPWD(oldPassword) == 1) return std::string(kOldPasswordTooShort);
    return chosenPasswordCheck(newPassword, kNewPasswordTooShort);
}

std::optional<std::string> textAfterEdit(const std::string& current, ui::TextRange range, const std::string& replacement) {
    return ui::text16::replace(current, range, replacement);
}

bool editKeepsLimit(const std::string& current, ui::TextRange range, const std::string& replacement,
                    std::size_t maxUnits) {
    // An empty replacement is a deletion, accepted without checking the range.
    if (replacement.empty()) return true;
    auto next = textAfterEdit(current, range, replacement);
    // A range that does not fit the text gives nothing, so the edit is refused.
    return next && ui::text16::length(*next) <= maxUnits;
}

}  // namespace strido::account
