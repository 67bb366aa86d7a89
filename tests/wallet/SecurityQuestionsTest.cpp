// The security questions: the picker that never offers a question twice, the
// answers' limits, what goes on the wire, and the chain's next step; then the
// same answers in the forgotten-pay-password road.
#include "SecurityTestSupport.h"
#include "core/widgets/VNProgress.h"
#include "wallet/VNForgetPayForPWDViewController.h"
#include "wallet/VNReSetViewController.h"
#include "wallet/VNSetPayforPWDViewController.h"
#include "wallet/VNSetSafetyQuestionViewController.h"

using namespace securitytest;

namespace {

// The four questions questionList can offer; their ids are 1 to 4 in this order.
const std::vector<std::string> kTitles = {"您母亲的姓名是？", "您的出生地是？", "您小学的校名是？", "您最喜欢的运动是？"};

// The first n titles, capped at four; n = 2 gives the first two questions with ids 1 and 2.
nlohmann::json questionList(std::size_t n) {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < n && i < kTitles.size(); ++i)
        list.push_back({{"questionTitle", kTitles[i]}, {"questionId", static_cast<int>(i + 1)}});
    return list;
}

class SecurityQuestionsTest : public SecurityTest {
protected:
    // The chain as far as the questions: an opener, the set screen, the questions (popIndex 1).
    std::shared_ptr<VNSetSafetyQuestionViewController> openQuestions(std::size_t offered = 4) {
        server->script(kApp + "questions", Reply::envelope(0, "", questionList(offered)));
        push(std::make_shared<VNViewController>());
        push(std::make_shared<VNSetPayforPWDViewController>());
        auto screen = std::make_shared<VNSetSafetyQuestionViewController>();
        screen->setPopIndex(1);
        push(screen);
        // Delivers the scripted list before the test touches any row.
        settle();
        return screen;
    }
    // 1 and 2 map to their rows; any other i gives row 3.
    ui::ViewPtr row(VNSetSafetyQuestionViewController& s, int i) {
        return i == 1 ? s.setSafetyView()->question1 : i == 2 ? s.setSafetyView()->question2 : s.setSafetyView()->question3;
    }
    static std::string rowText(VNSetSafetyQuestionViewController& s, int i) {
        auto r = i == 1 ? s.setSafetyView()->question1 : i == 2 ? s.setSafetyView()->question2 : s.setSafetyView()->question3;
        return r->viewWithTag(VNSetSafetyQuestionView::kTitleTag)->displayedText();
    }
    // The questions the picker currently offers, joined by "|".
    static std::string pickerRows(VNSetSafetyQuestionViewController& s) {
        std::string out;
        for (const auto& q : s.theArrayNew()) out += (out.empty() ? "" : "|") + q.questionTitle;
        return out;
    }
    // Fills the answer form's fields and presses "完成".
    void answer(VNSetAnswerView& form, const std::array<std::string, 3>& answers) {
        // Toasts from an earlier press are cleared, so toast() afterwards reports only this press.
        letToastsGo();
        auto fields = {form.inputAnswer1, form.inputAnswer2, form.inputAnswer3};
        std::size_t i = 0;
        for (const auto& f : fields) {
            f->setText("");
            f->becomeFirstResponder();
            // Text goes in at position 0 of the focused, emptied field, the way typing would
            // insert it.
            f->replaceRange({0, 0}, answers[i++]);
        }
        window->endEditing(true);
        press(form.communitButton);
    }
};

