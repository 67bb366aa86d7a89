#include "platform/gfx/Font.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <map>
#include <mutex>

#include "platform/gfx/Text.h"

namespace gfx {
namespace {

// Latin family first, CJK second: Pango picks per character from the list.
constexpr const char* kSans = "DejaVu Sans, WenQuanYi Micro Hei, Noto Sans CJK SC";
constexpr const char* kCondensed = "DejaVu Sans Condensed, WenQuanYi Micro Hei, Noto Sans CJK SC";
constexpr const char* kCJK = "WenQuanYi Micro Hei, Noto Sans CJK SC, DejaVu Sans";

struct Mapping {
    const char* family;
    bool bold;
};

const std::map<std::string, Mapping>& mappings() {
    static const std::map<std::string, Mapping> m = {
        {"system", {kSans, false}},
        {"system-bold", {kSans, true}},
        {"Eurostile", {kCondensed, false}},
        {"Eurostile-Bold", {kCondensed, true}},
        {"Heiti SC", {kCJK, false}},
        {"STHeitiSC-Light", {kCJK, false}},
        {"STHeitiSC-Medium", {kCJK, true}},
        {"Helvetica", {kSans, false}},
        {"Helvetica-Bold", {kSans, true}},
        {"Avenir-Medium", {kSans, false}},
        {"Avenir-Heavy", {kSans, true}},
        {"PingFangSC-Regular", {kCJK, false}},
        {"PingFangSC-Medium", {kCJK, true}},
    };
    return m;
}

}  // namespace

Font Font::systemFont(double size) { return Font("system", kSans, size, false); }
Font Font::boldSystemFont(double size) { return Font("system-bold", kSans, size, true); }

Font Font::named(const std::string& name, double size) {
    auto it = mappings().find(name);
    if (it == mappings().end()) return Font(name, kSans, size, false);
    return Font(name, it->second.family, size, it->second.bold);
}

Font Font::withSize(double size) const {
    Font f = *this;
    f.size_ = size;
    return f;
}

std::string Font::pangoDescription() const {
    std::string fam = family_.empty() ? kSans : family_;
    char px[32];
    std::snprintf(px, sizeof px, " %gpx", size_);
    return fam + (bold_ ? " Bold" : "") + px;
}

double Font::lineHeight() const {
    static std::mutex mu;
    static std::map<std::string, double> cache;
    std::string key = pangoDescription();
    {
        std::lock_guard<std::mutex> lock(mu);
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
    }
    double h = measureText("Ag", *this).height;
    std::lock_guard<std::mutex> lock(mu);
    cache[key] = h;
    return h;
}

}  // namespace gfx

// Fontconfig keeps its configuration and pattern caches for the life of the process and frees
// some of them in ways the leak checker cannot follow; they are not ours to free. Every program
// that draws text links this file, so the leak checker of sanitizer builds is told here.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
