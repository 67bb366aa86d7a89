// JPEG decoding and encoding for images (libjpeg), kept apart from Image so
// that libjpeg's error jumps stay inside plain C-style code.
#pragma once

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace gfx::jpeg {

// Whether the bytes start like a JPEG file.
bool looksLikeJpeg(const std::string& bytes);
// A new opaque image surface, or nullptr when the bytes are not a JPEG that
// libjpeg can read as colour or grey, or the picture is absurdly large.
cairo_surface_t* decode(const std::string& bytes);
// JPEG bytes of an image surface at a quality from 0 to 1 (alpha dropped,
// pixels composed over white); empty on failure.
std::string encode(cairo_surface_t* surface, double quality);

}  // namespace gfx::jpeg
