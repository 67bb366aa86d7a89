#pragma once
// The user centre as the app sees it at start: its screens in the screen
// registry (under their class names), its own pictures in the image
// registry, and the side menu's invitation query.
namespace strido {

// Registers the user centre's screens and fills the shell's invitation-sum hook.
void registerUserCentreScreens();
// Registers the pictures only the user centre draws (once per process).
void registerUserCentreImages();

}  // namespace strido
