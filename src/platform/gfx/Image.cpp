// Pictures belong to the main thread. Nothing draws or reads a picture anywhere else: the
// worker queues read steps, scan a long web page's text and answer the kits; a downloaded
// picture is decoded in its load's completion, which runs on the main loop; the share sheet is
// handed a file's path, not a picture; the simulator and the tests draw on the thread they
// bound as the main one. So what pictures share - the pixels a named picture drawn by code
// makes and a frame lets go of, the kept resampled copies, the frames themselves - is the main
// thread's, unlocked: each read of a picture's pixels, each kept copy and each frame checks
// the thread (STRIDO_ASSERT_MAIN_THREAD: a debug build stops at a call from another). A
// surface handed out stays while the picture lives, until a frame's end that did not use it.
// The catalogue of named pictures is the main thread's too (the app registers its pictures
// there, at start). Decoding bytes into a new picture touches nothing shared.
#include "platform/gfx/Image.h"
#include "platform/gfx/KeptCopies.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/MainThread.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/ImageRegistry.h"
#include "platform/gfx/JpegCodec.h"

namespace gfx {

struct Image::Impl {
    // A named picture drawn by code is made when its pixels are first needed, as the phone
    // decodes a named image when it is first drawn: until then only its size in points is
    // known. pixels() and pixelScale() make it; the fields are read directly only where the
    // picture is known to be made. A frame may let go of the made pixels (see Frame): they
    // are made again when next asked for.
    mutable cairo_surface_t* surface = nullptr;  // pixels, no device scale
    mutable double scale = 1;
    std::function<Image(double)> make;  // how a named picture drawn by code is made
    double makeScale = 1;
    mutable std::uint64_t usedInFrame = 0;  // the frame that last asked for the pixels
    // On the main thread only, as every use of the pixels (see the top of this file).
    cairo_surface_t* pixels() const {
        STRIDO_ASSERT_MAIN_THREAD();
        if (make) {
            usedInFrame = currentFrame();
            if (!surface) makeNow();
        }
        return surface;
    }
    static std::uint64_t currentFrame();
    // Lets go of the made pixels unless the frame asked for them.
    void letGoUnlessUsedIn(std::uint64_t frame) const;
    double pixelScale() const {
        pixels();
        return scale;
    }
    void makeNow() const;
    // Once made: a screen-sized picture is kept by the catalogue only while something holds it.
    static void keptWeaklyWhenLarge(const Impl* made);
    std::string name;
    bool placeholder = false;
    std::optional<EdgeInsets> caps;
    std::optional<Size> points;  // the size asked for when pixels were rounded up

    // Whether the pixels are all opaque, learnt on first ask (the pixels never change).
    mutable std::optional<bool> opaque;

    // The last placement a resampled copy was asked for, and the copy once made (among the
    // kept copies of all pictures; see resampledCopy).
    struct Resampled {
        double sx = 0, sy = 0, fx = 0, fy = 0;
        cairo_surface_t* copy = nullptr;
        std::list<const Impl*>::iterator use;  // its place among the kept copies
        std::uint64_t usedInFrame = 0;         // the frame that last drew it
    };
    mutable Resampled resampled;

    bool learnOpacity() const;

    ~Impl();
};

namespace {

// The resampled copies kept by all pictures, most recently used first, within a budget:
// when a new copy would pass it, the copies used longest ago go.
struct KeptCopies {
    std::list<const Image::Impl*> recent;
    std::size_t bytes = 0;
    // The budget is a few full screens' pixels at the device's size and scale: enough for
    // every picture of the screen on show and the ones next to it, bounded as the screen is.
    static constexpr double kScreens = 2;
    static std::size_t budget() {
        const auto& d = platform::Device::current();
        auto pixels = [](double points, double scale) {
            const double p = points * scale;
            return std::isfinite(p) ? std::clamp(p, 1.0, 16384.0) : 1.0;
        };
        const double screen = pixels(d.screenWidth, d.scale) * pixels(d.screenHeight, d.scale) * 4;
        return static_cast<std::size_t>(kScreens * screen);
    }
    std::size_t hits = 0;  // copies handed out again

