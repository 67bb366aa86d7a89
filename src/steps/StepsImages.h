#pragma once
// The step road's own pictures and sounds, drawn and made by code: the
// gauge's refresh button, the step panel's icons, the add-menu's button
// face, the trial-money tag, the pop-up's close button, the three guide
// pages, and the coin sounds. registerStepsImages() is called at start (makeApplicationDelegate)
// and by tests that show the home screen; later calls do nothing.

namespace strido {

void registerStepsImages();

}  // namespace strido
