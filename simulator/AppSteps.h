// The script's steps that speak to the app and the phone's kits rather than
// to the screen: logging in through the app's service class, answering the
// contacts and image pickers, reading the pasteboard and the outside
// addresses opened, following a link in a web page, opening a screen.
#pragma once

#include <string>

#include "Script.h"

namespace ui {
class Window;
}  // namespace ui

namespace sim {

// Runs one such step; false with *why set when it fails.
bool runAppStep(const Step& step, const std::string& scriptDir, ui::Window* window, std::string* why);

}  // namespace sim
