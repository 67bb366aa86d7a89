#include "platform/ui/Render.h"

#include <cairo.h>

#include <algorithm>

#include "platform/Device.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Window.h"

namespace ui {

class Renderer {
public:
    static void draw(View& v, GraphicsContext& ctx, bool root) {
        if (v.hidden_) return;
        LayerState s = v.presentationState();
        if (s.opacity <= 0.001) return;
        cairo_t* cr = ctx.cairo();
        bool group = s.opacity < 0.999;
        if (group) cairo_push_group(cr);
        ctx.saveGState();
        if (root) {
            ctx.translate(-s.bounds.origin.x, -s.bounds.origin.y);
        } else {
            double ax = s.bounds.origin.x + s.anchorPoint.x * s.bounds.size.width;
            double ay = s.bounds.origin.y + s.anchorPoint.y * s.bounds.size.height;
            ctx.translate(s.position.x, s.position.y);
            if (!s.transform.isIdentity()) ctx.concat(s.transform);
            ctx.translate(-ax, -ay);
        }
        Rect b = s.bounds;
        const Layer& layer = v.layer_;
        double radius = std::min(layer.cornerRadius(), std::min(b.size.width, b.size.height) / 2);
        if (layer.shadowOpacity() > 0 && !layer.shadowColor().isClear()) {
            Color c = layer.shadowColor();
            ctx.drawBoxShadow(b, radius, layer.shadowOffset(), layer.shadowRadius(),
                              c.withAlpha(c.a * layer.shadowOpacity()));
        }
        if (!s.backgroundColor.isClear()) {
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
            ctx.saveGState();
            v.drawRect(ctx, b);
            ctx.restoreGState();
            auto subs = v.subviews_;
            for (auto& sub : subs) draw(*sub, ctx, false);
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

void renderInContext(View& view, GraphicsContext& ctx) {
    if (Window* w = view.window()) w->layoutTree();
    else view.layoutIfNeeded();
    Renderer::draw(view, ctx, true);
}

gfx::Image renderToImage(View& view, double scale) {
    if (scale <= 0) scale = platform::Device::current().scale;
    if (Window* w = view.window()) w->layoutTree();
    else view.layoutIfNeeded();
    Size size = view.bounds().size;
    gfx::Bitmap bitmap({std::max(1.0, size.width), std::max(1.0, size.height)}, scale);
    Renderer::draw(view, bitmap.context(), true);
    return bitmap.image();
}

bool renderToPNG(View& view, const std::string& path, double scale) {
    if (scale <= 0) scale = platform::Device::current().scale;
    if (Window* w = view.window()) w->layoutTree();
    else view.layoutIfNeeded();
    Size size = view.bounds().size;
    gfx::Bitmap bitmap({std::max(1.0, size.width), std::max(1.0, size.height)}, scale);
    Renderer::draw(view, bitmap.context(), true);
    // Encoded from the pixels just drawn, without copying the picture first.
    return bitmap.writePNG(path);
}

}  // namespace ui
