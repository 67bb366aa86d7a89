/*
 * Uses one local-authentication context per call and turns the platform's error codes into user
 * messages through availabilityMessage and promptMessage.
 */
#include "account/TouchIDUtils.h"

#include "account/AccountTexts.h"

namespace strido {

using platform::AuthError;

TouchIDUtils& TouchIDUtils::shareInstance() {
    static TouchIDUtils instance;
    return instance;
}

std::string TouchIDUtils::availabilityMessage(std::optional<AuthError> error) {
    // Having no error code at all counts as the unknown case.
    if (!error) return account::kFingerprintUnknown;
    switch (*error) {
    case AuthError::NotEnrolled: return account::kFingerprintNotEnrolled;
    case AuthError::PasscodeNotSet: return account::kFingerprintNoPasscode;
    case AuthError::NotAvailable: return account::kFingerprintNotAvailable;
    default: return account::kFingerprintUnknown;
    }
}

std::string TouchIDUtils::promptMessage(std::optional<AuthError> error) {
    // With no code, or with a code not listed, the prompt message is empty.
    if (!error) return std::string();
    switch (*error) {
    case AuthError::SystemCancel: return account::kFingerprintSystemCancel;
    case AuthError::UserFallback: return account::kFingerprintFallback;
    case AuthError::UserCancel: return account::kFingerprintUserCancel;
    case AuthError::AuthenticationFailed: return account::kFingerprintFailed;
    default: return std::string();
    }
}

void TouchIDUtils::isSupperTouchID(const Block& block) {
    platform::AuthenticationContext context;
    // An empty fallback title leaves the prompt with no fallback button.
    context.localizedFallbackTitle = std::string();
    std::optional<AuthError> error;
    const bool can = context.canEvaluatePolicy(platform::kPolicyDeviceOwnerAuthenticationWithBiometrics, &error);
    // On success the message is always empty; a null block is skipped.
    if (block) block(can, can ? std::string() : availabilityMessage(error));
}

void TouchIDUtils::checkTouchIDWithReasonblock(const std::string& reason, Block block) {
    platform::AuthenticationContext context;
    context.localizedFallbackTitle = std::string();
    context.evaluatePolicy(platform::kPolicyDeviceOwnerAuthenticationWithBiometrics, reason,
                           [block = std::move(block)](bool success, std::optional<AuthError> error) {
                               // Runs on whatever queue the platform replies on, so callers that
                               // touch the UI move to the main loop themselves.
                               if (block) block(success, success ? std::string() : promptMessage(error));
                           });
}

}  // namespace strido
