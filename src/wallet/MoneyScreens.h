#pragma once
// The money-account screens in core's screen registry, so that the home
// screen, the side menu, my information and the set-up chain open them by
// class name, and the pictures only they use.
namespace strido {

// Registers VNBillViewController, VNRechargeViewController,
// VNWithdrawViewController, VNIdentificationIDViewController,
// VNBankCardBindingViewController and VNUnbandingBankCardViewController.
void registerMoneyScreens();

// The bill menu's "all" and "out" pictures; once per process, after registerAppImages().
void registerMoneyImages();

}  // namespace strido
