// Internal: pixel buffers for Cairo image surfaces.
#pragma once

#include <cairo.h>

#include <cstddef>

namespace gfx::detail {

// A new image surface of w x h pixels, cleared. Large buffers are mapped with their pages
// populated at once: touching a fresh screen-sized buffer page by page costs far more.
cairo_surface_t* createImageSurface(cairo_format_t format, int width, int height);

// How many large buffers have been mapped anew (not reused from the pool) since the start.
std::size_t mappedBuffers();

}  // namespace gfx::detail
