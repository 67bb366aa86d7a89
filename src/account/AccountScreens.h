#pragma once
// The account screens in core's screen registry, so that other parts of the
// app open them by class name (makeScreen), and the pictures only they use.
namespace strido {

// Registers VNLoginViewController, VNRejisterViewController,
// VNForgetPWDViewController, VNChangePhoneNumberViewController,
// VNModificationLoginCodeViewController and VNGesturePasswordViewController.
void registerAccountScreens();

// The account screens' own pictures (once per process).
void registerAccountImages();

}  // namespace strido
