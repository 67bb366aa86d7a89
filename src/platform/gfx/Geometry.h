// Geometry in points: points, sizes, rects, edge insets and affine transforms.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace gfx {

// A position in points; the operators work on each coordinate separately.
struct Point {
    double x = 0, y = 0;
    static constexpr Point make(double x, double y) { return {x, y}; }
    friend constexpr bool operator==(const Point&, const Point&) = default;
    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double s) const { return {x * s, y * s}; }
};

// Width and height may be negative; Rect reads such a size through standardized().
struct Size {
    double width = 0, height = 0;
    static constexpr Size make(double w, double h) { return {w, h}; }
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

// Insets in top, left, bottom, right order, the same order make takes them in.
struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    static constexpr EdgeInsets make(double t, double l, double b, double r) { return {t, l, b, r}; }
    friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// A rect keeps its origin and size as given, and the accessors read it standardised, so make(10,
// 0, -4, 2) reports minX 6, maxX 10 and width 4.
struct Rect {
    Point origin;
    Size size;

    static constexpr Rect make(double x, double y, double w, double h) { return {{x, y}, {w, h}}; }
    static constexpr Rect zero() { return {}; }
    // The "no rect" marker has an infinite origin, which isNull tests for. Operations with nothing
    // to return give this value.
    static constexpr Rect null() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return {{inf, inf}, {0, 0}};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    // A rect with negative width or height is read as its standardised form.
    Rect standardized() const {
        Rect r = *this;
        if (r.size.width < 0) { r.origin.x += r.size.width; r.size.width = -r.size.width; }
        if (r.size.height < 0) { r.origin.y += r.size.height; r.size.height = -r.size.height; }
        return r;
    }
    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }
    double minX() const { return standardized().origin.x; }
    double minY() const { return standardized().origin.y; }
    double maxX() const { return minX() + width(); }
    double maxY() const { return minY() + height(); }
    double midX() const { return minX() + width() / 2; }
    double midY() const { return minY() + height() / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    // Zero width or height makes a rect empty but not null, and a null rect is always empty.
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    // Half-open like the phone's: the max edges are outside.
    bool contains(Point p) const {
        // Example: for make(0, 0, 10, 10), the point (9.9, 5) is inside and (10, 5) is not.
        return !isNull() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    // Edges may touch, and a null rect on either side gives false.
    bool contains(const Rect& r) const {
        if (isNull() || r.isNull()) return false;
        return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
    }
    // Each side moves in by dx or dy, so negative values grow the rect. make(0, 0, 10,
    // 10).insetBy(6, 0) would need width 10 - 12 = -2, so it returns null.
    Rect insetBy(double dx, double dy) const {
        Rect s = standardized();
        s.origin.x += dx; s.origin.y += dy;
        s.size.width -= 2 * dx; s.size.height -= 2 * dy;
        if (s.size.width < 0 || s.size.height < 0) return null();
        return s;
    }
    // Uses separate amounts per edge; left + right larger than the width gives null.
    Rect inset(const EdgeInsets& in) const {
        Rect s = standardized();
        s.origin.x += in.left; s.origin.y += in.top;
        s.size.width -= in.left + in.right; s.size.height -= in.top + in.bottom;
        if (s.size.width < 0 || s.size.height < 0) return null();
        return s;
    }
    // The size is kept as stored, without standardising.
    Rect offsetBy(double dx, double dy) const { return make(origin.x + dx, origin.y + dy, size.width, size.height); }
    // Rects that only touch, such as make(0, 0, 10, 10) and make(10, 0, 5, 5), give a non-null
    // rect of width 0 at x 10; only a gap returns null.
    Rect intersection(const Rect& r) const {
        if (isNull() || r.isNull()) return null();
        double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
        if (x1 < x0 || y1 < y0) return null();
        return make(x0, y0, x1 - x0, y1 - y0);
    }
    // Needs positive area, so rects that only touch do not intersect.
    bool intersects(const Rect& r) const {
        Rect i = intersection(r);
        return !i.isNull() && i.size.width > 0 && i.size.height > 0;
    }
    // Null acts as the identity for union, so folding rects starting from null() gives their
    // combined bounds.
    Rect unionWith(const Rect& r) const {
        if (isNull()) return r.standardized();
        if (r.isNull()) return standardized();
        double x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        double x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
        return make(x0, y0, x1 - x0, y1 - y0);
    }
    // Smallest rect of whole numbers that holds this one.
    Rect integral() const {
        if (isNull()) return *this;
        // Example: make(0.5, 1.2, 2, 1) floors its origin to (0, 1) and ceils maxX 2.5 and maxY
        // 2.2 to 3, giving (0, 1, 3, 2).
        double x0 = std::floor(minX()), y0 = std::floor(minY());
        return make(x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0);
    }
};

// The 2-D affine transform of the phone: [a b 0; c d 0; tx ty 1], points as row vectors.
struct AffineTransform {
    // The default values form the identity, so a default-constructed transform changes nothing.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform make(double a, double b, double c, double d, double tx, double ty) {
        return {a, b, c, d, tx, ty};
    }
    static constexpr AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        // With applyTo, rotation(π/2) maps (1, 0) to (0, 1).
        return {cs, sn, -sn, cs, 0, 0};
    }
    friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;

    // The comparison is exact, so a transform that is only close to the identity does not count.
    bool isIdentity() const { return *this == identity(); }

    // this, then t (the phone's concat(this, t)).
    constexpr AffineTransform concat(const AffineTransform& t) const {
        // Row-vector product this × t, so applyTo on the result equals t.applyTo(this.applyTo(p)).
        // translation(5, 0).concat(scale(2, 2)) maps (1, 0) to (12, 0).
        return {a * t.a + b * t.c,         a * t.b + b * t.d,         c * t.a + d * t.c,
                c * t.b + d * t.d,         tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    // Translate / scale / rotate applied before this transform (as the phone's helpers do).
    AffineTransform translated(double x, double y) const { return translation(x, y).concat(*this); }
    // scaled(2, 2) on translation(5, 0) scales first, then translates: (1, 0) goes to (2, 0), then
    // to (7, 0).
    AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform rotated(double radians) const { return rotation(radians).concat(*this); }

    double determinant() const { return a * d - b * c; }
    // Uses the same 1e-12 threshold as invert.
    bool isInvertible() const { return std::abs(determinant()) > 1e-12; }
    // A singular transform is returned unchanged, as the phone does.
    AffineTransform invert() const {
        double det = determinant();
        if (std::abs(det) <= 1e-12) return *this;
        // Example: for translation(5, 3) the determinant is 1, and the result has tx = -5 and ty =
        // -3.
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    constexpr Point applyTo(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // A size is a vector, so the translation is not added, and the result can be negative, as
    // under scale(-1, 1).
    Size applyTo(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // Bounding box of the transformed rect.
    Rect applyTo(const Rect& r) const {
        // A null rect is returned unchanged, infinite origin included.
        if (r.isNull()) return r;
        // All four corners are mapped because a rotation can make any of them an extreme. make(0,
        // 0, 2, 1) under rotation(π/2) gives corners with x in [-1, 0] and y in [0, 2], so the
        // result is (-1, 0, 1, 2).
        Point p[4] = {applyTo(Point{r.minX(), r.minY()}), applyTo(Point{r.maxX(), r.minY()}),
                      applyTo(Point{r.minX(), r.maxY()}), applyTo(Point{r.maxX(), r.maxY()})};
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
        }
        return Rect::make(x0, y0, x1 - x0, y1 - y0);
    }
};

}  // namespace gfx
