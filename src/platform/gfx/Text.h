// Text measurement with Pango; the same layout rules as drawing, so a measured size is what is drawn.
#pragma once

#include <string>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

namespace gfx {

// Size of the text on one line (no wrapping; newlines still break).
Size measureText(const std::string& text, const Font& font);

// Bounding size of text wrapped to maxWidth (0 or less: no wrapping) with at most maxLines lines
// (0: no limit) and the paragraph's line spacing. Sizes are rounded up to whole points.
Size boundingSize(const std::string& text, const Font& font, double maxWidth,
                  const ParagraphStyle& style = {}, int maxLines = 0);
Size boundingSize(const AttributedString& text, double maxWidth, int maxLines = 0);

// Number of lines the text takes when wrapped to maxWidth.
int lineCount(const AttributedString& text, double maxWidth);

}  // namespace gfx
