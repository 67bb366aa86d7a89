#include "platform/gfx/Surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
    std::uint64_t asked;  // when its surface was asked for (the order of createImageSurface calls)
};

std::mutex poolMutex;
std::uint64_t asks = 0;       // guarded by poolMutex
std::size_t mappedCount = 0;  // guarded by poolMutex
std::vector<Mapping>& pool() {
    static auto* p = new std::vector<Mapping>();  // never destroyed: surfaces may outlive statics
    return *p;
}

const cairo_user_data_key_t kMappingKey{};

// A buffer let go of is kept when there is room; otherwise, of it and the pooled ones, the one
// whose surface was asked for longest ago is unmapped. A frame's buffer is asked for anew each
// frame, while a buffer let go of while the frame's was out (a kept copy of a picture no
// screen shows now) may be of a size nothing asks for again: kept first, it would hold the
// place for good, and every frame after would map and populate its buffer anew.
void release(void* data) {
    auto* m = static_cast<Mapping*>(data);
    Mapping out = *m;
    delete m;
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        auto& p = pool();
        if (p.size() < kPoolLimit) {
            p.push_back(out);
            return;
        }
        auto oldest = std::min_element(p.begin(), p.end(),
                                       [](const Mapping& a, const Mapping& b) { return a.asked < b.asked; });
        if (oldest != p.end() && oldest->asked < out.asked) std::swap(*oldest, out);
    }
    munmap(out.address, out.length);
}

// A zeroed buffer of the length, from the pool or newly mapped, and when it was asked for.
void* acquire(size_t length, std::uint64_t& asked) {
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        asked = ++asks;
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
    if (address == MAP_FAILED) return nullptr;
    std::lock_guard<std::mutex> lock(poolMutex);
    ++mappedCount;
    return address;  // fresh anonymous pages are zero
}

}  // namespace

cairo_surface_t* createImageSurface(cairo_format_t format, int width, int height) {
    int stride = cairo_format_stride_for_width(format, width);
    if (width <= 0 || height <= 0 || stride <= 0) return cairo_image_surface_create(format, width, height);
    size_t length = static_cast<size_t>(stride) * static_cast<size_t>(height);
    if (length < kMapThreshold) return cairo_image_surface_create(format, width, height);
    std::uint64_t asked = 0;
    void* address = acquire(length, asked);
    if (!address) return cairo_image_surface_create(format, width, height);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(address), format, width, height, stride);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        munmap(address, length);
        return s;
    }
    cairo_surface_set_user_data(s, &kMappingKey, new Mapping{address, length, asked}, release);
    return s;
}

std::size_t mappedBuffers() {
    std::lock_guard<std::mutex> lock(poolMutex);
    return mappedCount;
}

}  // namespace gfx::detail
