/*
 * Decodes JPEG bytes into opaque Cairo image surfaces and encodes Cairo ARGB32 or RGB24 surfaces
 * into JPEG bytes with libjpeg. In both directions libjpeg's error exit is replaced by a longjmp
 * back to a setjmp in the calling function. That setjmp branch destroys the libjpeg object and
 * frees the scanline buffer and any surface, so locals that must survive the jump are volatile or
 * heap-held. Decoding reads one RGB scanline at a time into a row buffer and packs it into the
 * surface's 32-bit pixels. Encoding does the reverse, composing each pixel over white.
 */
#include "platform/gfx/JpegCodec.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace gfx::jpeg {

namespace {

// Pictures larger than this are refused rather than allocated.
constexpr unsigned long kMaxPixels = 40UL * 1000 * 1000;

// The error manager comes first, so the pointer libjpeg keeps in info->err, which points at mgr,
// can be cast back to the whole struct to reach the jump buffer.
struct ErrorJump {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Installed as error_exit, so a fatal libjpeg error returns to the setjmp in decode or compress
// instead of ending the process; it never returns normally.
[[noreturn]] void jumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }
// Installed as output_message, so libjpeg's warning and error texts are not printed.
void quiet(j_common_ptr) {}

// Un-premultiplies one cairo pixel and composes it over white.
void toRGB(std::uint32_t px, bool hasAlpha, unsigned char* out) {
    // RGB24 surfaces carry no alpha in the top byte, so they count as fully opaque and their
    // channels pass through unchanged.
    unsigned a = hasAlpha ? (px >> 24) & 0xff : 255;
    unsigned c[3] = {(px >> 16) & 0xff, (px >> 8) & 0xff, px & 0xff};  // premultiplied r, g, b
    // Composing a premultiplied channel over white adds the white that shows through: with a = 128
    // and a stored red of 64, red becomes 64 + 127 = 191; min keeps sums at most 255.
    for (int i = 0; i < 3; ++i) out[i] = static_cast<unsigned char>(std::min(255u, c[i] + (255 - a)));
}

}  // namespace

bool looksLikeJpeg(const std::string& bytes) {
    // Fewer than three bytes never count as a JPEG.
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

cairo_surface_t* decode(const std::string& bytes) {
    if (!looksLikeJpeg(bytes)) return nullptr;
    jpeg_decompress_struct info;
    ErrorJump err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jumpOut;
    err.mgr.output_message = quiet;
    // Volatile so the setjmp branch sees the values stored after setjmp returned, not stale
    // register copies.
    cairo_surface_t* volatile surface = nullptr;
    unsigned char* volatile row = nullptr;
    // Every later libjpeg error, including one from jpeg_read_header or a truncated scanline,
    // lands here and frees whatever was allocated so far.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(row);
        if (surface) cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Four-component colour spaces are refused rather than converted.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    // Asking for RGB output makes greyscale sources come out as three components as well, which
    // the output_components check below relies on.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const unsigned width = info.output_width, height = info.output_height;
    // The product is taken in unsigned long: 8000 x 6000 = 48,000,000 is over the limit and
    // refused.
    if (width == 0 || height == 0 || static_cast<unsigned long>(width) * height > kMaxPixels ||
        info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
    row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * 3));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || !row) {
        jpeg_destroy_decompress(&info);
        std::free(row);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    while (info.output_scanline < height) {
        // Read before jpeg_read_scanlines, which advances output_scanline.
        const unsigned y = info.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (unsigned x = 0; x < width; ++x) {
            const unsigned char* p = row + x * 3;
            // Each RGB24 pixel is one 32-bit word with red in bits 16 to 23; the top byte is set
            // to 0xFF.
            out[x] = 0xFF000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(row);
    // Cairo must be told the pixel data was written directly before the surface is used.
    cairo_surface_mark_dirty(surface);
    return surface;
}

namespace {

// Where jpeg_mem_dest writes the address and length of the buffer it allocates.
struct Encoded {
    unsigned char* buffer;
    unsigned long size;
};

// Compresses the surface into out (its buffer is libjpeg's, freed by the
// caller). No C++ object lives here: an error jumps back to the setjmp.
bool compress(cairo_surface_t* surface, double quality, Encoded* out) {
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);

    jpeg_compress_struct info;
    ErrorJump err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jumpOut;
    err.mgr.output_message = quiet;
    unsigned char* volatile row = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(row);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out->buffer, &out->size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space has to be set first.
    jpeg_set_defaults(&info);
    // Quality maps onto libjpeg's 1 to 100 scale: 0.5 gives 50, 1.7 is clamped to 100, and 0
    // becomes 1 through the max below.
    const int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    jpeg_set_quality(&info, std::max(1, q), TRUE);
    jpeg_start_compress(&info, TRUE);
    row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * 3));
    // A failed allocation takes the same cleanup path as a libjpeg error.
    if (!row) std::longjmp(err.jump, 1);
    while (info.next_scanline < info.image_height) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(info.next_scanline) * stride);
        // Both formats share one 32-bit layout; only ARGB32's top byte is read as alpha.
        for (int x = 0; x < width; ++x) toRGB(in[x], format == CAIRO_FORMAT_ARGB32, row + x * 3);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::free(row);
    return true;
}

}  // namespace

std::string encode(cairo_surface_t* surface, double quality) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return {};
    // Pending drawing is flushed so the pixels read directly are current.
    cairo_surface_flush(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (cairo_image_surface_get_width(surface) <= 0 || cairo_image_surface_get_height(surface) <= 0 ||
        (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
        return {};
    }
    // Heap-held, so its fields keep libjpeg's writes across an error jump.
    auto* encoded = static_cast<Encoded*>(std::calloc(1, sizeof(Encoded)));
    if (!encoded) return {};
    std::string bytes;
    // calloc left buffer null and size 0, so jpeg_mem_dest allocates the output itself.
    if (compress(surface, quality, encoded) && encoded->buffer) {
        bytes.assign(reinterpret_cast<const char*>(encoded->buffer), encoded->size);
    }
    // Freed whether compression succeeded or not; a null buffer makes free do nothing.
    std::free(encoded->buffer);
    std::free(encoded);
    return bytes;
}

}  // namespace gfx::jpeg