TEST_F(SecurityQuestionsTest, RowsFillInOrderAndThePickerNeverOffersAQuestionTwice) {
    auto screen = openQuestions();
    EXPECT_EQ(screen->title(), "设置安全问题");
    EXPECT_FALSE(screen->isPickerShown());
    // Each tap opens the picker and gives the row the next question not yet taken, in list order:
    // row i gets title i-1.
    for (int i = 1; i <= 3; ++i) {
        tap(row(*screen, i));
        EXPECT_TRUE(screen->isPickerShown());
        EXPECT_EQ(rowText(*screen, i), kTitles[static_cast<std::size_t>(i - 1)]);
    }
    // Row 1 again: its own question, chosen, among the ones nobody took.
    tap(row(*screen, 1));
    // Row 1's own question stays offered beside the only untaken one, the fourth; questions held
    // by rows 2 and 3 are left out.
    EXPECT_EQ(pickerRows(*screen), kTitles[0] + "|" + kTitles[3]);
    EXPECT_EQ(screen->pickerView()->displayedText(), kTitles[0]);
    auto arrow = row(*screen, 1)->viewWithTag(VNSetSafetyQuestionView::kArrowTag);
    EXPECT_FALSE(arrow->transform().isIdentity());  // pointing up while its row is open
    // The user picks the row below: row 1 takes it.
    auto picker = screen->pickerView();
    // Layout first so the picker's frame is final before it is converted to window coordinates.
    window->layoutTree();
    auto band = picker->convertRectToView(picker->bounds(), nullptr);
    // A tap 32 points below the picker's middle lands on the entry below the selected one,
    // kTitles[3].
    window->tap({band.midX(), band.midY() + 32});
    EXPECT_EQ(rowText(*screen, 1), kTitles[3]);
    // Row 2 keeps its question; only the open row changes.
    EXPECT_EQ(rowText(*screen, 2), kTitles[1]);
    // A touch elsewhere closes the picker and turns the arrow back.
    window->tap({30, 300});
    EXPECT_FALSE(screen->isPickerShown());
    EXPECT_TRUE(arrow->transform().isIdentity());
}

TEST_F(SecurityQuestionsTest, NextNeedsAllThreeRowsThenTheAnswersLimitsAndTheChainsNextStep) {
    auto screen = openQuestions();
    tap(row(*screen, 1));
    tap(row(*screen, 2));
    window->tap({30, 300});
    press(screen->setSafetyView()->nextStepButton);
    // Row 3 still shows its placeholder, so Next neither advances nor shows a toast.
    EXPECT_TRUE(screen->setSafetyView()->superview());  // row 3 still says "问题3": nothing happens
    EXPECT_EQ(toast(), "");
    tap(row(*screen, 3));
    window->tap({30, 300});
    press(screen->setSafetyView()->nextStepButton);
    EXPECT_FALSE(screen->setSafetyView()->superview());
    auto form = screen->setAnswerView();
    ASSERT_TRUE(form->superview());
    for (const auto& t : {kTitles[0], kTitles[1], kTitles[2], std::string("回答：")}) EXPECT_TRUE(shows(t)) << t;

    const std::string fifteen = "一二三四五六七八九十一二三四五";
    // A whitespace-only answer is refused silently.
    answer(*form, {"北京", "  ", "跑步"});  // a blank answer: nothing happens
    EXPECT_EQ(toast(), "");
    answer(*form, {"北京", fifteen + "六", "跑步"});
    EXPECT_EQ(toast(), "您的答案不能超过15字");
    EXPECT_TRUE(server->requestsTo(kApp + "setSecuQuestion").empty());

    // The sent body carries the answers trimmed: " 北京 " becomes "北京" and "跑步\n" becomes "跑步";
    // exactly fifteen characters go through unchanged.
    answer(*form, {" 北京 ", fifteen, "跑步\n"});
    auto sent = server->requestsTo(kApp + "setSecuQuestion");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].jsonBody(), (nlohmann::json{{"q1", kTitles[0]}, {"q2", kTitles[1]}, {"q3", kTitles[2]},
                                                 {"a1", "北京"}, {"a2", fifteen}, {"a3", "跑步"}}));
    advance(0.5);
    auto identity = std::dynamic_pointer_cast<ChainStepScreen>(top());
    ASSERT_TRUE(identity);
    // The identity step comes next in the chain with popIndex 2.
    EXPECT_EQ(identity->popIndex, 2);
    // Back from the identity step leaves the whole chain for the opener.
    identity->doBack();
    advance(0.5);
    // Only root and opener remain after the chain is left.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(SecurityQuestionsTest, BackFromTheQuestionsSkipsTheSetScreen) {
    auto screen = openQuestions();
    auto opener = nav->viewControllers()[1];
    screen->doBack();
    advance(0.5);
    EXPECT_EQ(top(), opener);
}

