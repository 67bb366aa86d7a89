// Fingerprint availability and the prompt.

#include <optional>
#include <thread>

#include "KitTest.h"
#include "platform/RunLoop.h"
#include "platform/WorkerQueue.h"

namespace {

using platform::AuthError;
using platform::AuthenticationContext;
using platform::LocalAuthentication;
constexpr int kPolicy = platform::kPolicyDeviceOwnerAuthenticationWithBiometrics;

struct Reply {
    bool success = false;
    std::optional<AuthError> error;
};

class LocalAuthenticationTest : public KitTest {
protected:
    // Evaluates once on a fresh context and drains the main loop. The result is nullopt if the
    // reply callback never ran by the time the loop went idle.
    std::optional<Reply> prompt(const char* reason = "请验证已有指纹") {
        std::optional<Reply> reply;
        AuthenticationContext context;
        // The prompt test checks that the log records this empty fallback title as an empty
        // string.
        context.localizedFallbackTitle = "";
        context.evaluatePolicy(kPolicy, reason, [&](bool ok, std::optional<AuthError> e) { reply = Reply{ok, e}; });
        runUntilIdle();
        return reply;
    }
};

TEST_F(LocalAuthenticationTest, AvailabilityGivesTheReasonWhenFingerprintsCannotBeUsed) {
    for (auto reason : {std::optional<AuthError>(), std::optional(AuthError::NotEnrolled),
                        std::optional(AuthError::NotAvailable), std::optional(AuthError::PasscodeNotSet)}) {
        LocalAuthentication::setAvailability(reason);
        // Seeded with UserCancel, which no case uses, so the check below proves canEvaluatePolicy
        // overwrites it, down to clearing it to nullopt.
        std::optional<AuthError> error = AuthError::UserCancel;
        // The policy is usable exactly when no reason is set; only the nullopt case returns true.
        EXPECT_EQ(AuthenticationContext().canEvaluatePolicy(kPolicy, &error), !reason);
        EXPECT_EQ(error, reason);
    }
    // No prompt on a phone that cannot: the reply carries the reason.
    auto reply = prompt();
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->success);
    // The loop's last case left PasscodeNotSet in place, and that is the reason this reply
    // reports.
    EXPECT_EQ(reply->error, AuthError::PasscodeNotSet);
    EXPECT_FALSE(LocalAuthentication::isPromptShowing());
}

TEST_F(LocalAuthenticationTest, ThePromptRepliesAsTheUserAnswers) {
    const std::optional<AuthError> answers[] = {std::nullopt, AuthError::AuthenticationFailed, AuthError::UserCancel,
                                                AuthError::UserFallback, AuthError::SystemCancel};
    for (const auto& answer : answers) {
        LocalAuthentication::scriptPromptAnswer(answer);
        auto reply = prompt();
        ASSERT_TRUE(reply);
        // A nullopt answer means the user passed: success with no error. Each scripted error gives
        // failure carrying that same error.
        EXPECT_EQ(reply->success, !answer);
        EXPECT_EQ(reply->error, answer);
    }
    // The last logged call comes from the final prompt, which used the default reason.
    const auto call = LocalAuthentication::log().calls().back();
    EXPECT_EQ(call.args["reason"], "请验证已有指纹");
    EXPECT_EQ(call.args["fallbackTitle"], "");
}

TEST_F(LocalAuthenticationTest, AnUnansweredPromptWaitsAndRepliesOffTheMainThread) {
    // With the worker queue no longer inline, the reply arrives on a worker thread, so the test
    // waits on that queue and not on the main loop.
    platform::WorkerQueue::global().setInline(false);
    std::optional<Reply> reply;
    bool onMain = true;
    AuthenticationContext().evaluatePolicy(kPolicy, "解锁", [&](bool ok, std::optional<AuthError> e) {
        onMain = platform::RunLoop::main().isMainThread();
        reply = Reply{ok, e};
    });
    // No answer is scripted yet, so the prompt stays open and no reply has come.
    EXPECT_TRUE(LocalAuthentication::isPromptShowing());
    LocalAuthentication::scriptPromptAnswer(std::nullopt);
    // Blocks until the queue drains, by which time the reply callback has run.
    platform::WorkerQueue::global().waitIdle();
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->success);
    EXPECT_FALSE(onMain);
}

}  // namespace
