#pragma once
// The account forms' checks and typing limits, as plain rules: each check
// answers the text of the first rule broken, in the forms' order, or nothing
// when the values may be sent.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/ui/controls/TextRange.h"

namespace strido::account {

using Text = std::optional<std::string>;

// Field limits in UTF-16 units.
inline constexpr std::size_t kMobileMaxLength = 11;
inline constexpr std::size_t kSmsCodeMaxLength = 4;
inline constexpr std::size_t kPasswordMaxLength = 16;

// A mobile number is exactly eleven ASCII digits.
bool isMobileNumber(const std::string& text);

// Login: the number as typed, then the password's length and kinds (a
// too-simple password may still log in).
std::optional<std::string> loginCheck(const Text& mobile, const Text& password);
// Registration and the forgotten password: number (trimmed), SMS code of
// four, a password that is long enough, mixed and not too simple.
std::optional<std::string> registrationCheck(const Text& mobile, const Text& code, const Text& password);
// The SMS-code button of the registration and forgotten-password forms.
std::optional<std::string> smsRequestCheck(const Text& mobile);
// A change of mobile number: the new number (trimmed) and the code.
std::optional<std::string> phoneChangeCheck(const Text& mobile, const Text& code);
// A change of login password: confirmation first, then old and new the
// same, the old password's length, the new password's rules.
std::optional<std::string> loginPasswordChangeCheck(const Text& oldPassword, const Text& newPassword,
                                                    const Text& confirmPassword);

// The text after replacing the range (UTF-16 units), or nothing when the
// range does not fit the text.
std::optional<std::string> textAfterEdit(const std::string& current, ui::TextRange range, const std::string& replacement);
// Whether an edit may go in: a deletion always may; any other edit (typed or
// pasted) when the resulting text holds at most maxUnits units.
bool editKeepsLimit(const std::string& current, ui::TextRange range, const std::string& replacement, std::size_t maxUnits);

// Blank: absent, or nothing but white space and newlines (platform::isBlank).
bool isBlank(const Text& text);

}  // namespace strido::account
