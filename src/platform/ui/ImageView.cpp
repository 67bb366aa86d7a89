/*
 * Shows one image, a highlighted alternative, or a list of animation frames chosen by elapsed
 * media time. While animating, a frame-clock observer only marks the view for redisplay and stops
 * the animation after the repeat count. currentImage works out the frame to show from the clock,
 * and drawRect places it in bounds through imageRect according to the content mode.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Animation.h"

namespace ui {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

// Sized to the image, with its origin at zero.
ImageView::ImageView(const Image& image) : View(Rect::make(0, 0, image.size().width, image.size().height)) {
    setUserInteractionEnabled(false);
    image_ = image;
}

ImageView::~ImageView() {
    // The observer lambda captures this, so it is removed before the view goes away.
    if (frameObserver_) FrameClock::shared().removeFrameObserver(frameObserver_);
}

void ImageView::setImage(const Image& image) {
    image_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const Image& image) {
    highlightedImage_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool h) {
    highlighted_ = h;
    setNeedsDisplay();
}

void ImageView::startAnimating() {
    if (animationImages_.empty()) return;
    animating_ = true;
    // Restarting resets the start time, so the sequence replays from its first frame; an existing
    // observer is reused.
    animationStart_ = currentMediaTime();
    if (!frameObserver_) {
        // The observer only reads a weak link, so a freed view stops it.
        std::weak_ptr<View> weak = weak_from_this();
        frameObserver_ = FrameClock::shared().addFrameObserver([weak, this] {
            auto self = weak.lock();
            if (!self) return;
            // With no explicit duration, frames run at 30 per second, so 15 images last 0.5 s.
            double d = animationDuration_ > 0 ? animationDuration_ : animationImages_.size() / 30.0;
            // A repeat count of 0 or less loops indefinitely; otherwise the animation stops after
            // duration times count.
            if (animationRepeatCount_ > 0 && currentMediaTime() - animationStart_ >= d * animationRepeatCount_) {
                stopAnimating();
                return;
            }
            setNeedsDisplay();
        });
    }
}

void ImageView::stopAnimating() {
    animating_ = false;
    if (frameObserver_) {
        FrameClock::shared().removeFrameObserver(frameObserver_);
        frameObserver_ = 0;
    }
    setNeedsDisplay();
}

Image ImageView::currentImage() const {
    if (animating_ && !animationImages_.empty()) {
        double n = static_cast<double>(animationImages_.size());
        double d = animationDuration_ > 0 ? animationDuration_ : n / 30.0;
        // Phase is elapsed time modulo duration, as a fraction; the index is that share of the
        // frame count, clamped to the last frame. Example: 10 frames, d of 1 s and 2.35 s elapsed
        // give phase 0.35, which is frame 3.
        double phase = std::fmod(std::max(0.0, currentMediaTime() - animationStart_), d) / d;
        auto i = std::min(animationImages_.size() - 1, static_cast<std::size_t>(phase * n));
        return animationImages_[i];
    }
    // A highlighted view falls back to image_ when no highlighted image is set.
    if (highlighted_ && !highlightedImage_.isNull()) return highlightedImage_;
    return image_;
}

Size ImageView::sizeThatFits(Size size) const {
    (void)size;
    Image img = currentImage();
    return img.isNull() ? Size{0, 0} : img.size();
}

Rect ImageView::imageRect(Size s, const Rect& b, ContentMode mode) {
    double w = b.size.width, h = b.size.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            // An image with no area cannot be scaled, so the bounds are returned.
            if (s.width <= 0 || s.height <= 0) return b;
            // Fit takes the smaller ratio so the whole image shows; fill takes the larger so the
            // bounds are covered. Example: a 200×100 image in 100×100 bounds fits at 100×50 with y
            // offset 25, and fills at 200×100 with x offset -50.
            double k = mode == ContentMode::ScaleAspectFit ? std::min(w / s.width, h / s.height)
                                                           : std::max(w / s.width, h / s.height);
            double iw = s.width * k, ih = s.height * k;
            return Rect::make(b.origin.x + (w - iw) / 2, b.origin.y + (h - ih) / 2, iw, ih);
        }
        default:
            break;
    }
    // The remaining modes keep the image's own size, start centred, then pin the named edges;
    // Center and any unlisted mode stay centred.
    double x = b.origin.x + (w - s.width) / 2, y = b.origin.y + (h - s.height) / 2;
    switch (mode) {
        case ContentMode::Top: y = b.origin.y; break;
        case ContentMode::Bottom: y = b.origin.y + h - s.height; break;
        case ContentMode::Left: x = b.origin.x; break;
        case ContentMode::Right: x = b.origin.x + w - s.width; break;
        case ContentMode::TopLeft: x = b.origin.x; y = b.origin.y; break;
        case ContentMode::TopRight: x = b.origin.x + w - s.width; y = b.origin.y; break;
        case ContentMode::BottomLeft: x = b.origin.x; y = b.origin.y + h - s.height; break;
        case ContentMode::BottomRight: x = b.origin.x + w - s.width; y = b.origin.y + h - s.height; break;
        default: break;
    }
    return Rect::make(x, y, s.width, s.height);
}

void ImageView::drawRect(GraphicsContext& ctx, const Rect& rect) {
    (void)rect;
    Image img = currentImage();
    if (img.isNull()) return;
    ctx.drawImage(img, imageRect(img.size(), bounds(), contentMode()));
}

}  // namespace ui
