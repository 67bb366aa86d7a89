#pragma once
// Fingerprint unlock over the platform's local authentication: whether it
// can be used now, and the prompt itself, each answering with a success flag
// and a message for the user.
#include <functional>
#include <optional>
#include <string>

#include "platform/kits/LocalAuthentication.h"

namespace strido {

class TouchIDUtils {
public:
    using Block = std::function<void(bool success, const std::string& message)>;

    static TouchIDUtils& shareInstance();

    // Answers at once, on the caller's thread: whether fingerprints can be
    // used, and when not, why (an availability message).
    void isSupperTouchID(const Block& block);
    // Shows the prompt with the reason and no fallback button; the answer
    // comes on the authentication reply queue (not the main loop), with a
    // prompt message when it failed.
    void checkTouchIDWithReasonblock(const std::string& reason, Block block);

    // The messages by the platform's error code.
    static std::string availabilityMessage(std::optional<platform::AuthError> error);
    static std::string promptMessage(std::optional<platform::AuthError> error);

private:
    TouchIDUtils() = default;
};

}  // namespace strido
