#include "platform/gfx/Surface.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

namespace gfx::detail {
namespace {

// Buffers from this size up are mapped whole and kept for reuse when their surface goes:
// mapping and populating a screen-sized buffer is cheap once, but doing it for every
// picture (and unmapping after) costs more than drawing the picture.
constexpr size_t kMapThreshold = 512 * 1024;
constexpr size_t kPoolLimit = 1;  // the next frame's buffer; more would only hold memory

struct Mapping {
    void* address;
    size_t length;
};

std::mutex poolMutex;
std::vector<Mapping>& pool() {
    static auto* p = new std::vector<Mapping>();  // never destroyed: surfaces may outlive statics
    return *p;
}

const cairo_user_data_key_t kMappingKey{};

void release(void* data) {
    auto* m = static_cast<Mapping*>(data);
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        if (pool().size() < kPoolLimit) {
            pool().push_back(*m);
            delete m;
            return;
        }
    }
    munmap(m->address, m->length);
    delete m;
}

void* acquire(size_t length) {
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        auto& p = pool();
        for (size_t i = 0; i < p.size(); ++i) {
            if (p[i].length != length) continue;
            void* address = p[i].address;
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            std::memset(address, 0, length);
            return address;
        }
    }
    void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return address == MAP_FAILED ? nullptr : address;  // fresh anonymous pages are zero
}

}  // namespace

cairo_surface_t* createImageSurface(cairo_format_t format, int width, int height) {
    int stride = cairo_format_stride_for_width(format, width);
    if (width <= 0 || height <= 0 || stride <= 0) return cairo_image_surface_create(format, width, height);
    size_t length = static_cast<size_t>(stride) * static_cast<size_t>(height);
    if (length < kMapThreshold) return cairo_image_surface_create(format, width, height);
    void* address = acquire(length);
    if (!address) return cairo_image_surface_create(format, width, height);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(address), format, width, height, stride);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        munmap(address, length);
        return s;
    }
    cairo_surface_set_user_data(s, &kMappingKey, new Mapping{address, length}, release);
    return s;
}

}  // namespace gfx::detail
