// Our own pictures for the image names the screens use, drawn by code at first use.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/Image.h"

namespace gfx {

// Size of the box drawn for an unknown image name.
inline constexpr Size kPlaceholderSize{40, 40};

// Whether the catalogue draws this name (exact names and the numbered families such as
// "bank_icon_3", "icon_coin_1", "img2", "index2").
bool catalogueHas(const std::string& name);
// The picture for a name at the scale; the null image when the catalogue does not know it.
Image catalogueDraw(const std::string& name, double scale);
// The size a catalogue picture has, without drawing it (zero when unknown).
Size catalogueSize(const std::string& name);
// Every exact name the catalogue draws, for galleries.
std::vector<std::string> catalogueNames();

}  // namespace gfx
