// Named pictures supplied by the application. The platform draws none of its
// own: each library of the app registers the pictures it uses by name (the
// shared ones in core/widgets/AppImages, a subsystem's own from its library),
// and Image::named / image views find them here. A name nobody registered
// gives the visible placeholder (see Image::named).
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace gfx {

// One registered picture: its size in points and how to make it at a scale
// (pixels per point; the maker may draw coarser when that looks the same).
struct ImageSource {
    Size size;
    std::function<Image(double scale)> make;
};

class ImageRegistry {
public:
    // Registers (or replaces) the picture for an exact name.
    static void add(const std::string& name, ImageSource source);
    // Convenience: a picture drawn by code at the scale asked for.
    static void addDrawn(const std::string& name, Size size, std::function<void(GraphicsContext&)> painter);
    // Convenience: a ready picture (e.g. decoded from the app's own data), at its own scale.
    static void addImage(const std::string& name, Image image);
    // Names a function recognises, asked after the exact names (for numbered
    // families such as "bank_icon_<n>"); it answers nullopt for other names.
    using Resolver = std::function<std::optional<ImageSource>(const std::string& name)>;
    static void addResolver(Resolver resolver);

    // The picture registered for a name, if any.
    static std::optional<ImageSource> find(const std::string& name);
    static bool has(const std::string& name) { return find(name).has_value(); }
    // The exact names registered so far, in the order they were registered (for galleries).
    static std::vector<std::string> names();
};

}  // namespace gfx
