/*
 * Keeps one process-wide script behind all authentication contexts: an unavailability reason, a
 * queue of prompt outcomes and a call log. evaluatePolicy logs the request and answers at once
 * when the policy cannot be evaluated. Otherwise it takes or waits for the next scripted outcome.
 * Each reply runs on the worker queue.
 */
#include "platform/kits/LocalAuthentication.h"

#include <mutex>

#include "platform/WorkerQueue.h"

namespace platform {

namespace {

using Outcome = std::optional<AuthError>;

// The mutex guards only unavailable; the queue and the log lock themselves.
struct Script {
    std::mutex mutex;
    Outcome unavailable;
    AnswerQueue<Outcome> prompts;
    CallLog log;
};

Script& script() {
    static Script s;
    return s;
}

Outcome currentAvailability() {
    std::lock_guard<std::mutex> lock(script().mutex);
    return script().unavailable;
}

}  // namespace

bool AuthenticationContext::canEvaluatePolicy(int policy, std::optional<AuthError>* error) const {
    Outcome reason = currentAvailability();
    // A scripted reason wins for any policy; without one, any policy but the biometric one reports
    // NotAvailable. Example: policy 2 with nothing scripted gives false and NotAvailable.
    if (!reason && policy != kPolicyDeviceOwnerAuthenticationWithBiometrics) reason = AuthError::NotAvailable;
    if (error) *error = reason;
    return !reason;
}

void AuthenticationContext::evaluatePolicy(int policy, const std::string& reason, Reply reply) {
    script().log.record("evaluatePolicy", {{"policy", policy},
                                           {"reason", reason},
                                           {"fallbackTitle", localizedFallbackTitle ? nlohmann::json(*localizedFallbackTitle)
                                                                                    : nlohmann::json(nullptr)}});
    auto deliver = [reply](const Outcome& outcome) {
        // Success is the absence of an error.
        if (reply) WorkerQueue::global().async([reply, outcome] { reply(!outcome, outcome); });
    };
    std::optional<AuthError> unavailable;
    if (!canEvaluatePolicy(policy, &unavailable)) {
        deliver(unavailable);  // no prompt is shown
        return;
    }
    script().prompts.ask(deliver);
}

void LocalAuthentication::setAvailability(std::optional<AuthError> unavailable) {
    std::lock_guard<std::mutex> lock(script().mutex);
    script().unavailable = unavailable;
}

std::optional<AuthError> LocalAuthentication::availability() { return currentAvailability(); }

void LocalAuthentication::scriptPromptAnswer(std::optional<AuthError> outcome) { script().prompts.answer(outcome); }

bool LocalAuthentication::isPromptShowing() { return script().prompts.hasPending(); }

const CallLog& LocalAuthentication::log() { return script().log; }

void LocalAuthentication::reset() {
    // Back to available, with no scripted answers and no waiting prompts.
    setAvailability(std::nullopt);
    script().prompts.clear();
    script().log.clear();
}

}  // namespace platform
