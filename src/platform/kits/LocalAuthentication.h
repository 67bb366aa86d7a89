#pragma once
// Stand-in for local (fingerprint) authentication: availability with the
// error kinds the phone reports, and the prompt whose outcome the script
// gives. Replies arrive on the worker queue, as the phone sends them.

#include <functional>
#include <optional>
#include <string>

#include "platform/kits/KitScript.h"

namespace platform {

// The phone's error codes for authentication.
enum class AuthError : int {
    AuthenticationFailed = -1,  // fingerprint not recognised
    UserCancel = -2,
    UserFallback = -3,          // the user chose to type a password
    SystemCancel = -4,
    PasscodeNotSet = -5,
    NotAvailable = -6,          // no fingerprint sensor
    NotEnrolled = -7,           // no fingerprint enrolled
};

// The one policy the app evaluates: the device owner, by fingerprint.
inline constexpr int kPolicyDeviceOwnerAuthenticationWithBiometrics = 1;

class AuthenticationContext {
public:
    using Reply = std::function<void(bool success, std::optional<AuthError> error)>;

    // Title of the prompt's fallback button; empty offers no fallback.
    std::optional<std::string> localizedFallbackTitle;

    // true when the policy can be evaluated now; otherwise false and the reason.
    bool canEvaluatePolicy(int policy, std::optional<AuthError>* error = nullptr) const;
    // Shows the prompt with the reason; the reply comes on the worker queue.
    void evaluatePolicy(int policy, const std::string& reason, Reply reply);
};

// The script behind every context.
class LocalAuthentication {
public:
    // nullopt: fingerprints can be used; else why not (NotEnrolled, NotAvailable, PasscodeNotSet).
    static void setAvailability(std::optional<AuthError> unavailable);
    static std::optional<AuthError> availability();
    // The user's answer to the next prompt: nullopt is success, else the error.
    // A prompt shown before an answer is scripted waits for one.
    static void scriptPromptAnswer(std::optional<AuthError> outcome);
    static bool isPromptShowing();
    // Each prompt: {"reason", "fallbackTitle" (null when unset), "policy"}.
    static const CallLog& log();
    static void reset();
};

}  // namespace platform
