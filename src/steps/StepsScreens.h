#pragma once
// The step road's screens that other parts of the app open by class name:
// the history, the ranking and the share screen. Called at start
// (makeApplicationDelegate) and by tests that open them; later calls only
// register them again.
namespace strido {

void registerStepsScreens();

// The pictures of those screens (the landscape panel's close button, the
// bottom panel's icons, the ranking's banner and crowns, the share card's
// background and icons, and the share picture in the bundle). Called by
// registerStepsImages().
void registerHistoryImages();

}  // namespace strido
