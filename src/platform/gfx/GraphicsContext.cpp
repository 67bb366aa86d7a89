/*
 * Wraps a Cairo context for drawing in points. Cairo holds the transform, path, clip, line
 * settings and blend operator, while the fill and stroke colours, the overall alpha and the shadow
 * live in state_, which is saved on stack_ in step with cairo_save. Painting calls set the Cairo
 * source from state_ at draw time through setSource, which multiplies in the alpha, and they go
 * through withShadow, which first repeats the drawing offset in the shadow colour. Text uses one
 * per-thread Pango layout that each call points at this context's Cairo context. Bitmap owns an
 * image surface, the Cairo context on it and a GraphicsContext for that context.
 */
#include "platform/gfx/GraphicsContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "platform/gfx/Surface.h"
#include "platform/gfx/TextFrame.h"
#include "platform/gfx/TextLayout.h"

namespace gfx {

namespace {

// Both types use the row-vector convention x' = a·x + c·y + tx, so a maps to xx, b to yx, c to xy
// and d to yy.
cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// Undoes the field mapping of toCairo.
AffineTransform fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

// A colour without a matching location is spaced evenly over 0-1 by its index. Three colours and
// no locations give stops at 0, 0.5 and 1, and a single colour sits at 0.
cairo_pattern_t* gradientStops(cairo_pattern_t* pat, const std::vector<Color>& colors,
                               const std::vector<double>& locations) {
    size_t n = colors.size();
    for (size_t i = 0; i < n; ++i) {
        double loc = i < locations.size() ? locations[i] : (n > 1 ? double(i) / double(n - 1) : 0.0);
        const Color& c = colors[i];
        cairo_pattern_add_color_stop_rgba(pat, loc, c.r, c.g, c.b, c.a);
    }
    return pat;
}

}  // namespace

// Holds one reference to each Pango object and drops both when the owning thread ends.
struct GraphicsContext::TextCache {
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    ~TextCache() {
        if (layout) g_object_unref(layout);
        if (context) g_object_unref(context);
    }
};

// Takes its own reference, which the destructor's cairo_destroy balances, so the caller keeps its
// reference. The line width starts at 1.
GraphicsContext::GraphicsContext(cairo_t* cr) : cr_(cr) {
    cairo_reference(cr_);
    cairo_set_line_width(cr_, 1.0);
}

GraphicsContext::~GraphicsContext() { cairo_destroy(cr_); }

// One Pango context and layout per thread, shared by every drawing context: fonts and shaping
// stay warm from one picture to the next. Each use points it at this context's surface.
GraphicsContext::TextCache& GraphicsContext::textCache() {
    // Built on first use in a thread from whichever context asks first, then reused by every later
    // context on that thread.
    thread_local TextCache shared;
    if (!shared.context) {
        shared.context = pango_cairo_create_context(cr_);
        detail::prepareContext(shared.context);
        shared.layout = pango_layout_new(shared.context);
    } else {
        // Later calls copy this context's target settings and transform into the shared context.
        // The layout is then told that its context changed, so it measures again.
        pango_cairo_update_context(cr_, shared.context);
        pango_layout_context_changed(shared.layout);
    }
    return shared;
}

// --- state -----------------------------------------------------------------------------------

void GraphicsContext::saveGState() {
    cairo_save(cr_);
    // Cairo's save stack and stack_ grow together, so each restore pops both.
    stack_.push_back(state_);
}

void GraphicsContext::restoreGState() {
    if (stack_.empty()) return;  // unbalanced restore is ignored, as the phone does
    // When stack_ is empty, cairo_restore is not called either, so the two stacks stay in step.
    cairo_restore(cr_);
    state_ = stack_.back();
    stack_.pop_back();
}

void GraphicsContext::translate(double tx, double ty) { cairo_translate(cr_, tx, ty); }
void GraphicsContext::scale(double sx, double sy) {
    if (sx == 0 || sy == 0) return;  // a singular matrix would put Cairo in an error state
    cairo_scale(cr_, sx, sy);
}
void GraphicsContext::rotate(double radians) { cairo_rotate(cr_, radians); }
void GraphicsContext::concat(const AffineTransform& t) {
    // A transform whose determinant is within 1e-12 of zero is dropped in the same way, and the
    // current transform is left as it was.
    if (!t.isInvertible()) return;
    cairo_matrix_t m = toCairo(t);
    cairo_transform(cr_, &m);
}

AffineTransform GraphicsContext::ctm() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return fromCairo(m);
}
// Reads the device scale of the target surface. When the x and y scales differ, the larger one is
// reported.
double GraphicsContext::deviceScale() const {
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr_), &sx, &sy);
    return std::max(sx, sy);
}

