#include "platform/ui/Render.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/Device.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Whether the view is a picture view whose drawing alone paints all of its bounds: a whole
// picture without clear pixels, stretched over the bounds or filling them.
bool paintsOpaquePicture(const View& v) {
    const auto* imageView = dynamic_cast<const ImageView*>(&v);
    if (!imageView) return false;
    const ContentMode mode = imageView->contentMode();
    if (mode != ContentMode::ScaleToFill && mode != ContentMode::Redraw && mode != ContentMode::ScaleAspectFill)
        return false;
    const Image img = imageView->currentImage();
    return !img.isNull() && !img.isResizable() && img.size().width > 0 && img.size().height > 0 && img.isOpaque();
}

bool finite(const cairo_matrix_t& m) {
    for (double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) {
        if (!std::isfinite(v)) return false;
    }
    return m.xx * m.yy - m.xy * m.yx != 0;
}

}  // namespace

class Renderer {
public:
    static constexpr int kCoverDepth = 4;
    static constexpr int kCoverBudget = 48;

    // The values as drawn now; the model's own when nothing animates (no copy to make).
    static bool animates(const View& v) { return !v.blockAnimations_.empty() || !v.layer_.animations_.empty(); }

    // Whether a view and everything under it lie wholly outside the clip (given in
    // its superview's bounds coordinates), so that none of it needs drawing. A
    // view's own drawing stays within its bounds (plus its shadow); its subviews
    // do only when it clips them.
    static bool outside(const View& v, const LayerState& drawn, const Rect& clip) {
        if (!v.subviews_.empty() && !v.clipsToBounds_) return false;
        Rect f = drawn.frame();
        const Layer& layer = v.layer_;
        if (layer.shadowOpacity() > 0 && !layer.shadowColor().isClear()) {
            double grow = std::abs(layer.shadowRadius()) * 2;
            Size off = layer.shadowOffset();
            f = Rect::make(f.minX() - grow - std::abs(off.width), f.minY() - grow - std::abs(off.height),
                           f.width() + 2 * (grow + std::abs(off.width)), f.height() + 2 * (grow + std::abs(off.height)));
        }
        return f.maxX() <= clip.minX() || f.minX() >= clip.maxX() || f.maxY() <= clip.minY() || f.minY() >= clip.maxY();
    }

    // Whether the view paints every point of the rect (given in its superview's bounds
    // coordinates) with opaque colour, so that nothing drawn under it there can show: its
    // own background or drawing, or (a few levels down) one of its subviews does. Each view
    // looked at spends one of the budget, so that the test stays cheap in long lists.
    static bool covers(const View& v, const Rect& r, int depth, int& budget) {
        // A view on the move (its drawn values worked out anew each frame) is not counted on.
        if (v.hidden_ || --budget < 0 || animates(v)) return false;
        const LayerState& s = v.state_;
        // Corners, partial alpha and turned or scaled drawing leave gaps or blend.
        if (s.opacity < 0.999 || !s.transform.isIdentity() || v.layer_.cornerRadius() > 0 || !s.isFinite())
            return false;
        const Rect f = s.frame();
        if (!(f.minX() <= r.minX() && f.minY() <= r.minY() && f.maxX() >= r.maxX() && f.maxY() >= r.maxY()))
            return false;
        if (s.backgroundColor.a >= 1 || paintsOpaquePicture(v)) return true;
        if (depth <= 0) return false;
        const Rect inner = r.offsetBy(s.bounds.origin.x - f.origin.x, s.bounds.origin.y - f.origin.y);
        for (std::size_t i = v.subviews_.size(); i-- > 0 && budget > 0;) {
            if (covers(*v.subviews_[i], inner, depth - 1, budget)) return true;
        }
        return false;
    }

    static Rect clipExtents(GraphicsContext& ctx) {
        double x1, y1, x2, y2;
        cairo_clip_extents(ctx.cairo(), &x1, &y1, &x2, &y2);
        return Rect::make(x1, y1, x2 - x1, y2 - y1);
    }

    // The index of the front-most subview that paints all of the clip (given in the view's
    // bounds coordinates) opaquely, if any. The clip's extents are whole device pixels: what
    // lies under that subview (a screen under the one pushed or presented over it, the side
    // menu under the main screen) would leave no pixel of its own, and need not be drawn.
    static std::optional<std::size_t> coveringSubview(const View& v, const Rect& clip) {
        int budget = kCoverBudget;
        for (std::size_t i = v.subviews_.size(); i-- > 0 && budget > 0;) {
            if (covers(*v.subviews_[i], clip, kCoverDepth, budget)) return i;
        }
        return std::nullopt;
    }

    static void drawSubviews(View& v, GraphicsContext& ctx) {
        if (v.subviews_.empty()) return;
        const Rect clip = clipExtents(ctx);
        const std::size_t first = coveringSubview(v, clip).value_or(0);
        // By index, holding only the view being drawn: a long list costs a test per view.
        for (std::size_t i = first; i < v.subviews_.size(); ++i) {
            const View& sub = *v.subviews_[i];
            if (sub.hidden_) continue;
            // An animating view's drawn values are worked out once, for the test and the drawing.
            const bool moving = animates(sub);
            LayerState drawn;
            if (moving) drawn = sub.presentationState();
            if (outside(sub, moving ? drawn : sub.state_, clip)) continue;
            ViewPtr keep = v.subviews_[i];
            draw(*keep, ctx, false, moving ? &drawn : nullptr);
        }
    }

