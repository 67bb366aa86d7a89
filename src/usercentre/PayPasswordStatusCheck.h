#pragma once
// The pay-password status check that leads a user without a bound card on:
// no pay password yet to setting one, a pay password to the identity
// verification, anything else a toast of the reply's text (the codes are
// read by the pay-security rules). The record's easy-password flag follows
// the status and is not saved here.
#include "core/widgets/VNViewController.h"

namespace strido {

// Shows progress on the screen, asks the service and routes by the reply
// (nothing happens when the screen has gone meanwhile).
void checkSetPayforPasswordFrom(VNViewController& screen);

}  // namespace strido
