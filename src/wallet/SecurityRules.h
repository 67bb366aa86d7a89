#pragma once
// The pay-security screens' decisions, apart from the screens: the checks of
// the three pay-password forms in their order, the routing by the
// pay-password status, the question picker's rows, the answers' checks and
// the safety chart's rows.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/service/PayPasswordStatus.h"
#include "wallet/VNQuestionModel.h"

namespace strido::security {

// The longest pay password a field takes by typing, and the longest answer.
inline constexpr std::size_t kPayPasswordLength = 6;
inline constexpr std::size_t kAnswerMaxLength = 15;

// Exactly six ASCII digits: the only shape a new pay password may have.
bool isSixAsciiDigits(std::string_view text);
// Length in characters as the phone counts them (UTF-16 units).
std::size_t characters(std::string_view text);

// The set screen's checks of the two entries, in order: too short, not the
// same, not six digits, too simple. Nothing when the password may be sent.
std::optional<std::string> setPasswordProblem(const std::string& password, const std::string& confirmation);
// The reset screen's checks: the same order with the reset screen's words.
std::optional<std::string> resetPasswordProblem(const std::string& password, const std::string& confirmation);
// The change form's own checks: either password too short, new equal to old,
// new not equal to its confirmation.
std::optional<std::string> changeFormProblem(const std::string& oldPassword, const std::string& newPassword,
                                             const std::string& confirmation);
// The change screen's rule for the new password: six digits, not too simple.
std::optional<std::string> changeScreenProblem(const std::string& newPassword);

// The picker's rows for the current question row: the list in order without
// the questions chosen on the rows (t1, t2, t3; empty when not chosen),
// except the current row's own choice (tc), which stays and is selected.
struct QuestionRows {
    std::vector<VNQuestionModel> rows;
    int selected = 0;  // the current row's own question, or 0
};
QuestionRows questionRowsFor(const std::vector<VNQuestionModel>& all, const std::string& t1, const std::string& t2,
                             const std::string& t3, const std::string& tc);

// An answer as sent: without the blanks around it.
std::string trimAnswer(const std::string& answer);
enum class AnswerCheck { Ready, SomeEmpty, SomeTooLong };
AnswerCheck checkAnswers(const std::array<std::string, 3>& trimmedAnswers);

// One row of the safety chart.
struct SafetyRow {
    std::string name;
    double value = 0;  // "22.57%" reads 22.57
};
// The rows of a safety-guarantee result: a list of objects, each value a
// share in percent within [0, 100] ("22.57%" or 22.57); nothing when the
// result is not that.
std::optional<std::vector<SafetyRow>> readSafetyRows(const nlohmann::json& result);
// The page a paged view rests on nearest to an offset.
int pageAtOffset(double offsetX, double pageWidth);

}  // namespace strido::security
