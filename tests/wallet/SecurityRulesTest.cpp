// The pay-security decisions as tables: each pay-password form's checks in
// their order with their texts, the status routing, the question picker's
// rows, the answers' limits and the safety chart's rows.
#include <gtest/gtest.h>

#include "wallet/SecurityRules.h"
#include "wallet/VNBandingService.h"

using namespace strido;
using namespace strido::security;

namespace {

// Each row pairs one password and confirmation with the text the set screen and the reset screen
// should each give. Both screens run the same checks in the same order but word them differently.
struct PairCase {
    const char* password;
    const char* confirmation;
    const char* setText;    // nullptr: accepted
    const char* resetText;  // nullptr: accepted
};

// The rows show the order of the checks. The six-digit form comes first, so 135790 with 13579 is
// named for its length and not for the mismatch. The match comes next, then the too-simple rule.
// That rule catches repeated digits and runs up or down, while 112233 passes.
TEST(SecurityRules, NewPayPasswordChecksInOrderWithEachScreensWords) {
    const PairCase cases[] = {
        {"12345", "12345", "支付密码至少6位", "支付密码少于6位"},
        {"135790", "13579", "支付密码至少6位", "支付密码少于6位"},
        {"", "", "支付密码至少6位", "支付密码少于6位"},
        {"135790", "135791", "两次输入密码不一致", "您输入的密码和确认密码不一致"},
        {"111111", "111111", "支付密码过于简单", "支付密码过于简单"},
        {"123456", "123456", "支付密码过于简单", "支付密码过于简单"},
        {"987654", "987654", "支付密码过于简单", "支付密码过于简单"},
        // A paste of seven characters or with letters is no pay password at all.
        {"1357902", "1357902", "支付密码至少6位", "支付密码少于6位"},
        {"13579a", "13579a", "支付密码至少6位", "支付密码少于6位"},
        {" 13579", " 13579", "支付密码至少6位", "支付密码少于6位"},
        {"１３５７９０", "１３５７９０", "支付密码至少6位", "支付密码少于6位"},  // full-width digits
        {"135790", "135790", nullptr, nullptr},
        {"112233", "112233", nullptr, nullptr},
    };
    // Both checks run on every row.
    for (const auto& c : cases) {
        auto set = setPasswordProblem(c.password, c.confirmation);
        auto reset = resetPasswordProblem(c.password, c.confirmation);
        // An accepted result is an empty optional. value_or("ok") turns it into "ok" so it can be
        // compared with a nullptr expectation mapped to the same word.
        EXPECT_EQ(set.value_or("ok"), c.setText ? c.setText : "ok") << c.password << " / " << c.confirmation;
        EXPECT_EQ(reset.value_or("ok"), c.resetText ? c.resetText : "ok") << c.password << " / " << c.confirmation;
    }
}

// The change form is judged in two steps. changeFormProblem looks at the three fields together,
// and only when it finds nothing does changeScreenProblem apply the rule for the new password
// alone.
TEST(SecurityRules, ChangeChecksFormFirstThenTheScreensRule) {
    struct Case {
        const char *oldPassword, *newPassword, *confirmation, *text;
    };
    // A five-character old password fails on the form, yet "abc123" passes, so six characters with
    // letters are accepted in the old field.
    const Case cases[] = {
        {"13579", "246802", "246802", "支付密码为6位有效数字"},
        {"135790", "24680", "24680", "支付密码为6位有效数字"},
        // Equal passwords are named before the confirmation is compared.
        {"135790", "135790", "000000", "新旧密码不能相同"},
        {"135790", "246802", "246803", "您输入的密码和确认密码不一致"},
        {"135790", "111111", "111111", "支付密码过于简单"},
        {"135790", "2468024", "2468024", "支付密码为6位有效数字"},
        {"135790", "24680b", "24680b", "支付密码为6位有效数字"},
        // An old password may hold letters (set before digits were required).
        {"abc123", "246802", "246802", nullptr},
    };
    for (const auto& c : cases) {
        auto problem = changeFormProblem(c.oldPassword, c.newPassword, c.confirmation);
        // When the form has no problem, the new password's own rule decides, and with neither
        // giving a text the row is accepted.
        if (!problem) problem = changeScreenProblem(c.newPassword);
        EXPECT_EQ(problem.value_or("ok"), c.text ? c.text : "ok") << c.oldPassword << " -> " << c.newPassword;
    }
}

// Each code maps to a route and an easy-password flag. 9104 and 9105 both route to Change and
// differ only in the flag. 0, 1020 and 9902 all route to Failed with no flag.
TEST(SecurityRules, StatusCodeRouting) {
    struct Case {
        int code;
        PayPasswordRoute route;
        // std::nullopt is expected wherever the route is Failed.
        std::optional<bool> easy;
    };
    const Case cases[] = {
        {9103, PayPasswordRoute::OfferToSet, true}, {9104, PayPasswordRoute::Change, false},
        {9105, PayPasswordRoute::Change, true},     {0, PayPasswordRoute::Failed, std::nullopt},
        {1020, PayPasswordRoute::Failed, std::nullopt}, {9902, PayPasswordRoute::Failed, std::nullopt},
    };
    for (const auto& c : cases) {
        auto status = payPasswordStatus(c.code);
        EXPECT_EQ(status.route, c.route) << c.code;
        EXPECT_EQ(status.isEasyPassword, c.easy) << c.code;
    }
}

// Four questions A to D are offered to three rows. Each case gives the three rows' chosen titles
// and the title of the row being opened (tc). The picker lists, in the original order, every
// question not chosen by another row. selected is tc's index in that list, or 0 when tc is not in
// it.
TEST(SecurityRules, PickerRowsLeaveOutTheOtherRowsChoices) {
    std::vector<VNQuestionModel> all;
    for (const char* t : {"A", "B", "C", "D"}) all.push_back({t, 0});
    // Joins the offered titles into one string, so a whole list can be compared as "BCD".
    auto titles = [](const QuestionRows& r) {
        std::string s;
        for (const auto& q : r.rows) s += q.questionTitle;
        return s;
    };
    struct Case {
        const char *t1, *t2, *t3, *tc, *rows;
        int selected;
    };
    const Case cases[] = {
        {"", "", "", "", "ABCD", 0},    // nothing chosen yet
        {"A", "", "", "", "BCD", 0},    // row 2 touched first time: A is taken
        {"A", "B", "", "", "CD", 0},    // row 3
        {"A", "B", "C", "A", "AD", 0},  // row 1 again: its own question stays and is chosen
        {"A", "B", "C", "C", "CD", 0},
        {"D", "B", "C", "D", "AD", 1},
    };
    for (const auto& c : cases) {
        // For row 1 reopened with A chosen, B and C are taken by rows 2 and 3, which leaves "AD"
        // with A at index 0. With D chosen instead, D is at index 1.
        auto r = questionRowsFor(all, c.t1, c.t2, c.t3, c.tc);
        EXPECT_EQ(titles(r), c.rows) << c.t1 << c.t2 << c.t3 << " current " << c.tc;
        EXPECT_EQ(r.selected, c.selected) << c.t1 << c.t2 << c.t3 << " current " << c.tc;
    }
    // Fewer questions than rows: the last row has nothing left, and nothing fails.
    EXPECT_TRUE(questionRowsFor({{"A", 1}, {"B", 2}}, "A", "B", "", "").rows.empty());
}

// An answer of fifteen characters is Ready, and one more character makes it SomeTooLong.
// Whitespace alone trims down to an empty answer.
TEST(SecurityRules, AnswersAtAndPastTheLimit) {
    const std::string fifteen = "一二三四五六七八九十一二三四五";
    struct Case {
        std::array<std::string, 3> answers;
        AnswerCheck check;
    };
    const Case cases[] = {
        {{fifteen, "北京", "abc"}, AnswerCheck::Ready},
        {{fifteen + "六", "北京", "abc"}, AnswerCheck::SomeTooLong},
        {{"北京", "", "abc"}, AnswerCheck::SomeEmpty},
        {{"北京", "abc", trimAnswer("  \t ")}, AnswerCheck::SomeEmpty},
        // Emptiness is told before length.
        {{fifteen + "六", "", "abc"}, AnswerCheck::SomeEmpty},
    };
    // The first two answers are printed so a failing row can be found.
    for (const auto& c : cases) EXPECT_EQ(checkAnswers(c.answers), c.check) << c.answers[0] << "|" << c.answers[1];
    // Blanks around an answer are not part of it, and do not count.
    EXPECT_EQ(trimAnswer("  " + fifteen + " \n"), fifteen);
}

// Each entry needs a name and a value. The value may be a number or a text with an optional
// trailing percent sign, and both read as the same figure, so "22.57%" gives 22.57.
TEST(SecurityRules, SafetyRowsAreReadOrRefused) {
    auto rows = readSafetyRows(nlohmann::json::parse(R"([{"name":"装修分期","value":"22.57%"},{"name":"汽车分期","value":17.86}])"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].name, "装修分期");
    EXPECT_DOUBLE_EQ((*rows)[0].value, 22.57);
    EXPECT_DOUBLE_EQ((*rows)[1].value, 17.86);
    // An empty array is an empty chart, not a refusal.
    EXPECT_TRUE(readSafetyRows(nlohmann::json::array())->empty());
    // A top level that is not an array, a non-object entry, or a missing or null value refuses the
    // whole result rather than skipping the row.
    for (const char* bad : {R"({"name":"x"})", "null", R"(["x"])", R"([{"name":"x"}])", R"([{"name":"x","value":null}])"})
        EXPECT_FALSE(readSafetyRows(nlohmann::json::parse(bad))) << bad;
    // A share that is no figure within [0, 100] percent refuses the result.
    for (const char* bad : {R"("12abc")", R"("12abc%")", R"("NaN%")", R"("-5%")", "-5", R"("101%")", "1e308",
                            R"("1e309")", R"("%")", R"("")", R"("12%%")", R"("0x10")", "true"})
        EXPECT_FALSE(readSafetyRows(nlohmann::json::parse(std::string(R"([{"name":"x","value":)") + bad + "}]")))
            << bad;
    // Both ends of the range are allowed: "0%" reads 0 and "100" without a percent sign reads 100.
    const auto edges = readSafetyRows(nlohmann::json::parse(R"([{"name":"a","value":"0%"},{"name":"b","value":"100"}])"));
    ASSERT_TRUE(edges);
    EXPECT_EQ((*edges)[0].value, 0.0);
    EXPECT_EQ((*edges)[1].value, 100.0);
}

// The offset divided by the page width is rounded to the nearest page. With width 375, 187 gives
// 0.499 and page 0, 188 gives 0.501 and page 1, and 1125 gives page 3. A negative offset gives
// page 0.
TEST(SecurityRules, PageNearestToAnOffset) {
    const std::pair<double, int> cases[] = {{0, 0}, {187, 0}, {188, 1}, {375, 1}, {1125, 3}, {-30, 0}};
    for (auto [x, page] : cases) EXPECT_EQ(pageAtOffset(x, 375), page) << x;
}

// The cipher goes into both password and confirmPwd. phone is added only once phoneString is set,
// so with no phone the request holds exactly those two keys.
TEST(SecurityRules, SetPasswordRequestLeavesOutWhatItDoesNotHave) {
    VNPayForModel model;
    model.passwordString = "cipher==";
    EXPECT_EQ(VNBandingService::parametersFor(model), (nlohmann::json{{"password", "cipher=="}, {"confirmPwd", "cipher=="}}));
    model.phoneString = "13800000000";
    EXPECT_EQ(VNBandingService::parametersFor(model)["phone"], "13800000000");
}

}  // namespace
