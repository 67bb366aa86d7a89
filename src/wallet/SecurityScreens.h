#pragma once
// The pay-security screens in core's screen registry, so that other parts of
// the app open them by class name (makeScreen), and the pictures only they use.
namespace strido {

// Registers VNPWDManageViewController, VNSetPayforPWDViewController,
// VNSetSafetyQuestionViewController, VNForgetPayForPWDViewController,
// VNReSetViewController, VNModificationPayForPWDViewController,
// VNSafetyViewController and VNSafeguardViewController.
void registerSecurityScreens();

// The safety pages' pictures ("1".."4", the chart legends "分类" and
// "分类_5", the tab highlights "left", "center" and "right"); once per process.
// Call after registerAppImages(): the tab highlight takes over the name "left".
void registerSecurityImages();

}  // namespace strido
