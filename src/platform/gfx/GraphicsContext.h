// A drawing context in the style of the phone's, over Cairo: y grows downwards, units are points.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

typedef struct _cairo cairo_t;

namespace gfx {

class TextFrame;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { Winding, EvenOdd };
enum class PathDrawingMode { Fill, EOFill, Stroke, FillStroke, EOFillStroke };
enum class BlendMode { Normal, Clear, Copy, Multiply };
enum class VerticalAlignment { Top, Center, Bottom };

class GraphicsContext {
public:
    // Draws on a Cairo context owned by the caller; its current matrix is the base.
    explicit GraphicsContext(cairo_t* cr);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    cairo_t* cairo() const { return cr_; }

    // State.
    void saveGState();
    void restoreGState();
    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    // The transform from user space to the base (points of the surface).
    AffineTransform ctm() const;
    // Pixels per base point of the surface drawn on (2 for a bitmap at scale 2).
    double deviceScale() const;

    void setFillColor(const Color& c);
    void setStrokeColor(const Color& c);
    Color fillColor() const;
    Color strokeColor() const;
    void setLineWidth(double w);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // Empty lengths: solid.
    void setLineDash(double phase, const std::vector<double>& lengths);
    void setAlpha(double alpha);  // multiplies every later drawing
    double alpha() const;
    void setBlendMode(BlendMode mode);
    // A shadow under later fills, strokes, images and texts; blur 0 is a hard shadow.
    void setShadow(Size offset, double blur, const Color& color);
    void clearShadow();

    // Paths.
    void beginPath();
    void moveTo(double x, double y);
    void addLineTo(double x, double y);
    // Angles in radians from the x axis; clockwise as seen on screen when clockwise is true.
    void addArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise);
    // A line towards (x1,y1) that turns along a circle of the radius towards (x2,y2).
    void addArcToPoint(double x1, double y1, double x2, double y2, double radius);
    void addCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void addQuadCurveTo(double cx, double cy, double x, double y);
    void addRect(const Rect& r);
    void addEllipseInRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addLines(const std::vector<Point>& points);
    void closePath();
    bool isPathEmpty() const;
    Point currentPoint() const;
    // Whether a point (user space) lies inside the current path.
    bool pathContains(Point p, FillRule rule = FillRule::Winding) const;

    // Painting; each consumes the path.
    void fillPath(FillRule rule = FillRule::Winding);
    void strokePath();
    void drawPath(PathDrawingMode mode);
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void fillEllipseInRect(const Rect& r);
    void strokeEllipseInRect(const Rect& r);
    void strokeLineSegments(const std::vector<Point>& pairs);
    // Makes the rect fully transparent.
    void clearRect(const Rect& r);

    // Clipping; each consumes the path and intersects with the current clip.
    void clip(FillRule rule = FillRule::Winding);
    void clipToRect(const Rect& r);
    Rect clipBoundingBox() const;

    // Images: stretched into the rect; a resizable image keeps its caps.
    void drawImage(const Image& image, const Rect& rect);
    // At its own size with its top left at p.
    void drawImage(const Image& image, Point p);
    void drawImageTiled(const Image& image, const Rect& rect);

    // Text: laid out in the rect's width with the string's paragraph style, at most maxLines lines
    // (0: no limit), placed vertically by valign and clipped to the rect. Returns the size drawn.
    Size drawText(const AttributedString& text, const Rect& rect, VerticalAlignment valign = VerticalAlignment::Top,
                  int maxLines = 0);
    // Text laid out beforehand (a label keeps its frame between drawings), placed in the rect
    // as drawText places it; only the lines that meet the clip are drawn.
    Size drawTextFrame(const TextFrame& frame, const Rect& rect, VerticalAlignment valign = VerticalAlignment::Top);
    // One line with its top left at p.
    Size drawString(const std::string& text, Point p, const Font& font, const Color& color);

    // Gradients along a line and between two circles; locations default to evenly spaced.
    void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point start,
                            Point end);
    void drawRadialGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point c0,
                            double r0, Point c1, double r1);

    // A soft shadow behind a rounded rect (a view's layer shadow).
    void drawBoxShadow(const Rect& rect, double cornerRadius, Size offset, double blur, const Color& color);

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double alpha = 1;
        Size shadowOffset;
        double shadowBlur = 0;
        Color shadowColor = Color::clear();
    };
    template <class F>
    void withShadow(F&& draw);
    void setSource(const Color& c);
    void beginShadowPass();
    bool hasShadow() const { return !state_.shadowColor.isClear(); }
    void paintImage(const Image& image, const Rect& rect);
    bool paintResampled(const Image& image, const Rect& rect);

    struct TextCache;
    TextCache& textCache();
    cairo_t* cr_;
    State state_;
    std::vector<State> stack_;
};

// A pixel surface of a size in points at a scale, with a context to draw on it.
class Bitmap {
public:
    Bitmap(Size size, double scale, bool opaque = false);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    GraphicsContext& context() { return *context_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }
    // A snapshot of the pixels so far (later drawing does not change it).
    Image image() const;
    // Hands the pixels over without a copy. Afterwards the bitmap is empty: its image and
    // PNG are empty and drawing on its context goes nowhere.
    Image takeImage();
    std::string pngData() const;
    bool writePNG(const std::string& path) const;

private:
    Size size_;
    double scale_;
    cairo_surface_t* surface_;
    cairo_surface_t* nowhere_ = nullptr;  // drawn on once the pixels are handed over
    cairo_t* cr_;
    std::unique_ptr<GraphicsContext> context_;
};

}  // namespace gfx