    static std::size_t size(cairo_surface_t* s) {
        return static_cast<std::size_t>(cairo_image_surface_get_stride(s)) *
               static_cast<std::size_t>(cairo_image_surface_get_height(s));
    }
    void drop(const Image::Impl& impl) {
        auto& kept = impl.resampled;
        if (!kept.copy) return;
        bytes -= size(kept.copy);
        cairo_surface_destroy(kept.copy);
        kept.copy = nullptr;
        recent.erase(kept.use);
    }
    // Lets go of the copies used longest ago until `more` bytes fit in the budget: done before a
    // new copy is made, so that the old and the new never stand together past it.
    void makeRoom(std::size_t more) {
        const std::size_t most = budget();
        while (!recent.empty() && bytes + more > most) drop(*recent.back());
    }
    void add(const Image::Impl& impl, cairo_surface_t* copy) {
        const std::size_t more = size(copy);
        makeRoom(more);
        impl.resampled.copy = copy;
        impl.resampled.use = recent.insert(recent.begin(), &impl);
        impl.resampled.usedInFrame = Image::Impl::currentFrame();
        bytes += more;
    }
    void touch(const Image::Impl& impl) {
        recent.splice(recent.begin(), recent, impl.resampled.use);
        impl.resampled.usedInFrame = Image::Impl::currentFrame();
    }
    // Lets go of the copies the frame did not draw: a screen shown again makes its own anew.
    void keepOnlyUsedIn(std::uint64_t frame) {
        std::vector<const Image::Impl*> unused;
        for (const Image::Impl* impl : recent)
            if (impl->resampled.usedInFrame != frame) unused.push_back(impl);
        for (const Image::Impl* impl : unused) drop(*impl);
    }
};

// The main thread's, as the pictures that keep them (see the top of this file).
KeptCopies& keptCopies() {
    STRIDO_ASSERT_MAIN_THREAD();
    static auto* k = new KeptCopies();  // never destroyed: pictures may outlive statics
    return *k;
}

}  // namespace

Image::Impl::~Impl() {
    if (resampled.copy) keptCopies().drop(*this);
    if (surface) cairo_surface_destroy(surface);
}

bool Image::Impl::learnOpacity() const {
    cairo_surface_t* surface = pixels();
    cairo_surface_flush(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (format == CAIRO_FORMAT_RGB24) return true;
    if (format != CAIRO_FORMAT_ARGB32 || !data || w <= 0 || h <= 0) return false;
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

namespace {

std::shared_ptr<Image::Impl> wrap(cairo_surface_t* s, double scale, std::string name = {}) {
    auto impl = std::make_shared<Image::Impl>();
    impl->surface = s;
    impl->scale = scale > 0 ? scale : 1;
    impl->name = std::move(name);
    return impl;
}

// A plain copy of a surface's pixels.
cairo_surface_t* copySurface(cairo_surface_t* src) {
    cairo_surface_flush(src);
    int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    cairo_surface_t* dst = detail::createImageSurface(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(dst);
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(src, &sx, &sy);
    cairo_scale(cr, sx, sy);  // undo the source's device scale so pixels map one to one
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(dst);
    return dst;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct Reader {
    const std::string* bytes;
    size_t pos = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// PNG writing with libpng at its quickest compression: screens are written often and read
// rarely, and this is several times faster than the default level for a little more size.
void pngAppend(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void pngFlush(png_structp) {}

struct PngJob {
    const unsigned char* data;
    int width, height, stride;
    bool opaque;
    std::string* out;
};

void writePngRows(png_structp png, png_infop info, const PngJob* job) {
    png_set_write_fn(png, job->out, pngAppend, pngFlush);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, job->width, job->height, 8, job->opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<size_t>(job->width) * 4);
    for (int y = 0; y < job->height; ++y) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(job->data + y * job->stride);
        unsigned char* dst = row.data();
        for (int x = 0; x < job->width; ++x) {
            uint32_t px = src[x];
            unsigned a = px >> 24, r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
            if (job->opaque) {
                *dst++ = static_cast<unsigned char>(r);
                *dst++ = static_cast<unsigned char>(g);
                *dst++ = static_cast<unsigned char>(b);
                continue;
            }
            if (a != 0 && a != 255) {  // cairo keeps colours premultiplied
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            *dst++ = static_cast<unsigned char>(r);
            *dst++ = static_cast<unsigned char>(g);
            *dst++ = static_cast<unsigned char>(b);
            *dst++ = static_cast<unsigned char>(a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
}

// libpng reports errors by longjmp: nothing here lives across it.
bool writePng(png_structp png, png_infop info, const PngJob* job) {
    if (setjmp(png_jmpbuf(png))) return false;
    writePngRows(png, info, job);
    return true;
}

std::string encodePNG(cairo_surface_t* s) {
    std::string out;
    if (!s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return out;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    cairo_format_t format = cairo_image_surface_get_format(s);
    if (!data || w <= 0 || h <= 0 || (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
        if (cairo_surface_write_to_png_stream(s, appendBytes, &out) != CAIRO_STATUS_SUCCESS) out.clear();
        return out;
    }
    // Opaque pictures are written without alpha.
    const bool opaque = format == CAIRO_FORMAT_RGB24 || [&] {
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = 0; x < w; ++x)
                if ((row[x] >> 24) != 0xff) return false;
        }
        return true;
    }();
    PngJob job{data, w, h, stride, opaque, &out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    if (!info || !writePng(png, info, &job)) out.clear();
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return out;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    if (bytes.empty()) return false;
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

struct Catalogue {
    std::map<std::string, Image> cache;
    // Screen-sized pictures (backdrops, launch and introduction pictures) are kept only while
    // something holds them: one no screen shows is made again when a screen needs it.
    static constexpr std::size_t kLargeBytes = 512 * 1024;
    std::map<std::string, std::weak_ptr<const Image::Impl>> large;
    std::vector<std::string> missing;
    std::set<std::string> reported;
    std::string extraFolder;
    double scale = 2;
};

// The main thread's, as the pictures in it (see the top of this file).
Catalogue& catalogue() {
    STRIDO_ASSERT_MAIN_THREAD();
    static Catalogue c;
    return c;
}

Image loadFromFolder(const std::string& dir, const std::string& name) {
    if (dir.empty()) return {};
    for (const char* suffix : {"@2x.png", "@3x.png", ".png"}) {
        std::string path = dir + "/" + name + suffix;
        if (std::filesystem::exists(path)) return Image::fromFile(path);
    }
    return {};
}

}  // namespace

Image Image::fromPNGData(const std::string& bytes, double scale) {
    if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {};
    Reader r{&bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &r);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return {};
    }
    return Image(wrap(s, scale));
}

Image Image::fromData(const std::string& bytes, double scale) {
    if (jpeg::looksLikeJpeg(bytes)) {
        cairo_surface_t* s = jpeg::decode(bytes);
        return s ? Image(wrap(s, scale)) : Image();
    }
    return fromPNGData(bytes, scale);
}

Image Image::adopt(cairo_surface_t* surface, double scale) {
    if (!surface) return {};
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(surface);
        return {};
    }
    cairo_surface_flush(surface);
    return Image(wrap(surface, scale));
}

Image Image::fromFile(const std::string& path) {
    // Read as every saved file is: the first read of a path also clears what
    // a save of it that was cut short left beside it.
    auto bytes = platform::files::readFile(path);
    if (!bytes) return {};
    double scale = 1;
    if (path.find("@2x.") != std::string::npos) scale = 2;
    if (path.find("@3x.") != std::string::npos) scale = 3;
    return fromData(*bytes, scale);
}

Image Image::draw(Size size, double scale, const std::function<void(GraphicsContext&)>& painter) {
    Bitmap bmp(size, scale);
    if (painter) painter(bmp.context());
    Image img = bmp.takeImage();
    std::const_pointer_cast<Impl>(img.impl_)->points = size;
    return img;
}

Image Image::placeholder(const std::string& name, Size size) {
    Image img = draw(size, catalogueScale(), [&](GraphicsContext& g) {
        Rect r = Rect::make(0, 0, size.width, size.height);
        g.setFillColor(Color::rgb(255, 0, 200, 0.55));
        g.fillRect(r);
        g.setStrokeColor(Color::rgb(200, 0, 150));
        g.setLineWidth(1);
        g.strokeRect(r.insetBy(0.5, 0.5));
        g.beginPath();
        g.moveTo(0, 0);
        g.addLineTo(size.width, size.height);
        g.moveTo(size.width, 0);
        g.addLineTo(0, size.height);
        g.strokePath();
        AttributedString label(name, Font::systemFont(std::clamp(size.height / 4, 6.0, 12.0)), Color::black());
        label.setParagraphStyle({0, TextAlignment::Center, LineBreakMode::CharWrap});
        g.drawText(label, r, VerticalAlignment::Center);
    });
    auto impl = std::make_shared<Impl>();
    impl->surface = cairo_surface_reference(img.surface());
    impl->scale = img.scale();
    impl->points = size;
    impl->name = name;
    impl->placeholder = true;
    return Image(impl);
}

void Image::setCatalogueScale(double scale) {
    auto& c = catalogue();
    if (scale > 0 && scale != c.scale) {
        c.scale = scale;
        c.cache.clear();
        c.large.clear();
    }
}

double Image::catalogueScale() {
    auto& c = catalogue();
    return c.scale;
}

void Image::setAssetFolder(const std::string& dir) {
    auto& c = catalogue();
    c.extraFolder = dir;
    c.cache.clear();
    c.large.clear();
}

std::vector<std::string> Image::missingNames() {
    auto& c = catalogue();
    return c.missing;
}

bool Image::hasNamed(const std::string& name) {
    auto& c = catalogue();
    if (auto it = c.cache.find(name); it != c.cache.end()) return !it->second.isPlaceholder();
    if (!loadFromFolder(c.extraFolder, name).isNull()) return true;
    return ImageRegistry::has(name);
}

void forgetNamedImages(const std::string* name) {
    auto& c = catalogue();
    for (auto it = c.cache.begin(); it != c.cache.end();) {
        bool stale = it->second.isPlaceholder() || (name && (it->first == *name || it->first == *name + ".png"));
        it = stale ? c.cache.erase(it) : std::next(it);
    }
    for (auto it = c.large.begin(); it != c.large.end();) {
        bool stale = it->second.expired() || (name && (it->first == *name || it->first == *name + ".png"));
        it = stale ? c.large.erase(it) : std::next(it);
    }
}

Image Image::named(const std::string& name) {
    auto& c = catalogue();
    auto it = c.cache.find(name);
    if (it != c.cache.end()) return it->second;
    auto held = c.large.find(name);
    if (held != c.large.end()) {
        if (auto impl = held->second.lock()) return Image(impl);
    }
    // Strip a ".png" the caller may have added.
    std::string key = name;
    if (key.size() > 4 && key.compare(key.size() - 4, 4, ".png") == 0) key.resize(key.size() - 4);
    Image img = loadFromFolder(c.extraFolder, key);
    if (img.isNull()) {
        if (auto source = ImageRegistry::find(key); source && source->make) {
            // Drawn when its pixels are first needed; the catalogue keeps it meanwhile.
            auto impl = std::make_shared<Impl>();
            impl->make = source->make;
            impl->makeScale = c.scale;
            impl->points = source->size;
            impl->name = key;
            return c.cache[name] = Image(impl);
        }
    }
    bool report = false;
    if (img.isNull()) {
        img = placeholder(key, kPlaceholderSize);
        report = true;
    } else if (img.name().empty()) {
        auto impl = std::make_shared<Impl>();
        impl->surface = cairo_surface_reference(img.surface());
        impl->scale = img.scale();
        impl->points = img.impl_->points;
        impl->name = key;
        img = Image(impl);
    }
    if (report && c.reported.insert(key).second) {
        c.missing.push_back(key);
        std::fprintf(stderr, "strido: no image named \"%s\"; drawing a %gx%g placeholder\n", key.c_str(),
                     kPlaceholderSize.width, kPlaceholderSize.height);
    }
    const std::size_t bytes = static_cast<std::size_t>(img.pixelWidth()) * static_cast<std::size_t>(img.pixelHeight()) * 4;
    if (!report && bytes >= Catalogue::kLargeBytes)
        c.large[name] = img.impl_;
    else
        c.cache[name] = img;
    return img;
}

void Image::Impl::makeNow() const {
    Image made = make(makeScale);
    if (made.isNull()) made = Image::placeholder(name, points.value_or(kPlaceholderSize));
    surface = cairo_surface_reference(made.impl_->pixels());
    scale = made.impl_->pixelScale();
    keptWeaklyWhenLarge(this);
}

namespace {
std::uint64_t framesStarted = 0;
int framesOpen = 0;  // frames drawn within a frame count as the outer one
}  // namespace

std::uint64_t Image::Impl::currentFrame() { return framesStarted; }

void Image::Impl::letGoUnlessUsedIn(std::uint64_t frame) const {
    if (!surface || usedInFrame == frame) return;
    cairo_surface_destroy(surface);  // a copy made from it (resized, tinted) keeps its own reference
    surface = nullptr;
}

Image::Frame::Frame() {
    STRIDO_ASSERT_MAIN_THREAD();
    if (framesOpen++ == 0) ++framesStarted;
}

Image::Frame::~Frame() {
    STRIDO_ASSERT_MAIN_THREAD();
    if (--framesOpen != 0) return;
    const std::uint64_t frame = Impl::currentFrame();
    // The screen-sized pictures still held somewhere.
    for (const auto& [name, weak] : catalogue().large)
        if (auto impl = weak.lock(); impl && impl->make) impl->letGoUnlessUsedIn(frame);
    keptCopies().keepOnlyUsedIn(frame);
}

void Image::Impl::keptWeaklyWhenLarge(const Impl* made) {
    const std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_width(made->surface)) *
                              static_cast<std::size_t>(cairo_image_surface_get_height(made->surface)) * 4;
    if (bytes < Catalogue::kLargeBytes) return;
    auto& c = catalogue();
    // The caller holds the picture, so letting go of the catalogue's hold destroys nothing here.
    for (auto it = c.cache.begin(); it != c.cache.end(); ++it) {
        if (it->second.impl_.get() != made) continue;
        c.large[it->first] = it->second.impl_;
        c.cache.erase(it);
        return;
    }
}

Size Image::size() const {
    if (!impl_) return {};
    if (impl_->points) return *impl_->points;
    return {pixelWidth() / impl_->pixelScale(), pixelHeight() / impl_->pixelScale()};
}
double Image::scale() const { return impl_ ? impl_->pixelScale() : 1; }
int Image::pixelWidth() const { return impl_ ? cairo_image_surface_get_width(impl_->pixels()) : 0; }
int Image::pixelHeight() const { return impl_ ? cairo_image_surface_get_height(impl_->pixels()) : 0; }
const std::string& Image::name() const {
    static const std::string empty;
    return impl_ ? impl_->name : empty;
}
bool Image::isPlaceholder() const { return impl_ && impl_->placeholder; }
cairo_surface_t* Image::surface() const { return impl_ ? impl_->pixels() : nullptr; }

Image Image::resizable(const EdgeInsets& capInsets) const {
    if (!impl_) return {};
    auto impl = std::make_shared<Impl>();
    impl->surface = cairo_surface_reference(impl_->pixels());
    impl->scale = impl_->pixelScale();
    impl->name = impl_->name;
    impl->placeholder = impl_->placeholder;
    impl->points = impl_->points;
    Size s = size();
    EdgeInsets c = capInsets;
    c.left = std::clamp(c.left, 0.0, s.width);
    c.right = std::clamp(c.right, 0.0, s.width - c.left);
    c.top = std::clamp(c.top, 0.0, s.height);
    c.bottom = std::clamp(c.bottom, 0.0, s.height - c.top);
    impl->caps = c;
    return Image(impl);
}

Image Image::stretchable(double leftCap, double topCap) const {
    Size s = size();
    // The phone's rule: the middle is one point; the right/bottom caps are what is left.
    double right = leftCap > 0 ? std::max(0.0, s.width - leftCap - 1) : 0;
    double bottom = topCap > 0 ? std::max(0.0, s.height - topCap - 1) : 0;
    return resizable({topCap, leftCap, bottom, right});
}

EdgeInsets Image::capInsets() const { return impl_ && impl_->caps ? *impl_->caps : EdgeInsets{}; }
bool Image::isResizable() const { return impl_ && impl_->caps.has_value(); }

Image Image::tinted(const Color& color) const {
    if (!impl_) return {};
    cairo_surface_t* dst = detail::createImageSurface(CAIRO_FORMAT_ARGB32, pixelWidth(), pixelHeight());
    cairo_t* cr = cairo_create(dst);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_mask_surface(cr, impl_->pixels(), 0, 0);
    cairo_destroy(cr);
    cairo_surface_flush(dst);
    auto impl = wrap(dst, impl_->pixelScale(), impl_->name);
    impl->caps = impl_->caps;
    impl->points = impl_->points;
    return Image(impl);
}

std::string Image::pngData() const { return impl_ ? encodePNG(impl_->pixels()) : std::string(); }
bool Image::writePNG(const std::string& path) const { return writeFile(path, pngData()); }
std::string Image::jpegData(double quality) const {
    return impl_ ? jpeg::encode(impl_->pixels(), quality) : std::string();
}

bool Image::isOpaque() const {
    if (!impl_) return false;
    if (!impl_->opaque) impl_->opaque = impl_->learnOpacity();
    return *impl_->opaque;
}

cairo_surface_t* Image::resampledCopy(double sx, double sy, double fx, double fy) const {
    STRIDO_ASSERT_MAIN_THREAD();
    // At most half the copies' budget (one screen).
    const double kMostPixels = static_cast<double>(KeptCopies::budget()) / 2 / 4;
    if (!impl_ || !(sx > 0) || !(sy > 0) || !(fx >= 0 && fx < 1) || !(fy >= 0 && fy < 1)) return nullptr;
    const double right = fx + pixelWidth() * sx, bottom = fy + pixelHeight() * sy;
    if (!(right * bottom <= kMostPixels)) return nullptr;
    // Within a hair of a whole pixel counts as whole (Cairo places edges in 256ths of a pixel).
    constexpr double kHair = 1e-6;
    const int w = static_cast<int>(std::ceil(right - kHair)), h = static_cast<int>(std::ceil(bottom - kHair));
    if (w <= 0 || h <= 0) return nullptr;
    auto& copies = keptCopies();
    Impl::Resampled& kept = impl_->resampled;
    if (kept.sx != sx || kept.sy != sy || kept.fx != fx || kept.fy != fy) {
        copies.drop(*impl_);
        kept.sx = sx, kept.sy = sy, kept.fx = fx, kept.fy = fy;
        return nullptr;
    }
    if (kept.copy) {
        copies.touch(*impl_);
        ++copies.hits;
    } else {
        // Whole pixels all round and nothing clear: the copy needs no alpha, and drawing it is
        // a plain copy rather than a blend.
        const bool solid = fx == 0 && fy == 0 && std::abs(right - w) < kHair && std::abs(bottom - h) < kHair && isOpaque();
        const cairo_format_t format = solid ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
        copies.makeRoom(static_cast<std::size_t>(cairo_format_stride_for_width(format, w)) * static_cast<std::size_t>(h));
        cairo_surface_t* copy = detail::createImageSurface(format, w, h);
        cairo_t* cr = cairo_create(copy);
        cairo_translate(cr, fx, fy);
        cairo_scale(cr, sx, sy);
        cairo_rectangle(cr, 0, 0, pixelWidth(), pixelHeight());
        cairo_clip(cr);
        // As a picture is drawn: its edge pixels padded outwards, smoothed in between.
        cairo_pattern_t* pat = cairo_pattern_create_for_surface(impl_->pixels());
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pat, CAIRO_FILTER_BILINEAR);
        cairo_set_source(cr, pat);
        cairo_paint(cr);
        cairo_pattern_destroy(pat);
        const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_flush(copy);
        if (!ok || cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(copy);
            return nullptr;
        }
        copies.add(*impl_, copy);
    }
    return cairo_surface_reference(kept.copy);
}

std::size_t keptCopyBudget() { return KeptCopies::budget(); }

KeptCopyStats keptCopyStats() {
    const auto& k = keptCopies();
    return {k.bytes, k.recent.size(), k.hits};
}

Color Image::pixelAt(int x, int y) const {
    if (!impl_ || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
    cairo_surface_t* surface = impl_->pixels();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    uint32_t px;
    std::memcpy(&px, data + y * stride + x * 4, 4);
    bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    double a = hasAlpha ? ((px >> 24) & 0xff) / 255.0 : 1.0;
    if (a <= 0) return Color::clear();
    double r = ((px >> 16) & 0xff) / 255.0, g = ((px >> 8) & 0xff) / 255.0, b = (px & 0xff) / 255.0;
    return {std::min(1.0, r / a), std::min(1.0, g / a), std::min(1.0, b / a), a};
}

Image Bitmap::image() const {
    if (!surface_) return {};
    auto impl = wrap(copySurface(surface_), scale_);
    return Image(impl);
}

Image Bitmap::takeImage() {
    if (!surface_) return {};
    context_.reset();
    cairo_destroy(cr_);
    cairo_surface_flush(surface_);
    // Images keep their pixels without a device scale; the image's own scale says it.
    cairo_surface_set_device_scale(surface_, 1, 1);
    cairo_surface_t* s = surface_;
    surface_ = nullptr;
    // Drawing after the hand-over goes nowhere.
    nowhere_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cr_ = cairo_create(nowhere_);
    context_ = std::make_unique<GraphicsContext>(cr_);
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {  // opaque bitmaps become ARGB
        cairo_surface_t* copy = copySurface(s);
        cairo_surface_destroy(s);
        s = copy;
    }
    return Image(wrap(s, scale_));
}

std::string Bitmap::pngData() const {
    if (!surface_) return {};
    cairo_surface_flush(surface_);
    return encodePNG(surface_);
}

bool Bitmap::writePNG(const std::string& path) const { return writeFile(path, pngData()); }

}  // namespace gfx