void GraphicsContext::setFillColor(const Color& c) { state_.fill = c; }
void GraphicsContext::setStrokeColor(const Color& c) { state_.stroke = c; }
Color GraphicsContext::fillColor() const { return state_.fill; }
Color GraphicsContext::strokeColor() const { return state_.stroke; }
// A negative width is set as 0.
void GraphicsContext::setLineWidth(double w) { cairo_set_line_width(cr_, std::max(0.0, w)); }
void GraphicsContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}
void GraphicsContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(cr_, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}
void GraphicsContext::setMiterLimit(double limit) { cairo_set_miter_limit(cr_, limit); }
void GraphicsContext::setLineDash(double phase, const std::vector<double>& lengths) {
    // Any negative length, or a total of zero, turns dashing off: {4, -1} and {0, 0} both give
    // solid lines, while {4, 2} with phase 1 is passed to Cairo as given.
    bool valid = !lengths.empty();
    double total = 0;
    for (double l : lengths) {
        if (l < 0) valid = false;
        total += l;
    }
    if (!valid || total <= 0) {
        cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    }
    cairo_set_dash(cr_, lengths.data(), static_cast<int>(lengths.size()), phase);
}
// Kept only in state_. setSource and the paint calls apply it; Cairo never stores it.
void GraphicsContext::setAlpha(double a) { state_.alpha = std::clamp(a, 0.0, 1.0); }
double GraphicsContext::alpha() const { return state_.alpha; }
void GraphicsContext::setBlendMode(BlendMode mode) {
    cairo_set_operator(cr_, mode == BlendMode::Clear      ? CAIRO_OPERATOR_CLEAR
                            : mode == BlendMode::Copy     ? CAIRO_OPERATOR_SOURCE
                            : mode == BlendMode::Multiply ? CAIRO_OPERATOR_MULTIPLY
                                                          : CAIRO_OPERATOR_OVER);
}
// A negative blur is stored as 0. Only state_ changes here; the shadow takes effect at the next
// painting call.
void GraphicsContext::setShadow(Size offset, double blur, const Color& color) {
    state_.shadowOffset = offset;
    state_.shadowBlur = std::max(0.0, blur);
    state_.shadowColor = color;
}
// Offset and blur are kept; only the colour becomes clear.
void GraphicsContext::clearShadow() { state_.shadowColor = Color::clear(); }

// Every colour set through here is scaled by the context alpha: a fill of alpha 0.8 with
// setAlpha(0.5) paints at 0.4.
void GraphicsContext::setSource(const Color& c) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * state_.alpha); }

// Moves drawing by the shadow's offset in base points (whatever the current transform), clears
// the path and makes the shadow's colour the source. The caller saves and restores around it.
void GraphicsContext::beginShadowPass() {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Adding to x0 and y0 moves the drawing in device space, after the current scale and rotation,
    // so an offset of (2, 3) stays (2, 3) under scale(4, 4).
    m.x0 += state_.shadowOffset.width;
    m.y0 += state_.shadowOffset.height;
    // The path is cleared before the matrix changes. The caller then appends a copy of the path,
    // and Cairo reads that copy through the shifted matrix.
    cairo_new_path(cr_);
    cairo_set_matrix(cr_, &m);
    Color sc = state_.shadowColor;
    if (state_.shadowBlur > 0) sc.a *= 0.6;  // a blurred shadow is lighter at its core
    setSource(sc);
}

// Runs draw twice when a shadow is set: once moved by the shadow's offset (in points of the
// surface, whatever the current transform) with the shadow colour as the source, then as asked.
// draw(true) must paint with the current source; the path, if any, is kept for the second pass.
template <class F>
void GraphicsContext::withShadow(F&& draw) {
    if (!hasShadow()) {
        draw(false);
        return;
    }
    // The path is copied in user coordinates because the shadow pass clears it. The copy is
    // appended once under the shifted matrix and once more after cairo_restore for the real pass.
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_save(cr_);
    beginShadowPass();
    cairo_append_path(cr_, path);
    // draw(true) keeps the shadow colour that beginShadowPass set as the source.
    draw(true);
    cairo_restore(cr_);
    // The real pass gets the path back in the original coordinates. The copy is freed only after
    // both uses.
    cairo_new_path(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
    draw(false);
}

// --- paths -----------------------------------------------------------------------------------

void GraphicsContext::beginPath() { cairo_new_path(cr_); }
void GraphicsContext::moveTo(double x, double y) { cairo_move_to(cr_, x, y); }
void GraphicsContext::addLineTo(double x, double y) {
    // With no current point, the line starts at its own end point, so a first addLineTo only sets
    // the point.
    if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, x, y);
    cairo_line_to(cr_, x, y);
}
void GraphicsContext::addArc(double cx, double cy, double r, double a0, double a1, bool clockwise) {
    // A negative radius adds nothing to the path.
    if (r < 0) return;
    // When clockwise is true, cairo_arc runs with increasing angle; when it is false,
    // cairo_arc_negative runs with decreasing angle.
    if (clockwise)
        cairo_arc(cr_, cx, cy, r, a0, a1);
    else
        cairo_arc_negative(cr_, cx, cy, r, a0, a1);
}

