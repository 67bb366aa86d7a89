// The app's own pictures, drawn by code and registered by the image names the
// screens use (gfx::ImageRegistry): backgrounds, icons, badges, coins and bags,
// arrows, the introduction pages, and the numbered families "bank_icon_<n>",
// "icon_coin_<n>", "img<n>" and "index<n>".
//
// The app calls registerAppImages() at start (makeApplicationDelegate), as do
// tests that render the app's screens, the simulator's gallery and benches. A
// subsystem registers the pictures only it uses the same way, from a
// register<Subsystem>Images() in its own library that the app calls at start.
#pragma once

namespace strido {

// Registers every picture of this table (once per process; later calls do nothing).
void registerAppImages();

}  // namespace strido
