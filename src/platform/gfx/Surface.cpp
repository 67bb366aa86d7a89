#include "platform/gfx/Surface.h"

#include <sys/mman.h>

#include <cstddef>

namespace gfx::detail {
namespace {

constexpr size_t kMapThreshold = 512 * 1024;

struct Mapping {
    void* address;
    size_t length;
};

const cairo_user_data_key_t kMappingKey{};

void unmap(void* data) {
    auto* m = static_cast<Mapping*>(data);
    munmap(m->address, m->length);
    delete m;
}

}  // namespace

cairo_surface_t* createImageSurface(cairo_format_t format, int width, int height) {
    int stride = cairo_format_stride_for_width(format, width);
    if (width <= 0 || height <= 0 || stride <= 0) return cairo_image_surface_create(format, width, height);
    size_t length = static_cast<size_t>(stride) * static_cast<size_t>(height);
    if (length < kMapThreshold) return cairo_image_surface_create(format, width, height);
    void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (address == MAP_FAILED) return cairo_image_surface_create(format, width, height);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(address), format, width, height, stride);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        munmap(address, length);
        return s;
    }
    cairo_surface_set_user_data(s, &kMappingKey, new Mapping{address, length}, unmap);
    return s;  // anonymous pages start zeroed: the surface is clear
}

}  // namespace gfx::detail
