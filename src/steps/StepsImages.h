#pragma once
// The step road's own pictures and sounds, drawn and made by code: the
// gauge's refresh button, the step panel's icons, the add-menu's button
// face, the trial-money tag, the pop-up's close button, the three guide
// pages, and the coin sounds; and those of the history, ranking and share
// screens (the landscape panel's close button, the bottom panel's icons, the
// ranking's banner and crowns, the share card's background and icons, and the
// share picture in the bundle). registerStepsImages() is called at start
// (makeApplicationDelegate) and by tests that show these screens; later calls
// do nothing.

namespace strido {

void registerStepsImages();

}  // namespace strido
