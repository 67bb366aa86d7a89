// Named fonts mapped to the fonts installed here (DejaVu for Latin, WenQuanYi Micro Hei / Noto CJK for Chinese).
#pragma once

#include <string>

namespace gfx {

struct Size;

class Font {
public:
    Font() = default;
    static Font systemFont(double size);
    static Font boldSystemFont(double size);
    // A font by the phone's name ("Eurostile", "Heiti SC", "Helvetica-Bold", "Avenir-Medium" ...);
    // an unknown name falls back to the system font of that size.
    static Font named(const std::string& name, double size);

    const std::string& name() const { return name_; }
    double pointSize() const { return size_; }
    bool bold() const { return bold_; }
    Font withSize(double size) const;
    // Pango font description text, e.g. "DejaVu Sans, WenQuanYi Micro Hei Bold 17px".
    std::string pangoDescription() const;
    // Height of one line of this font, in points.
    double lineHeight() const;

    friend bool operator==(const Font& a, const Font& b) {
        return a.name_ == b.name_ && a.size_ == b.size_ && a.bold_ == b.bold_;
    }

private:
    Font(std::string name, std::string family, double size, bool bold)
        : name_(std::move(name)), family_(std::move(family)), size_(size), bold_(bold) {}
    std::string name_ = "system";
    std::string family_;
    double size_ = 17;
    bool bold_ = false;
};

}  // namespace gfx
