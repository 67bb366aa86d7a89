// Colours as RGBA doubles 0-1.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace gfx {

// Components are not clamped when a colour is built; only toHexString clamps, so values outside
// 0-1 pass through unchanged.
struct Color {
    double r = 0, g = 0, b = 0, a = 0;

    // Components 0-255 as the screens give them; alpha 0-1.
    static constexpr Color rgb(double r, double g, double b, double a = 1.0) {
        // Only the colour channels are divided; alpha is already taken as 0-1, so rgb(255, 128, 0,
        // 0.5) gives (1, 0.502, 0, 0.5).
        return {r / 255.0, g / 255.0, b / 255.0, a};
    }
    // Components 0-1.
    static constexpr Color rgba01(double r, double g, double b, double a = 1.0) { return {r, g, b, a}; }
    // 0xRRGGBB.
    static constexpr Color hex(uint32_t rgb, double a = 1.0) {
        // Each byte is masked out and scaled: 0x3366FF gives 0x33/255 = 0.2, 0x66/255 = 0.4 and
        // 1.0. Bits above the low 24 are ignored.
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
    }
    // One gray level w, 0-1, is used for all three channels.
    static constexpr Color white(double w, double a) { return {w, w, w, a}; }

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static constexpr Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color orange() { return {1, 0.5, 0, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color purple() { return {0.5, 0, 0.5, 1}; }
    static constexpr Color brown() { return {0.6, 0.4, 0.2, 1}; }

    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Any alpha at or below zero counts as clear, whatever the colour channels hold.
    constexpr bool isClear() const { return a <= 0; }
    friend constexpr bool operator==(const Color&, const Color&) = default;

    // "#rrggbbaa", for dumps and messages.
    std::string toHexString() const {
        // Clamps, then rounds to nearest: 0.5 × 255 + 0.5 = 128.0, which truncates to 128 and is
        // written "80".
        auto byte = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
        char buf[10];
        static const char* digits = "0123456789abcdef";
        int vals[4] = {byte(r), byte(g), byte(b), byte(a)};
        buf[0] = '#';
        for (int i = 0; i < 4; ++i) {
            // High nibble, then low nibble. After the clamp every value is 0-255, so both indices
            // fall within the 16 digits.
            buf[1 + 2 * i] = digits[vals[i] >> 4];
            buf[2 + 2 * i] = digits[vals[i] & 15];
        }
        // '#' and eight digits fill indices 0-8, and index 9 ends the string.
        buf[9] = 0;
        return buf;
    }
};

}  // namespace gfx
