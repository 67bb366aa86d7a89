// The script's steps that speak to the phone's kits and system rather than
// to the screen: answering the contacts and image pickers, reading the pasteboard and the outside
// addresses opened, following a link in a web page.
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
