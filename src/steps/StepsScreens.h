#pragma once
// The step road's screens that other parts of the app open by class name:
// the history, the ranking and the share screen. Called at start
// (makeApplicationDelegate) and by tests that open them; later calls only
// register them again.
namespace strido {

void registerStepsScreens();

}  // namespace strido