    static void draw(View& v, GraphicsContext& ctx, bool root, const LayerState* drawn = nullptr) {
        if (v.hidden_) return;
        LayerState s = drawn ? *drawn : v.presentationState();
        if (s.opacity <= 0.001) return;
        cairo_t* cr = ctx.cairo();
        double ax = s.bounds.origin.x + s.anchorPoint.x * s.bounds.size.width;
        double ay = s.bounds.origin.y + s.anchorPoint.y * s.bounds.size.height;
        {
            // Values that overflow on the way to the device would stop the whole picture.
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            if (root) {
                cairo_matrix_translate(&m, -s.bounds.origin.x, -s.bounds.origin.y);
            } else {
                cairo_matrix_translate(&m, s.position.x, s.position.y);
                const AffineTransform& t = s.transform;
                cairo_matrix_t tm{t.a, t.b, t.c, t.d, t.tx, t.ty};
                if (!t.isIdentity() && t.isInvertible()) cairo_matrix_multiply(&m, &tm, &m);
                cairo_matrix_translate(&m, -ax, -ay);
            }
            if (!finite(m)) return;
        }
        bool group = s.opacity < 0.999;
        if (group) cairo_push_group(cr);
        ctx.saveGState();
        if (root) {
            ctx.translate(-s.bounds.origin.x, -s.bounds.origin.y);
        } else {
            ctx.translate(s.position.x, s.position.y);
            if (!s.transform.isIdentity()) ctx.concat(s.transform);
            ctx.translate(-ax, -ay);
        }
        Rect b = s.bounds;
        const Layer& layer = v.layer_;
        double radius = std::min(layer.cornerRadius(), std::min(b.size.width, b.size.height) / 2);
        // A subview painting all there is to draw leaves nothing of the view's own painting
        // (shadow, background, custom drawing) to see; its border goes over the subviews.
        const bool ownHidden = !v.subviews_.empty() && coveringSubview(v, clipExtents(ctx)).has_value();
        if (ownHidden) {
        } else if (layer.shadowOpacity() > 0 && !layer.shadowColor().isClear()) {
            Color c = layer.shadowColor();
            ctx.drawBoxShadow(b, radius, layer.shadowOffset(), layer.shadowRadius(),
                              c.withAlpha(c.a * layer.shadowOpacity()));
        }
        if (!ownHidden && !s.backgroundColor.isClear()) {
            ctx.setFillColor(s.backgroundColor);
            if (radius > 0) {
                ctx.beginPath();
                ctx.addRoundedRect(b, radius);
                ctx.fillPath();
            } else {
                ctx.fillRect(b);
            }
        }
        bool visible = true;
        if (v.clipsToBounds_) {
            ctx.beginPath();
            if (radius > 0) ctx.addRoundedRect(b, radius);
            else ctx.addRect(b);
            ctx.clip();
            Rect clip = ctx.clipBoundingBox();
            visible = clip.size.width > 0 && clip.size.height > 0;
        }
        if (visible) {
            if (!ownHidden) {
                ctx.saveGState();
                v.drawRect(ctx, b);
                ctx.restoreGState();
            }
            drawSubviews(v, ctx);
        }
        if (layer.borderWidth() > 0 && !layer.borderColor().isClear()) {
            double bw = layer.borderWidth();
            Rect inner = Rect::make(b.origin.x + bw / 2, b.origin.y + bw / 2, std::max(0.0, b.size.width - bw),
                                    std::max(0.0, b.size.height - bw));
            ctx.setStrokeColor(layer.borderColor());
            ctx.setLineWidth(bw);
            ctx.beginPath();
            if (radius > 0) ctx.addRoundedRect(inner, std::max(0.0, radius - bw / 2));
            else ctx.addRect(inner);
            ctx.strokePath();
        }
        v.needsDisplay_ = false;
        ctx.restoreGState();
        if (group) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, s.opacity);
        }
    }
};

namespace {

// Brings the view's layout (its window's, when it has one) up to date before it is drawn.
void layOutForDrawing(View& view) {
    if (Window* w = view.window()) w->layoutTree();
    else view.layoutIfNeeded();
}

// Draws the laid-out view into a new bitmap of its size (1 x 1 at the least) at
// the scale (the device's when 0 or less), and hands the bitmap to use.
template <class Use>
auto drawIntoBitmap(View& view, double scale, Use&& use) {
    if (scale <= 0) scale = platform::Device::current().scale;
    layOutForDrawing(view);
    Size size = view.bounds().size;
    gfx::Bitmap bitmap({std::max(1.0, size.width), std::max(1.0, size.height)}, scale);
    {
        // A window drawn whole is a frame of the screen: the pictures it did not use may go.
        std::optional<gfx::Image::Frame> frame;
        if (dynamic_cast<Window*>(&view) && !view.superview()) frame.emplace();
        Renderer::draw(view, bitmap.context(), true);
    }
    return use(bitmap);
}

}  // namespace

void renderInContext(View& view, GraphicsContext& ctx) {
    layOutForDrawing(view);
    Renderer::draw(view, ctx, true);
}

gfx::Image renderToImage(View& view, double scale) {
    // The frame's own pixels, not a copy of them.
    return drawIntoBitmap(view, scale, [](gfx::Bitmap& bitmap) { return bitmap.takeImage(); });
}

bool renderToPNG(View& view, const std::string& path, double scale) {
    // Encoded from the pixels just drawn, without copying the picture first.
    return drawIntoBitmap(view, scale, [&path](gfx::Bitmap& bitmap) { return bitmap.writePNG(path); });
}

}  // namespace ui
