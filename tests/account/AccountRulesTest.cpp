// The account forms' checks and typing limits, as tables: each row the
// values, then the text a user is shown (empty: the values go out).
#include <gtest/gtest.h>

#include "account/AccountRules.h"
#include "account/TouchIDUtils.h"

using namespace strido;
using account::Text;

namespace {

// No problem maps to the empty string, so a row's "" means the values are accepted.
std::string shown(const std::optional<std::string>& problem) { return problem.value_or(""); }

// Each row expects the text of the first rule the values break. The mobile rule comes before both
// password rules, so a bad number hides a short password.
TEST(AccountRules, LoginChecksInOrder) {
    struct Row {
        Text mobile, password;
        const char* text;
    } rows[] = {
        {"1380000000", "abc12345", "手机号码长度不正确"},    // ten digits
        {"138000000001", "abc12345", "手机号码长度不正确"},  // twelve
        {"1380000000a", "abc12345", "手机号码长度不正确"},   // not all digits
        {" 13800000000", "abc12345", "手机号码长度不正确"},  // the number as typed is judged
        {std::nullopt, "abc12345", "手机号码长度不正确"},
        {"13800000000", "abc1234", "密码至少需要8位"},
        {"13800000000", "12345678", "密码为数字和字母组合"},
        {"13800000000", "abc12345", ""},
        {"13800000000", "ab123456", ""},  // too simple still logs in
    };
    // On failure the streamed values name the row, with "-" standing for an absent value.
    for (const auto& r : rows)
        EXPECT_EQ(shown(account::loginCheck(r.mobile, r.password)), r.text) << r.mobile.value_or("-") << " "
                                                                            << r.password.value_or("-");
}

// Unlike login, a password of letters and digits can still be refused here as too simple
// (ab123456). Also unlike login, surrounding spaces on the number are accepted. A code written
// with spaces around three digits is still judged short.
TEST(AccountRules, RegistrationAndResetChecksInOrder) {
    struct Row {
        Text mobile, code, password;
        const char* text;
    } rows[] = {
        {std::nullopt, std::nullopt, std::nullopt, "手机号码长度不正确"},
        {"", "1234", "abc12345", "手机号码长度不正确"},
        {"1380000000", "1234", "abc12345", "手机号码长度不正确"},
        {"13800000000", std::nullopt, "abc12345", "验证码不足4位"},
        {"13800000000", "123", "abc12345", "验证码不足4位"},
        {"13800000000", " 123 ", "abc12345", "验证码不足4位"},
        {"13800000000", "1234", "abc1234", "密码至少需要8位"},
        {"13800000000", "1234", "abcdefgh", "密码为数字和字母组合"},
        {"13800000000", "1234", "ab123456", "您的密码过于简单"},
        {" 13800000000 ", "1234", "abc12345", ""},  // trimmed here
    };
    for (const auto& r : rows)
        EXPECT_EQ(shown(account::registrationCheck(r.mobile, r.code, r.password)), r.text)
            << r.mobile.value_or("-") << " " << r.code.value_or("-") << " " << r.password.value_or("-");
}

TEST(AccountRules, ChangeOfNumberChecks) {
    struct Row {
        Text mobile, code;
        const char* text;
    } rows[] = {
        {"1380000000", "1234", "手机号码长度不正确"},
        {"1380000000a", "1234", "手机号码长度不正确"},
        {"13800000000", "123", "验证码不足4位"},
        {"13800000000", "1234", ""},
    };
    // Only the number and the code are judged; the number must be eleven digits and the code at
    // least four characters.
    for (const auto& r : rows) EXPECT_EQ(shown(account::phoneChangeCheck(r.mobile, r.code)), r.text);
}

// The mismatch between new and confirm is tested first, so even one-letter values report it.
// Equality of old and new comes next, then the length of the old password. After that come the
// length, mix and simplicity of the new one.
TEST(AccountRules, ChangeOfLoginPasswordChecksInOrder) {
    struct Row {
        Text oldPassword, newPassword, confirm;
        const char* text;
    } rows[] = {
        {"a", "b", "c", "您输入的密码和确认密码不一致"},  // before any other rule
        {"abc12345", "abc12345", "abc12345", "新旧密码不能相同"},
        {"abc1234", "xyz12345", "xyz12345", "原密码至少需要8位"},
        {"abcdefgh", "xyz12345", "xyz12345", ""},  // the old password is only measured
        {"abc12345", "xyz1234", "xyz1234", "新密码至少需要8位"},
        {"abc12345", "xyzabcde", "xyzabcde", "密码为数字和字母组合"},
        {"abc12345", "xy123456", "xy123456", "您的密码过于简单"},
        {"abc12345", "xyz98765", "xyz98765", ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(shown(account::loginPasswordChangeCheck(r.oldPassword, r.newPassword, r.confirm)), r.text)
            << r.oldPassword.value_or("") << "/" << r.newPassword.value_or("") << "/" << r.confirm.value_or("");
}

// An edit is accepted when the text it leaves fits the limit: current length minus the range's
// length plus the replacement's length. For "138" with range {1, 2} and eight nines, that is 3 - 2
// + 8 = 9, which fits 11. With twelve nines it is 13, which does not. A range reaching past the
// text's end is refused.
TEST(AccountRules, TypingLimitsJudgeTheTextAnEditLeaves) {
    struct Row {
        const char* current;
        ui::TextRange range;
        const char* replacement;
        std::size_t limit;
        bool accepted;
    } rows[] = {
        {"1380000000", {10, 0}, "1", 11, true},           // the eleventh digit
        {"13800000000", {11, 0}, "1", 11, false},         // a twelfth
        {"13800000000", {10, 1}, "", 11, true},           // a deletion always goes in
        {"", {0, 0}, "138000000001", 11, false},          // a paste too long for the field
        {"138", {1, 2}, "99999999", 11, true},            // a paste over a selection: 1 + 8 + 0
        {"138", {1, 2}, "999999999999", 11, false},
        {"abcdefghijklmno", {15, 0}, "p", 16, true},      // the sixteenth
        {"abcdefghijklmnop", {16, 0}, "q", 16, false},
        {"abc", {5, 0}, "d", 16, false},                  // a range past the end
    };
    for (const auto& r : rows)
        EXPECT_EQ(account::editKeepsLimit(r.current, r.range, r.replacement, r.limit), r.accepted)
            << r.current << " +" << r.replacement;
}

// Only the first three errors have their own availability text; every other one gets the same
// unknown-error text. Those first three have an empty prompt text.
TEST(AccountRules, FingerprintTextsByAnswer) {
    using platform::AuthError;
    struct Row {
        std::optional<AuthError> error;
        const char* availability;
        const char* prompt;
    } rows[] = {
        {AuthError::NotEnrolled, "您的设备没有录入指纹", ""},
        {AuthError::PasscodeNotSet, "您的设备未开启指纹密码", ""},
        {AuthError::NotAvailable, "您的设备不支持", ""},
        {AuthError::SystemCancel, "未知错误", "系统取消指纹验证"},
        {AuthError::UserFallback, "未知错误", "您选择输入密码"},
        {AuthError::UserCancel, "未知错误", "您取消指纹验证"},
        {AuthError::AuthenticationFailed, "未知错误", "Touch ID验证失败"},
    };
    // Each error is looked up twice, once for the availability message and once for the prompt
    // message.
    for (const auto& r : rows) {
        EXPECT_EQ(TouchIDUtils::availabilityMessage(r.error), r.availability);
        EXPECT_EQ(TouchIDUtils::promptMessage(r.error), r.prompt);
    }
}

}  // namespace
