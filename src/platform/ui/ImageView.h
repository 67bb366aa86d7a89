#pragma once
// An image view: an image drawn by the view's content mode (stretched,
// fitted, filled, centred ...), a highlighted image, and frame animation.

#include <vector>

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

namespace ui {

using gfx::Image;

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // Sized to the image, at the origin.
    explicit ImageView(const Image& image);
    ~ImageView() override;

    const Image& image() const { return image_; }
    void setImage(const Image& image);
    const Image& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const Image& image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);

    // Frame animation: images shown in turn over animationDuration (default
    // 1/30 s per image), repeated animationRepeatCount times (0: for ever).
    const std::vector<Image>& animationImages() const { return animationImages_; }
    void setAnimationImages(const std::vector<Image>& images) { animationImages_ = images; }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double d) { animationDuration_ = d; }
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int n) { animationRepeatCount_ = n; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // The image on show now (an animation frame while animating).
    Image currentImage() const;

    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;

    // Where an image of a size lands in bounds under a content mode.
    static Rect imageRect(Size imageSize, const Rect& bounds, ContentMode mode);

private:
    Image image_;
    Image highlightedImage_;
    bool highlighted_ = false;
    std::vector<Image> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool animating_ = false;
    double animationStart_ = 0;
    std::uint64_t frameObserver_ = 0;
};
using ImageViewPtr = std::shared_ptr<ImageView>;

}  // namespace ui
