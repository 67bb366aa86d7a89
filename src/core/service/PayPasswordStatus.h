#pragma once
// The pay-password status answer, read once for every screen that asks for
// it: which way the user goes on, and the record's easy-password flag.
#include <optional>

namespace strido::security {

// The status answer's codes.
inline constexpr int kStatusNotSet = 9103;
inline constexpr int kStatusWithLetters = 9104;
inline constexpr int kStatusDigitsOnly = 9105;

// What the pay-password status answer leads to.
enum class PayPasswordRoute {
    OfferToSet,  // 9103: none set; ask whether to set one
    Change,      // 9104, 9105: one is set; the change screen
    Failed,      // anything else: the reply's text as a toast
};
struct PayPasswordStatus {
    PayPasswordRoute route = PayPasswordRoute::Failed;
    std::optional<bool> isEasyPassword;  // the record's flag to take, when the code tells it
};
PayPasswordStatus payPasswordStatus(int responseCode);
// Sets the record's easy-password flag, saving the record when it changed.
void keepEasyPassword(bool isEasyPassword);

}  // namespace strido::security