void GraphicsContext::addArcToPoint(double x1, double y1, double x2, double y2, double radius) {
    double x0, y0;
    // With no current point, nothing is drawn and the corner becomes the current point.
    if (!cairo_has_current_point(cr_)) {
        cairo_move_to(cr_, x1, y1);
        return;
    }
    cairo_get_current_point(cr_, &x0, &y0);
    // Unit vectors from the corner to both neighbours.
    double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // A zero-length leg or a radius of zero or less gives only a straight line to the corner.
    if (la < 1e-9 || lb < 1e-9 || radius <= 0) {
        cairo_line_to(cr_, x1, y1);
        return;
    }
    ax /= la; ay /= la; bx /= lb; by /= lb;
    double cosA = ax * bx + ay * by;
    double angle = std::acos(std::clamp(cosA, -1.0, 1.0));
    if (angle < 1e-9 || std::abs(angle - M_PI) < 1e-9) {  // collinear: just a line to the corner
        cairo_line_to(cr_, x1, y1);
        return;
    }
    // Example: current point (0,0), corner (100,0), next point (100,100), radius 10. The angle is
    // π/2, dist = 10/tan(π/4) = 10, the tangent points are (90,0) and (100,10), and the centre
    // lies 10/sin(π/4) ≈ 14.14 along the bisector, at (90,10).
    double dist = radius / std::tan(angle / 2);
    double t0x = x1 + ax * dist, t0y = y1 + ay * dist;
    double t1x = x1 + bx * dist, t1y = y1 + by * dist;
    double bisx = ax + bx, bisy = ay + by, bl = std::hypot(bisx, bisy);
    double cdist = radius / std::sin(angle / 2);
    double cx = x1 + bisx / bl * cdist, cy = y1 + bisy / bl * cdist;
    double s = std::atan2(t0y - cy, t0x - cx), e = std::atan2(t1y - cy, t1x - cx);
    cairo_line_to(cr_, t0x, t0y);
    // The sign of the cross product picks the arc's direction. In the example above, cross = -1,
    // so cairo_arc runs from -π/2 to 0, the short way round the corner.
    double cross = ax * by - ay * bx;
    if (cross < 0)
        cairo_arc(cr_, cx, cy, radius, s, e);
    else
        cairo_arc_negative(cr_, cx, cy, radius, s, e);
}

