/*
 * Compares two pictures pixel by pixel and builds a picture of their differences. compareImages
 * gives up early when either picture is null or their pixel sizes differ, leaving match and
 * sameSize false and diff null. Otherwise it reads both surfaces row by row and takes each pixel's
 * largest byte difference. Pixels beyond the tolerance are counted and painted red over a faded
 * grey copy of the reference. The verdict allows a fixed share of differing pixels.
 */
#include "platform/gfx/ImageCompare.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Surface.h"

namespace gfx {

ImageDifference compareImages(const Image& actual, const Image& expected, const CompareOptions& options) {
    ImageDifference d;
    if (actual.isNull() || expected.isNull()) {
        d.summary = actual.isNull() ? "the picture is empty" : "the reference is empty";
        return d;
    }
    // Sizes are compared in pixels, so the same point size at two different scales counts as a
    // size mismatch.
    int w = actual.pixelWidth(), h = actual.pixelHeight();
    if (w != expected.pixelWidth() || h != expected.pixelHeight()) {
        d.summary = "size " + std::to_string(w) + "x" + std::to_string(h) + " differs from the reference's " +
                    std::to_string(expected.pixelWidth()) + "x" + std::to_string(expected.pixelHeight());
        return d;
    }
    d.sameSize = true;
    // The diff: the reference faded, with differing pixels in red.
    cairo_surface_t* out = detail::createImageSurface(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* od = cairo_image_surface_get_data(out);
    int ostride = cairo_image_surface_get_stride(out);
    // Both pictures as premultiplied ARGB words (opaque formats read as alpha 255), so fully
    // clear pixels of any colour are equal.
    auto words = [](const Image& img, int y) {
        cairo_surface_t* s = img.surface();
        // Flushing before reading the raw bytes makes any pending Cairo drawing show up in the
        // data.
        cairo_surface_flush(s);
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                 static_cast<size_t>(y) * cairo_image_surface_get_stride(s));
    };
    auto alphaMask = [](const Image& img) {
        // Any format other than ARGB32 gets its top byte forced to 255, so its pixels read as
        // fully opaque.
        return cairo_image_surface_get_format(img.surface()) == CAIRO_FORMAT_ARGB32 ? 0u : 0xff000000u;
    };
    const uint32_t maskA = alphaMask(actual), maskB = alphaMask(expected);
    for (int y = 0; y < h; ++y) {
        const uint32_t* rowA = words(actual, y);
        const uint32_t* rowB = words(expected, y);
        for (int x = 0; x < w; ++x) {
            uint32_t pa = rowA[x] | maskA, pb = rowB[x] | maskB;
            int worst = 0;
            // This takes the largest difference over the four bytes, alpha included. For example,
            // 0xff102030 against 0xff10202a gives 6, and 6/255 ≈ 0.024 is within the default
            // 10/255.
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((pa >> shift) & 0xff) - static_cast<int>((pb >> shift) & 0xff)));
            double delta = worst / 255.0;
            d.maxChannelDelta = std::max(d.maxChannelDelta, delta);
            uint32_t px;
            if (delta > options.channelTolerance) {
                ++d.differingPixels;
                px = 0xffff0000u;
            } else {
                // The grey comes from the reference's premultiplied RGB. It runs from 200 for
                // black to 255 for white, so matching areas stay pale and the red stands out.
                double lum = (((pb >> 16) & 0xff) + ((pb >> 8) & 0xff) + (pb & 0xff)) / (3 * 255.0);
                auto v = static_cast<uint32_t>(200 + lum * 55);
                px = 0xff000000u | (v << 16) | (v << 8) | v;
            }
            std::memcpy(od + y * ostride + x * 4, &px, 4);
        }
    }
    cairo_surface_mark_dirty(out);
    d.diff = Image::adopt(out, actual.scale());
    long total = static_cast<long>(w) * h;
    // With the defaults, a 100x100 picture has 10000 pixels, and floor(0.002 * 10000) allows up to
    // 20 differing pixels.
    d.match = d.differingPixels <= static_cast<long>(std::floor(options.allowedFraction * total));
    char buf[200];
    std::snprintf(buf, sizeof buf, "%ld of %ld pixels differ (largest channel difference %.3f)", d.differingPixels,
                  total, d.maxChannelDelta);
    d.summary = buf;
    return d;
}

}  // namespace gfx