TEST_F(SecurityQuestionsTest, AFailedListOrAShortOneNeverFails) {
    // A failing list reply shows its message as a toast; the list stays empty, so a row tap opens
    // no picker.
    server->script(kApp + "questions", Reply::envelope(9902, "登录已失效，请重新登录"));
    auto screen = push(std::make_shared<VNSetSafetyQuestionViewController>());
    settle();
    EXPECT_EQ(toast(), "登录已失效，请重新登录");
    letToastsGo();
    tap(row(*screen, 1));
    EXPECT_FALSE(screen->isPickerShown());
    nav->popToRootViewControllerAnimated(false);
    // A new server so the next part's scripts and request counts start clean.
    freshServer();

    auto shortList = openQuestions(2);
    tap(row(*shortList, 1));
    tap(row(*shortList, 2));
    tap(row(*shortList, 3));
    // Two questions went to rows 1 and 2; row 3 keeps its placeholder and the picker has nothing
    // left.
    EXPECT_EQ(rowText(*shortList, 3), "问题3");
    EXPECT_TRUE(shortList->theArrayNew().empty());
    tap(row(*shortList, 1));  // the other rows still open
    // Reopening row 1 offers only its own question.
    EXPECT_EQ(pickerRows(*shortList), kTitles[0]);
    window->tap({30, 300});
    press(shortList->setSafetyView()->nextStepButton);
    // The placeholder in row 3 still blocks Next.
    EXPECT_TRUE(shortList->setSafetyView()->superview());
}

TEST_F(SecurityQuestionsTest, ForgottenPasswordShowsTheUsersQuestionsAndOpensTheResetOnRightAnswers) {
    const nlohmann::json mine = {{"q1", kTitles[0]}, {"q2", kTitles[1]}, {"q3", kTitles[2]}};
    server->script(kApp + "myQuestions", Reply::envelope(0, "", mine));
    // Two verification replies are used up in order: a wrong answer, then a success with a token.
    server->script(kApp + "answerQuestion", Reply::envelope(8118, "安全问题回答错误"));
    server->script(kApp + "answerQuestion", Reply::envelope(0, "验证成功", {{"token", "t"}}));
    auto screen = std::make_shared<VNForgetPayForPWDViewController>();
    makeWindow();
    nav->pushViewController(screen, false);
    // The questions are asked for without a progress overlay.
    EXPECT_EQ(progress::count(screen->view()), 0);
    settle();
    advance(0.5);
    EXPECT_EQ(screen->title(), "验证安全问题");
    auto form = screen->setAnswerView();
    ASSERT_TRUE(form);
    // The labels show the user's own questions in q1 to q3 order.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form->questionLabels[static_cast<std::size_t>(i)]->text(), kTitles[static_cast<std::size_t>(i)]);

    answer(*form, {"上海", "x", "y"});
    EXPECT_EQ(toast(), "安全问题回答错误");
    // A wrong answer shows the service's message and leaves the screen in place.
    EXPECT_EQ(top(), screen);
    answer(*form, {"北京 ", "实验小学", "跑步"});
    advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<VNReSetViewController>(top()));
    auto sent = server->requestsTo(kApp + "answerQuestion");
    ASSERT_EQ(sent.size(), 2u);
    // The trailing space of "北京 " is trimmed before sending, and the questions go along with the
    // answers.
    EXPECT_EQ(sent[1].jsonBody()["a1"], "北京");
    EXPECT_EQ(sent[1].jsonBody()["q3"], kTitles[2]);
}

TEST_F(SecurityQuestionsTest, ForgottenPasswordWithoutUsableQuestionsSaysSoWhateverTheService) {
    // Four different failures, an error code, only two questions, non-dictionary content and HTTP
    // 500, must all end in the same toast and no answer form.
    const Reply replies[] = {
        Reply::envelope(8119, "您还没有设置安全问题"),
        Reply::envelope(0, "", {{"q1", "a"}, {"q2", "b"}}),  // only two
        Reply::envelope(0, "", "not a dictionary"),
        Reply::statusOnly(500),
    };
    for (const auto& reply : replies) {
        // Each reply gets a clean server, so scripts and requests don't carry over between
        // iterations.
        freshServer();
        server->script(kApp + "myQuestions", reply);
        auto screen = push(std::make_shared<VNForgetPayForPWDViewController>());
        settle();
        EXPECT_EQ(toast(), "获取问题列表失败");
        EXPECT_FALSE(screen->setAnswerView());
        letToastsGo();
        nav->popToRootViewControllerAnimated(false);
    }
}

}  // namespace