void GraphicsContext::addCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    // With no current point, the curve starts at the first control point.
    if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, c1x, c1y);
    cairo_curve_to(cr_, c1x, c1y, c2x, c2y, x, y);
}
// Turns a quadratic into a cubic whose control points sit two thirds of the way from each end
// toward the quadratic control point. From (0,0) with control (30,0) to (30,30), the cubic
// controls are (20,0) and (30,10).
void GraphicsContext::addQuadCurveTo(double cx, double cy, double x, double y) {
    double x0 = cx, y0 = cy;
    if (cairo_has_current_point(cr_))
        cairo_get_current_point(cr_, &x0, &y0);
    else
        cairo_move_to(cr_, cx, cy);
    cairo_curve_to(cr_, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x),
                   y + 2.0 / 3 * (cy - y), x, y);
}
// Negative sizes are standardised, so Cairo always gets a non-negative width and height.
void GraphicsContext::addRect(const Rect& r) {
    Rect s = r.standardized();
    cairo_rectangle(cr_, s.origin.x, s.origin.y, s.size.width, s.size.height);
}
void GraphicsContext::addEllipseInRect(const Rect& r) {
    Rect s = r.standardized();
    // A rect with no area adds nothing.
    if (s.size.width <= 0 || s.size.height <= 0) return;
    cairo_save(cr_);
    cairo_translate(cr_, s.midX(), s.midY());
    // The unit circle is drawn under a scale of the half sizes. Cairo keeps the path in device
    // coordinates, so cairo_restore brings back the transform but keeps the ellipse.
    cairo_scale(cr_, s.size.width / 2, s.size.height / 2);
    // A new sub-path means the arc is not joined by a line to the previous current point.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}
void GraphicsContext::addRoundedRect(const Rect& r, double radius) {
    Rect s = r.standardized();
    // The radius is clamped to half the shorter side. A rect of width 40 and height 20 with radius
    // 15 gets radius 10, so its short sides become full semicircles.
    double rad = std::clamp(radius, 0.0, std::min(s.size.width, s.size.height) / 2);
    if (rad <= 0) {
        addRect(s);
        return;
    }
    double x0 = s.minX(), y0 = s.minY(), x1 = s.maxX(), y1 = s.maxY();
    cairo_new_sub_path(cr_);
    // The corners run top-right, bottom-right, bottom-left, then top-left, each with increasing
    // angle. cairo_arc joins each arc to the previous one with a straight edge.
    cairo_arc(cr_, x1 - rad, y0 + rad, rad, -M_PI / 2, 0);
    cairo_arc(cr_, x1 - rad, y1 - rad, rad, 0, M_PI / 2);
    cairo_arc(cr_, x0 + rad, y1 - rad, rad, M_PI / 2, M_PI);
    cairo_arc(cr_, x0 + rad, y0 + rad, rad, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}
void GraphicsContext::addLines(const std::vector<Point>& pts) {
    for (size_t i = 0; i < pts.size(); ++i) {
        // The first point starts a new sub-path that is not joined to the earlier path. An empty
        // vector adds nothing.
        if (i == 0)
            cairo_move_to(cr_, pts[i].x, pts[i].y);
        else
            cairo_line_to(cr_, pts[i].x, pts[i].y);
    }
}
void GraphicsContext::closePath() {
    // Closing is skipped when there is no current point.
    if (cairo_has_current_point(cr_)) cairo_close_path(cr_);
}
bool GraphicsContext::isPathEmpty() const {
    cairo_path_t* p = cairo_copy_path(cr_);
    // num_data is 0 only when the path has no elements, so a lone moveTo counts as a non-empty
    // path.
    bool empty = p->num_data == 0;
    cairo_path_destroy(p);
    return empty;
}
Point GraphicsContext::currentPoint() const {
    double x = 0, y = 0;
    // With no current point, (0,0) is returned, the same value as a real point at the origin.
    if (cairo_has_current_point(cr_)) cairo_get_current_point(cr_, &x, &y);
    return {x, y};
}
bool GraphicsContext::pathContains(Point p, FillRule rule) const {
    // The fill rule is set only for the hit test and then put back. The point is read in user
    // space under the current transform.
    cairo_fill_rule_t old = cairo_get_fill_rule(cr_);
    cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    bool in = cairo_in_fill(cr_, p.x, p.y);
    cairo_set_fill_rule(cr_, old);
    return in;
}

// --- painting --------------------------------------------------------------------------------

void GraphicsContext::fillPath(FillRule rule) {
    cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    withShadow([&](bool shadow) {
        // Only the real pass sets the fill colour; the shadow pass keeps the shadow source.
        if (!shadow) setSource(state_.fill);
        // Preserve keeps the path for the second pass; the path is cleared once both passes are
        // done.
        cairo_fill_preserve(cr_);
    });
    cairo_new_path(cr_);
}

void GraphicsContext::strokePath() {
    withShadow([&](bool shadow) {
        if (!shadow) setSource(state_.stroke);
        cairo_stroke_preserve(cr_);
    });
    cairo_new_path(cr_);
}

void GraphicsContext::drawPath(PathDrawingMode mode) {
    bool eo = mode == PathDrawingMode::EOFill || mode == PathDrawingMode::EOFillStroke;
    // Any mode other than Stroke fills, and only the three modes listed below stroke.
    bool fill = mode != PathDrawingMode::Stroke;
    bool stroke = mode == PathDrawingMode::Stroke || mode == PathDrawingMode::FillStroke ||
                  mode == PathDrawingMode::EOFillStroke;
    cairo_set_fill_rule(cr_, eo ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    withShadow([&](bool shadow) {
        // In each pass the fill comes before the stroke, so the stroke lies on top. In the shadow
        // pass both use the shadow colour.
        if (fill) {
            if (!shadow) setSource(state_.fill);
            cairo_fill_preserve(cr_);
        }
        if (stroke) {
            if (!shadow) setSource(state_.stroke);
            cairo_stroke_preserve(cr_);
        }
    });
    cairo_new_path(cr_);
}

void GraphicsContext::fillRect(const Rect& r) {
    // Each of these helpers discards any path being built, paints only the new shape and leaves
    // the path empty.
    cairo_new_path(cr_);
    addRect(r);
    fillPath();
}
void GraphicsContext::strokeRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    strokePath();
}
void GraphicsContext::fillEllipseInRect(const Rect& r) {
    cairo_new_path(cr_);
    addEllipseInRect(r);
    fillPath();
}
void GraphicsContext::strokeEllipseInRect(const Rect& r) {
    cairo_new_path(cr_);
    addEllipseInRect(r);
    strokePath();
}
void GraphicsContext::strokeLineSegments(const std::vector<Point>& pts) {
    cairo_new_path(cr_);
    // Points are taken in pairs as separate segments. Five points draw two segments, and the fifth
    // point is ignored.
    for (size_t i = 0; i + 1 < pts.size(); i += 2) {
        cairo_move_to(cr_, pts[i].x, pts[i].y);
        cairo_line_to(cr_, pts[i + 1].x, pts[i + 1].y);
    }
    strokePath();
}
void GraphicsContext::clearRect(const Rect& r) {
    // CLEAR erases to transparent whatever the source, colour or alpha. save/restore puts the
    // previous operator back, and no shadow is drawn.
    cairo_save(cr_);
    cairo_new_path(cr_);
    addRect(r);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

// --- clipping --------------------------------------------------------------------------------

void GraphicsContext::clip(FillRule rule) {
    cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // cairo_clip uses up the path. The clip can only shrink until a restoreGState.
    cairo_clip(cr_);
}
void GraphicsContext::clipToRect(const Rect& r) {
    cairo_new_path(cr_);
    addRect(r);
    // The rect replaces any current path and always clips with nonzero winding.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}
Rect GraphicsContext::clipBoundingBox() const {
    double x0, y0, x1, y1;
    // The extents are in user space under the current transform.
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    return Rect::make(x0, y0, x1 - x0, y1 - y0);
}

// --- images ----------------------------------------------------------------------------------

// A picture stretched over the target's pixel grid (no turn, no mirror) at a placement it
// is drawn at again and again: the picture's kept resampled copy is put down pixel for pixel,
// which looks the same as resampling it anew. False when there is no copy to put down.
bool GraphicsContext::paintResampled(const Image& image, const Rect& rect) {
    // The target's pixels: Cairo's device space, then the target's scale and offset.
    double dsx = 1, dsy = 1, dox = 0, doy = 0;
    // Uses the group target, so inside a pushed group the group's surface is the one measured.
    cairo_surface_t* target = cairo_get_group_target(cr_);
    cairo_surface_get_device_scale(target, &dsx, &dsy);
    cairo_surface_get_device_offset(target, &dox, &doy);
    double x = rect.minX(), y = rect.minY();
    // The rect's origin goes to Cairo device space and then to target pixels through the surface's
    // scale and offset.
    cairo_user_to_device(cr_, &x, &y);
    x = x * dsx + dox;
    y = y * dsy + doy;
    double ax = rect.width(), ay = 0, bx = 0, by = rect.height();
    // The rect's two edges become device vectors. A turned or mirrored picture has a non-zero ay
    // or bx, or a length that is not positive, and falls back.
    cairo_user_to_device_distance(cr_, &ax, &ay);
    cairo_user_to_device_distance(cr_, &bx, &by);
    ax *= dsx;
    by *= dsy;
    if (ay != 0 || bx != 0 || !(ax > 0) || !(by > 0) || !std::isfinite(x) || !std::isfinite(y)) return false;
    // Within a hair of a whole pixel counts as whole (Cairo places edges in 256ths of a pixel).
    auto snap = [](double v) { return std::abs(v - std::round(v)) < 1e-6 ? std::round(v) : v; };
    x = snap(x);
    y = snap(y);
    // Example: a 50-pixel-wide image in a 25-point rect at device scale 2 gives ax = 50, so sx =
    // 1. Placed at x 10.25, it lands at x 20.5, so px = 20 and the copy is asked for with offset
    // 0.5.
    const double sx = ax / image.pixelWidth(), sy = by / image.pixelHeight();
    const double px = std::floor(x), py = std::floor(y);
    // Placements more than a million pixels away are left to the ordinary path.
    if (std::abs(px) > 1e6 || std::abs(py) > 1e6) return false;
    if (std::abs(sx - 1) < 1e-9 && std::abs(sy - 1) < 1e-9 && x == px && y == py) return false;  // already a copy
    // The whole-pixel part of the position goes to cairo_set_source_surface below, and only the
    // fraction goes to the copy. The returned surface is destroyed after painting.
    cairo_surface_t* copy = image.resampledCopy(sx, sy, x - px, y - py);
    if (!copy) return false;
    cairo_save(cr_);
    // User space in the target's pixels.
    cairo_matrix_t pixels;
    // Inverts x_pixel = x_device·ds + offset, giving x_device = (x_pixel - offset)/ds, so user
    // units become target pixels.
    cairo_matrix_init(&pixels, 1 / dsx, 0, 0, 1 / dsy, -dox / dsx, -doy / dsy);
    cairo_set_matrix(cr_, &pixels);
    cairo_new_path(cr_);
    cairo_set_source_surface(cr_, copy, px, py);
    // Nearest sampling puts the copy's pixels down as they are, since the copy already lines up
    // with the target's grid.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    // No colour source carries the context alpha here, so the paint applies it directly.
    if (state_.alpha < 1)
        cairo_paint_with_alpha(cr_, state_.alpha);
    else
        cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(copy);
    return true;
}

// Paints the image's pixels scaled into rect (no caps), with the shadow and alpha.
void GraphicsContext::paintImage(const Image& image, const Rect& rect) {
    Size sz = image.size();
    // Nothing is drawn when the image or the rect has no area.
    if (sz.width <= 0 || sz.height <= 0 || rect.width() <= 0 || rect.height() <= 0) return;
    // The kept copy is put down over what is there, never past the picture's rect.
    if (cairo_get_operator(cr_) == CAIRO_OPERATOR_OVER && !hasShadow() && paintResampled(image, rect)) return;
    cairo_surface_t* surf = image.surface();
    auto paint = [&](bool shadow) {
        cairo_save(cr_);
        cairo_new_path(cr_);
        // The clip stops padded edge pixels from spreading beyond the rect.
        cairo_rectangle(cr_, rect.minX(), rect.minY(), rect.width(), rect.height());
        cairo_clip(cr_);
        cairo_translate(cr_, rect.minX(), rect.minY());
        // After the translate and this scale, the whole bitmap's pixels span exactly the rect.
        cairo_scale(cr_, rect.width() / image.pixelWidth(), rect.height() / image.pixelHeight());
        cairo_pattern_t* pat = cairo_pattern_create_for_surface(surf);
        // PAD repeats the edge pixels outward, so bilinear sampling at the border does not fade
        // into transparency.
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
        // Bilinear is plenty for icons and far quicker than the default for large scaling.
        cairo_pattern_set_filter(pat, CAIRO_FILTER_BILINEAR);
        if (shadow) {
            // In the shadow pass, the source from beginShadowPass is painted through the image as
            // a mask, so the shadow takes the picture's alpha shape. The extra reference keeps the
            // source alive across cairo_set_source.
            cairo_pattern_t* src = cairo_get_source(cr_);
            cairo_pattern_reference(src);
            cairo_set_source(cr_, src);
            cairo_mask(cr_, pat);
            cairo_pattern_destroy(src);
        } else {
            cairo_set_source(cr_, pat);
            if (state_.alpha < 1)
                cairo_paint_with_alpha(cr_, state_.alpha);
            else
                cairo_paint(cr_);
        }
        cairo_pattern_destroy(pat);
        cairo_restore(cr_);
    };
    // The path is cleared first, so withShadow copies an empty path.
    cairo_new_path(cr_);
    withShadow(paint);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect) {
    if (image.isNull()) return;
    if (!image.isResizable()) {
        // An image without caps takes one scaled paint, including the shadow pass.
        paintImage(image, rect.standardized());
        return;
    }
    // Nine parts: corners at their size, edges stretched one way, the middle both ways.
    Rect r = rect.standardized();
    Size sz = image.size();
    EdgeInsets in = image.capInsets();
    if (sz.width <= 0 || sz.height <= 0) return;
    // kx and ky are pixels per point: a 20-point image 40 pixels wide gives kx = 2.
    double kx = image.pixelWidth() / sz.width, ky = image.pixelHeight() / sz.height;
    double sl = in.left, sr = in.right, st = in.top, sb = in.bottom;
    // Caps wider than the target share its width in proportion.
    if (sl + sr > r.width() && sl + sr > 0) {
        double f = r.width() / (sl + sr);
        sl *= f; sr *= f;
    }
    if (st + sb > r.height() && st + sb > 0) {
        double f = r.height() / (st + sb);
        st *= f; sb *= f;
    }
    // The source edges use the unscaled insets and the destination edges use the scaled caps, so
    // shrunk caps squeeze their pixels.
    double srcX[4] = {0, in.left, sz.width - in.right, sz.width};
    double srcY[4] = {0, in.top, sz.height - in.bottom, sz.height};
    double dstX[4] = {r.minX(), r.minX() + sl, r.maxX() - sr, r.maxX()};
    double dstY[4] = {r.minY(), r.minY() + st, r.maxY() - sb, r.maxY()};
    cairo_surface_t* surf = image.surface();
    for (int iy = 0; iy < 3; ++iy) {
        for (int ix = 0; ix < 3; ++ix) {
            double sw = srcX[ix + 1] - srcX[ix], sh = srcY[iy + 1] - srcY[iy];
            double dw = dstX[ix + 1] - dstX[ix], dh = dstY[iy + 1] - dstY[iy];
            // Parts with no destination area are skipped.
            if (dw <= 0 || dh <= 0) continue;
            // A zero-width middle stretches the one pixel column/row at the cap.
            double sx0 = srcX[ix], sy0 = srcY[iy];
            // Example: a 30-point image at kx = 2 with caps of 15 and 15 has an empty middle. sw
            // becomes 0.5 point (one pixel), and sx0 stays 15, within the limit of 29.5.
            if (sw <= 0) { sw = 1.0 / kx; sx0 = std::min(sx0, sz.width - sw); }
            if (sh <= 0) { sh = 1.0 / ky; sy0 = std::min(sy0, sz.height - sh); }
            cairo_save(cr_);
            cairo_new_path(cr_);
            cairo_rectangle(cr_, dstX[ix], dstY[iy], dw, dh);
            cairo_clip(cr_);
            cairo_translate(cr_, dstX[ix], dstY[iy]);
            // Maps the part's sw·kx pixels onto dw points. The sub-surface below takes its offset
            // and size in pixels of surf.
            cairo_scale(cr_, dw / (sw * kx), dh / (sh * ky));
            // A sub-surface, so that smoothing at the part's edges does not pull in its neighbours.
            cairo_surface_t* part = cairo_surface_create_for_rectangle(surf, sx0 * kx, sy0 * ky, sw * kx, sh * ky);
            cairo_set_source_surface(cr_, part, 0, 0);
            cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
            cairo_paint_with_alpha(cr_, state_.alpha);
            cairo_restore(cr_);
            // Destroyed only after cairo_restore has dropped the source that still referred to it.
            cairo_surface_destroy(part);
        }
    }
}

void GraphicsContext::drawImage(const Image& image, Point p) {
    if (image.isNull()) return;
    Size s = image.size();
    // Draws at the image's own size in points at p, through the same path as a rect, including the
    // caps.
    drawImage(image, Rect::make(p.x, p.y, s.width, s.height));
}

void GraphicsContext::drawImageTiled(const Image& image, const Rect& rect) {
    if (image.isNull()) return;
    cairo_save(cr_);
    cairo_new_path(cr_);
    addRect(rect);
    cairo_clip(cr_);
    cairo_translate(cr_, rect.minX(), rect.minY());
    Size sz = image.size();
    // Scales so that each image pixel spans the image's points-per-pixel. Tiles start at the
    // rect's top-left corner and repeat under the clip.
    cairo_scale(cr_, sz.width / image.pixelWidth(), sz.height / image.pixelHeight());
    cairo_set_source_surface(cr_, image.surface(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_REPEAT);
    cairo_paint_with_alpha(cr_, state_.alpha);
    cairo_restore(cr_);
}

// --- text ------------------------------------------------------------------------------------

Size GraphicsContext::drawText(const AttributedString& text, const Rect& rect, VerticalAlignment valign,
                               int maxLines) {
    // Empty text draws nothing and returns a zero size.
    if (text.string().empty()) return {0, 0};
    Rect r = rect.standardized();
    // textCache points the per-thread layout at this context before the layout is configured.
    PangoLayout* layout = textCache().layout;
    detail::configureLayout(layout, text, r.width(), maxLines);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Pango units are divided by PANGO_SCALE to give points.
    double lw = double(logical.width) / PANGO_SCALE, lh = double(logical.height) / PANGO_SCALE;
    double dx = 0, dy = 0;
    // A negative layout width means no wrap width was set, so the block is shifted here. Centring
    // 60-point-wide text in a 100-point rect gives dx = 20, and text wider than the rect gets a
    // negative shift.
    if (pango_layout_get_width(layout) < 0 && r.width() > 0) {  // unwrapped: align the block ourselves
        auto al = text.paragraphStyle().alignment;
        if (al == TextAlignment::Center) dx = (r.width() - lw) / 2;
        if (al == TextAlignment::Right) dx = r.width() - lw;
    }
    // Example: a 40-point rect and 17-point-high text give dy = 11.5 when centred and 23 when
    // aligned to the bottom.
    if (valign == VerticalAlignment::Center) dy = (r.height() - lh) / 2;
    if (valign == VerticalAlignment::Bottom) dy = r.height() - lh;

    cairo_save(cr_);
    cairo_translate(cr_, r.minX() + dx, r.minY() + dy);
    // The shadow is drawn as filled glyph outlines in the shadow colour under the shifted matrix,
    // and that path is used up before the real text is drawn.
    if (hasShadow()) {
        cairo_save(cr_);
        beginShadowPass();
        pango_cairo_layout_path(cr_, layout);
        cairo_fill(cr_);
        cairo_restore(cr_);
    }
    // When alpha is below 1, the text goes to a group and is faded as one, so overlapping glyphs
    // do not darken where they meet. The colour source itself is not scaled by alpha.
    bool group = state_.alpha < 1;
    if (group) cairo_push_group(cr_);
    const Color& c = text.defaultColor();
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
    cairo_move_to(cr_, 0, 0);
    pango_cairo_show_layout(cr_, layout);
    if (group) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, state_.alpha);
    }
    cairo_restore(cr_);
    cairo_new_path(cr_);
    // The size is rounded up: a 60.2 × 17.4 block reports 61 × 18.
    return {std::ceil(lw), std::ceil(lh)};
}

Size GraphicsContext::drawTextFrame(const TextFrame& frame, const Rect& rect, VerticalAlignment valign) {
    const AttributedString& text = frame.text();
    if (text.string().empty()) return {0, 0};
    Rect r = rect.standardized();
    // The frame supplies its extent already measured, so no layout work happens here.
    Size extent = frame.extent();
    double lw = extent.width, lh = extent.height;
    double dx = 0, dy = 0;
    if (frame.isUnwrapped() && r.width() > 0) {  // unwrapped: align the block ourselves
        auto al = text.paragraphStyle().alignment;
        if (al == TextAlignment::Center) dx = (r.width() - lw) / 2;
        if (al == TextAlignment::Right) dx = r.width() - lw;
    }
    if (valign == VerticalAlignment::Center) dy = (r.height() - lh) / 2;
    if (valign == VerticalAlignment::Bottom) dy = r.height() - lh;

    double x = r.minX() + dx, y = r.minY() + dy;
    // A null rect, with its infinite origin, ends here and draws nothing.
    if (!std::isfinite(x) || !std::isfinite(y)) return {0, 0};
    if (hasShadow()) {
        cairo_save(cr_);
        beginShadowPass();
        cairo_new_path(cr_);
        // The shadow pass calls the frame's draw with true and fills the result in the shadow
        // colour under the shifted matrix.
        frame.draw(cr_, x, y, true);
        cairo_fill(cr_);
        cairo_restore(cr_);
    }
    bool group = state_.alpha < 1;
    if (group) cairo_push_group(cr_);
    const Color& c = text.defaultColor();
    // save/restore keeps the source and any other state that frame.draw sets inside this call.
    cairo_save(cr_);
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
    frame.draw(cr_, x, y, false);
    cairo_restore(cr_);
    if (group) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, state_.alpha);
    }
    cairo_new_path(cr_);
    return {std::ceil(lw), std::ceil(lh)};
}

Size GraphicsContext::drawString(const std::string& text, Point p, const Font& font, const Color& color) {
    AttributedString s(text, font, color);
    // The rect has zero size at p, so there is no horizontal shift and the text starts at p.
    s.setParagraphStyle({0, TextAlignment::Left, LineBreakMode::Clip});
    return drawText(s, Rect::make(p.x, p.y, 0, 0));
}

// --- gradients and shadows --------------------------------------------------------------------

void GraphicsContext::drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                                         Point start, Point end) {
    if (colors.empty()) return;
    // cairo_paint covers the whole current clip, so callers limit the area by clipping first. The
    // stops keep the colours' own alpha, and the context alpha is applied by the paint.
    cairo_pattern_t* pat = gradientStops(cairo_pattern_create_linear(start.x, start.y, end.x, end.y), colors, locations);
    cairo_set_source(cr_, pat);
    cairo_paint_with_alpha(cr_, state_.alpha);
    cairo_pattern_destroy(pat);
}

