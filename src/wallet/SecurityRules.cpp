/*
 * Validates pay passwords for the set, reset and change forms and filters the security-question
 * rows. It also checks question answers, reads the safety chart rows from a service reply and maps
 * a scroll offset to a page. Lengths in the messages' sense are counted in UTF-16 units through
 * `characters`. The digit check in `isSixAsciiDigits` counts bytes and accepts only ASCII
 * '0'..'9'. The set and reset checks share one sequence and differ only in their message texts.
 */
#include "wallet/SecurityRules.h"

#include <cmath>

#include "core/service/ReplyValues.h"
#include "core/store/VNUserModel.h"
#include "core/util/NSStringWrapper.h"
#include "core/util/StringUtils.h"
#include "core/util/TextUnits.h"
#include "wallet/SecurityTexts.h"

namespace strido::security {

// `size()` counts bytes, so a full-width digit or any non-ASCII character fails, as does any
// letter.
bool isSixAsciiDigits(std::string_view text) {
    if (text.size() != kPayPasswordLength) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The count is in UTF-16 units. A character outside the Basic Multilingual Plane counts as 2,
// while a two-byte UTF-8 character counts as 1.
std::size_t characters(std::string_view text) { return textunits::utf16Length(text); }

namespace {

// The set and reset screens differ only in their words.
std::optional<std::string> newPasswordProblem(const std::string& p, const std::string& c, const char* tooShort,
                                              const char* differ) {
    // Length is checked before equality. For example, "12345" against "123456" gives the too-short
    // text, not the mismatch text.
    if (characters(p) < kPayPasswordLength || characters(c) < kPayPasswordLength) return std::string(tooShort);
    if (p != c) return std::string(differ);
    // A paste can bring letters or more than six characters: that is not a
    // pay password at all, whatever pattern it has.
    if (!isSixAsciiDigits(p)) return std::string(tooShort);
    // This simplicity check runs only on a password that is already exactly six ASCII digits and
    // matches its confirmation.
    if (!Wrapper::checkPayForPWD(p)) return std::string(kTooSimple);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> setPasswordProblem(const std::string& password, const std::string& confirmation) {
    return newPasswordProblem(password, confirmation, kSetTooShort, kSetDiffer);
}

std::optional<std::string> resetPasswordProblem(const std::string& password, const std::string& confirmation) {
    return newPasswordProblem(password, confirmation, kResetTooShort, account::kPasswordsDiffer);
}

std::optional<std::string> changeFormProblem(const std::string& oldPassword, const std::string& newPassword,
                                             const std::string& confirmation) {
    // The order is length, then same-as-old, then confirmation mismatch. There is no digit or
    // simplicity check here; `changeScreenProblem` does that on the new password alone.
    if (characters(newPassword) < kPayPasswordLength || characters(oldPassword) < kPayPasswordLength)
        return std::string(kChangeNotSixDigits);
    if (newPassword == oldPassword) return std::string(account::kPasswordsSame);
    if (newPassword != confirmation) return std::string(account::kPasswordsDiffer);
    return std::nullopt;
}

std::optional<std::string> changeScreenProblem(const std::string& newPassword) {
    if (!isSixAsciiDigits(newPassword)) return std::string(kChangeNotSixDigits);
    if (!Wrapper::checkPayForPWD(newPassword)) return std::string(kTooSimple);
    return std::nullopt;
}

// Questions already chosen in the other slots are dropped, except the one named by `tc`, which
// stays even if another slot names it too. An empty title matches nothing. For example, with A, B,
// C, D, t1 = A and tc = C, the rows are B, C, D and `selected` is 1.
QuestionRows questionRowsFor(const std::vector<VNQuestionModel>& all, const std::string& t1, const std::string& t2,
                             const std::string& t3, const std::string& tc) {
    QuestionRows out;
    for (const auto& q : all) {
        const std::string& t = q.questionTitle;
        const bool own = !tc.empty() && t == tc;
        if (!own && ((!t1.empty() && t == t1) || (!t2.empty() && t == t2) || (!t3.empty() && t == t3))) continue;
        if (own) out.selected = static_cast<int>(out.rows.size());
        out.rows.push_back(q);
    }
    return out;
}

std::string trimAnswer(const std::string& answer) { return textunits::trimWhitespaceAndNewlines(answer); }

AnswerCheck checkAnswers(const std::array<std::string, 3>& trimmedAnswers) {
    // Every answer is checked for emptiness before any is checked for length, so an empty answer
    // is reported even when another is too long.
    for (const auto& a : trimmedAnswers)
        if (StringUtils::isNullOrEmpty(a)) return AnswerCheck::SomeEmpty;
    for (const auto& a : trimmedAnswers)
        if (characters(a) > kAnswerMaxLength) return AnswerCheck::SomeTooLong;
    return AnswerCheck::Ready;
}

namespace {

// A share of the whole in percent, sent as "22.57%" or as a figure: a figure
// within [0, 100] once the sign is off.
std::optional<double> shareValue(const nlohmann::json& value) {
    // A non-string value goes straight to the 0..100 check. In a string, one trailing '%' is
    // dropped, so "22.57%" is read as "22.57".
    if (!value.is_string()) return net::figureValue(value, 0, 100);
    std::string text = value.get<std::string>();
    if (!text.empty() && text.back() == '%') text.pop_back();
    return net::figureValue(nlohmann::json(text), 0, 100);
}

}  // namespace

// The result is all or nothing. A non-array, a non-object entry or an unreadable share gives no
// rows at all, while an empty array gives an empty list. A missing name becomes "".
std::optional<std::vector<SafetyRow>> readSafetyRows(const nlohmann::json& result) {
    if (!result.is_array()) return std::nullopt;
    std::vector<SafetyRow> rows;
    for (const auto& entry : result) {
        if (!entry.is_object()) return std::nullopt;
        const auto share = shareValue(net::member(entry, "value"));
        if (!share) return std::nullopt;
        SafetyRow row;
        row.name = net::textValue(net::member(entry, "name")).value_or("");
        row.value = *share;
        rows.push_back(std::move(row));
    }
    return rows;
}

int pageAtOffset(double offsetX, double pageWidth) {
    // A zero, negative or NaN width gives page 0. Otherwise the result rounds to the nearest page:
    // with width 320, an offset of 159 gives 0, 161 gives 1 and 480 gives 2.
    if (!(pageWidth > 0)) return 0;
    return static_cast<int>(std::floor((offsetX - pageWidth / 2) / pageWidth)) + 1;
}

}  // namespace strido::security
