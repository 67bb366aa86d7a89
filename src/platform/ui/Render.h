#pragma once
// Drawing the view tree: every visible view with its drawn (presentation)
// values, alpha, transform, clipping, corner radius, border, shadow,
// background and custom drawing, into an image at the screen's scale.

#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

namespace ui {

// Renders the view and its subviews at scale (0: the device's scale) into an
// image of the view's bounds size. Pending layout runs first.
gfx::Image renderToImage(View& view, double scale = 0);
// Same, written as PNG; false when the file cannot be written.
bool renderToPNG(View& view, const std::string& path, double scale = 0);
// Draws the view tree into a context whose origin is the view's top left.
void renderInContext(View& view, GraphicsContext& ctx);

}  // namespace ui
