// Images: a Cairo image surface with a size in points and a scale, optional cap insets for stretching.
//
// Pictures are drawn and read on the main thread only, as views are: nothing in the app draws
// or reads one anywhere else (the worker queues read steps, scan web pages' text and answer
// the kits; downloaded pictures are decoded in their load's completion, on the main loop). So
// what pictures share - named pictures' pixels, which a frame may let go of, the kept
// resampled copies, the catalogue - takes no lock, and a debug build stops at a read of a
// picture's pixels, a named lookup, a kept copy or a frame from another thread. Decoding bytes
// into a new picture (fromData, fromFile) shares nothing and may run anywhere; the
// picture then goes to the main thread to be used. Why, at more length: Image.cpp.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

class GraphicsContext;

// Size of the box drawn for an unknown image name.
inline constexpr Size kPlaceholderSize{40, 40};

class Image {
public:
    Image() = default;  // the null image (draws nothing)

    // Decodes PNG bytes; a null image when they are not a PNG. Scale: pixels per point.
    static Image fromPNGData(const std::string& bytes, double scale = 1.0);
    // Decodes PNG or JPEG bytes (told apart by their first bytes); a null
    // image for anything else or anything unreadable.
    static Image fromData(const std::string& bytes, double scale = 1.0);
    // Reads a PNG or JPEG file; "@2x"/"@3x" before ".png" sets the scale. A null image on any error.
    static Image fromFile(const std::string& path);
    // A named picture: a PNG in the asset folder (setAssetFolder), else the one the app
    // registered under the name (ImageRegistry). An unknown name gives a visible placeholder
    // (kPlaceholderSize) and is reported once on stderr. Pictures are kept once made.
    static Image named(const std::string& name);
    // Whether the name is known (no placeholder, no report).
    static bool hasNamed(const std::string& name);
    // A magenta box with the name written in it.
    static Image placeholder(const std::string& name, Size size);
    // Draws a new image of size points at scale with the given code (0,0 top left).
    static Image draw(Size size, double scale, const std::function<void(GraphicsContext&)>& painter);
    // Takes over a Cairo image surface (its reference is now the image's).
    static Image adopt(cairo_surface_t* surface, double scale);
    // The scale named pictures are made at (the screen's scale; 2 until set).
    static void setCatalogueScale(double scale);
    static double catalogueScale();
    // A folder of PNGs searched before the registered pictures (e.g. a test's own pictures).
    static void setAssetFolder(const std::string& dir);
    // Names reported as missing so far, in order.
    static std::vector<std::string> missingNames();

    // A whole frame of the screen, drawn on the main loop while one of these lives. When it
    // ends, a screen-sized named picture drawn by code that the frame did not use lets go of
    // its pixels, as the phone purges a decoded picture no screen shows: it is drawn again,
    // the same, when next needed. The resampled copies the frame did not draw go too.
    class Frame {
    public:
        Frame();
        ~Frame();
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
    };

    bool isNull() const { return !impl_; }
    explicit operator bool() const { return !isNull(); }
    Size size() const;   // points
    double scale() const;
    int pixelWidth() const;
    int pixelHeight() const;
    const std::string& name() const;
    bool isPlaceholder() const;

    // Stretching: the caps are drawn at their size and the middle stretched.
    Image resizable(const EdgeInsets& capInsets) const;
    // The phone's older form: left and top caps, the middle one point.
    Image stretchable(double leftCap, double topCap) const;
    EdgeInsets capInsets() const;
    bool isResizable() const;

    // Every non-clear pixel takes the colour, keeping its alpha.
    Image tinted(const Color& color) const;

    // PNG encoding; an empty string for the null image.
    std::string pngData() const;
    // JPEG encoding at a quality from 0 to 1, transparent parts over white;
    // an empty string for the null image.
    std::string jpegData(double quality) const;
    bool writePNG(const std::string& path) const;

    // Un-premultiplied colour of one pixel (pixel coordinates); clear outside the image.
    Color pixelAt(int x, int y) const;

    // Whether every pixel is fully opaque (learnt once, on first ask).
    bool isOpaque() const;

    // The picture resampled (bilinear, as drawn) onto a pixel grid: sx x sy grid pixels
    // per picture pixel, its top left at (fx, fy), fractions of a grid pixel in [0, 1);
    // ceil(fx + width * sx) x ceil(fy + height * sy) pixels, clear outside the picture
    // (edge pixels it covers in part keep their share). A picture drawn again and again
    // at one placement (a screen's background, a face drawn once and stretched) keeps
    // one such copy: it is made when the same placement is asked for twice in a row and
    // handed out while the placement stays. A new reference, or null when there is none
    // to give (yet): draw the picture itself.
    cairo_surface_t* resampledCopy(double sx, double sy, double fx, double fy) const;

    // The pixels (no device scale), owned by the picture: they stay while the picture lives,
    // until the end of a frame that did not draw it. Main thread only.
    cairo_surface_t* surface() const;

    struct Impl;

private:
    explicit Image(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<const Impl> impl_;
    friend class Bitmap;
};

}  // namespace gfx
