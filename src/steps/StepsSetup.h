#pragma once
// What the step road hands to the rest of the app at start.
#include <string>

namespace strido {

// Posted after a recharge, a withdrawal or a card binding: the home screen fetches today's income.
inline constexpr const char* kNotificationRefreshBalanceAmt = "kNotificationRefreshBalanceAmt";

// The user default set at registration for the new user's first login
// ("%@ISFIRSTLOGIN" with the mobile number): the home screen then rains coins once.
std::string firstLoginKey(const std::string& mobileNo);

// Fills the shell's hooks that belong to the step road: the past-day upload
// run by the background task, and the read access to the step count asked
// for at launch.
void installStepsHooks();

}  // namespace strido
