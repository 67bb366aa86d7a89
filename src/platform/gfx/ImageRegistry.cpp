/*
 * Holds the application's named pictures in one process-wide table guarded by a mutex. Exact names
 * sit in a map, together with the order in which each was first registered, and resolvers are
 * asked in turn about other names. Each change calls forgetNamedImages only after the lock is
 * released. A lookup takes an exact name before any resolver.
 */
#include "platform/gfx/ImageRegistry.h"

#include <map>

namespace gfx {

// Image::named keeps the pictures it made; a new registration replaces what
// it kept for that name and every placeholder (Image.cpp).
void forgetNamedImages(const std::string* name);

namespace {

struct Registry {
    std::mutex mu;
    std::map<std::string, ImageSource> exact;
    std::vector<std::string> order;
    std::vector<ImageRegistry::Resolver> resolvers;
};

Registry& registry() {
    static Registry* r = new Registry;  // used by image lookups until the process ends
    return *r;
}

}  // namespace

void ImageRegistry::add(const std::string& name, ImageSource source) {
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mu);
        auto [it, inserted] = r.exact.insert_or_assign(name, std::move(source));
        (void)it;
        // A replaced name keeps its first place in order and is never listed twice.
        if (inserted) r.order.push_back(name);
    }
    forgetNamedImages(&name);
}

void ImageRegistry::addDrawn(const std::string& name, Size size, std::function<void(GraphicsContext&)> painter) {
    // Each make call draws afresh at the scale asked for, so one registration serves any screen
    // scale.
    add(name, {size, [size, painter = std::move(painter)](double scale) { return Image::draw(size, scale, painter); }});
}

void ImageRegistry::addImage(const std::string& name, Image image) {
    const Size size = image.size();
    // The same picture comes back whatever scale is asked for.
    add(name, {size, [image = std::move(image)](double) { return image; }});
}

void ImageRegistry::addResolver(Resolver resolver) {
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mu);
        r.resolvers.push_back(std::move(resolver));
    }
    // A new resolver may answer for any name, so every kept picture is forgotten.
    forgetNamedImages(nullptr);
}

std::optional<ImageSource> ImageRegistry::find(const std::string& name) {
    std::vector<Resolver> resolvers;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mu);
        if (auto it = r.exact.find(name); it != r.exact.end()) return it->second;
        // Resolvers are copied and then called after the lock is released, so a resolver can call
        // back into the registry without blocking on this non-recursive mutex. The first resolver
        // that answers wins.
        resolvers = r.resolvers;
    }
    for (const auto& resolve : resolvers)
        if (auto source = resolve(name)) return source;
    return std::nullopt;
}

std::vector<std::string> ImageRegistry::names() {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mu);
    // Only exact names are listed; names that only resolvers recognise never appear here.
    return r.order;
}

}  // namespace gfx