void GraphicsContext::drawRadialGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                                         Point c0, double r0, Point c1, double r1) {
    if (colors.empty()) return;
    // Blends between the circle (c0, r0) and the circle (c1, r1).
    cairo_pattern_t* pat =
        gradientStops(cairo_pattern_create_radial(c0.x, c0.y, r0, c1.x, c1.y, r1), colors, locations);
    cairo_set_source(cr_, pat);
    cairo_paint_with_alpha(cr_, state_.alpha);
    cairo_pattern_destroy(pat);
}

void GraphicsContext::drawBoxShadow(const Rect& rect, double cornerRadius, Size offset, double blur,
                                    const Color& color) {
    if (color.isClear()) return;
    Rect r = rect.offsetBy(offset.width, offset.height);
    // A few rings of falling opacity stand in for a Gaussian blur.
    int steps = blur > 0 ? std::clamp(static_cast<int>(std::ceil(blur / 2)), 2, 6) : 1;
    cairo_save(cr_);
    for (int i = steps; i >= 1; --i) {
        // Rings grow from blur/2 for the outermost down to blur/(2·steps): blur 8 with 4 steps
        // gives 4, 3, 2 and 1. The corner radius grows with them, so the rings stay concentric.
        double grow = blur * (double(i) / steps) * 0.5;
        cairo_new_path(cr_);
        addRoundedRect(Rect::make(r.minX() - grow, r.minY() - grow, r.width() + 2 * grow, r.height() + 2 * grow),
                       cornerRadius + grow);
        Color c = color;
        // Each ring gets alpha/steps. The rings overlap, so the core collects all of them and the
        // outer edge only one.
        c.a = color.a / steps;
        // setSource also multiplies in the context alpha.
        setSource(c);
        cairo_fill(cr_);
    }
    cairo_restore(cr_);
}

// --- bitmap ----------------------------------------------------------------------------------

Bitmap::Bitmap(Size size, double scale, bool opaque) : size_(size), scale_(scale > 0 ? scale : 1) {
    // The pixel size is points × scale rounded up, less 1e-6, so a product a hair above a whole
    // number, such as 100.0000000001, stays 100. 10.3 points at scale 2 gives 21 pixels, and the
    // least is 1.
    int w = std::max(1, static_cast<int>(std::ceil(size.width * scale_ - 1e-6)));
    int h = std::max(1, static_cast<int>(std::ceil(size.height * scale_ - 1e-6)));
    surface_ = detail::createImageSurface(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    // With the device scale set, drawing in points lands on the right pixels.
    cairo_surface_set_device_scale(surface_, scale_, scale_);
    cr_ = cairo_create(surface_);
    // An opaque bitmap starts painted white.
    if (opaque) {
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
    }
    // The context takes its own reference to cr_.
    context_ = std::make_unique<GraphicsContext>(cr_);
}

Bitmap::~Bitmap() {
    // The context goes first, so its reference to cr_ is dropped before cr_ and surface_ are
    // destroyed.
    context_.reset();
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
    if (nowhere_) cairo_surface_destroy(nowhere_);
}

}  // namespace gfx
