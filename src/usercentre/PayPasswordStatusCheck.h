#pragma once
// The pay-password status check that leads a user without a bound card on:
// no pay password yet (9103) to setting one, a pay password (9104 letters
// allowed, 9105 digits only) to the identity verification, anything else a
// toast of the reply's text. The record's easy-password flag follows the
// status and is not saved here.
#include "core/widgets/VNViewController.h"

namespace strido {

inline constexpr int kNoPayPasswordCode = 9103;
inline constexpr int kLetterPayPasswordCode = 9104;
inline constexpr int kDigitPayPasswordCode = 9105;

// Shows progress on the screen, asks the service and routes by the reply
// (nothing happens when the screen has gone meanwhile).
void checkSetPayforPasswordFrom(VNViewController& screen);

}  // namespace strido
