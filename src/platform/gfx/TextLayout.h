// Internal: builds Pango layouts for measuring and drawing text the same way.
#pragma once

#include <pango/pangocairo.h>

#include "platform/gfx/AttributedString.h"

namespace gfx::detail {

// A Pango font description for a font, cached per thread; owned by the cache.
const PangoFontDescription* fontDescription(const Font& font);

// Fills a layout with the text, its attributes and paragraph style, wrapped to width (<= 0: none),
// limited to maxLines (0: none).
void configureLayout(PangoLayout* layout, const AttributedString& text, double width, int maxLines);

// A per-thread layout on a scratch context for measuring (metrics unhinted, so sizes do not depend
// on the scale the text is later drawn at).
PangoLayout* measuringLayout();

// Applies the unhinted font options to a Pango context made for drawing.
void prepareContext(PangoContext* ctx);

}  // namespace gfx::detail
