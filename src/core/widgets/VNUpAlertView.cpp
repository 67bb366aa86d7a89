/*
 * Builds a drop-down panel of three buttons and the button type it uses. initWithFrame adds the
 * background picture and then a transparent layer holding the buttons. Both are built on first
 * access and kept. backImageView() fills backImageSize_, which show and hide need, and
 * initWithFrame calls it before either can run. Showing puts the view's top at kBarLine. Hiding
 * puts its bottom at kBarLine. Each sets open_ only when its animation completes. A tap reports
 * the button and its tag to the delegate, then hides the panel over one second.
 */
#include "core/widgets/VNUpAlertView.h"

namespace strido {

VNCustomButton::VNCustomButton(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
    setBackgroundColor(ui::Color::clear());
}

std::shared_ptr<ui::ImageView> VNCustomButton::updateImageView() {
    if (!updateImageView_) {
        auto image = ui::Image::named("gengxing");
        const auto s = image.size();
        // The mark overhangs the right edge, with 35% of its width inside the button, 3 pt above
        // the top; for an 80 pt button and a 20 pt image, x is 73.
        updateImageView_ = std::make_shared<ui::ImageView>(
            ui::Rect::make(bounds().size.width - 0.35 * s.width, -3, s.width, s.height));
        updateImageView_->setImage(image);
        addSubview(updateImageView_);
    }
    return updateImageView_;
}

std::shared_ptr<ui::View> VNCustomButton::badgeImageView() {
    if (!badgeImageView_) {
        auto image = ui::Image::named("hongdian");
        const auto s = image.size();
        badgeImageView_ =
            std::make_shared<ui::View>(ui::Rect::make(bounds().size.width - s.width, -3, 2 * s.width, 2 * s.height));
        auto dot = std::make_shared<ui::ImageView>(image);
        badgeImageView_->addSubview(dot);
        addSubview(badgeImageView_);
    }
    return badgeImageView_;
}

void VNCustomButton::layoutSubviews() {
    // The base layout runs first, so the frames set below are the ones that stay.
    ui::Button::layoutSubviews();
    const auto share = ui::Image::named("share").size();
    const double w = bounds().size.width, h = bounds().size.height;
    // Every button is laid out by the "share" picture's size, whatever image it shows, centred
    // horizontally, 10 pt from the top.
    imageView().setFrame(ui::Rect::make(w / 2 - share.width / 2, 10, share.width, share.height));
    // The title is 36 pt wide and centred under the image, taking the rest of the height; with h
    // 80 and a 30 pt picture it is 40 pt tall.
    titleLabel().setFrame(ui::Rect::make(w / 2 - 18, imageView().frame().maxY(), 36, h - share.height - 10));
}

std::shared_ptr<VNUpAlertView> VNUpAlertView::initWithFrame(const ui::Rect& frame) {
    auto v = std::make_shared<VNUpAlertView>(frame);
    v->open_ = false;
    // The background goes in first so the button layer lies above it.
    v->addSubview(v->backImageView());
    v->addSubview(v->allButtonsView());
    return v;
}

std::shared_ptr<ui::ImageView> VNUpAlertView::backImageView() {
    if (!backImageView_) {
        auto image = ui::Image::named("cdbg");
        backImageSize_ = image.size();
        backImageView_ = std::make_shared<ui::ImageView>(
            ui::Rect::make(0, 0, backImageSize_.width, bounds().size.height));
        backImageView_->setImage(image);
        backImageView_->setUserInteractionEnabled(true);
    }
    return backImageView_;
}

std::shared_ptr<ui::View> VNUpAlertView::allButtonsView() {
    if (!allButtonsView_) {
        const double w = bounds().size.width, h = bounds().size.height;
        allButtonsView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, w, h));
        allButtonsView_->setBackgroundColor(ui::Color::clear());
        const auto frameImage = ui::Image::named("kuang");
        const auto k = frameImage.size();
        struct Spec {
            double x;
            const char* image;
            const char* title;
            int tag;
        } specs[] = {{35, "share", "分享", 1001},
                     {w / 2 - k.width / 2, "yaoqing", "消息", 1002},
                     {w - k.width - 35, "huodong", "活动", 1003}};
        // Only a weak pointer is captured, so the buttons' actions do not keep the panel alive.
        std::weak_ptr<ui::View> weak = weak_from_this();
        for (const auto& s : specs) {
            auto b = std::make_shared<VNCustomButton>(ui::Rect::make(s.x, 21, k.width, k.height));
            b->setBackgroundImage(frameImage);
            b->setImage(ui::Image::named(s.image));
            b->setTitle(s.title);
            b->setTitleColor(ui::Color::rgb(0, 145, 205));
            b->titleLabel().setFont(ui::Font::systemFont(16));
            b->setTag(s.tag);
            b->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& sender) {
                // weak_from_this yields the base view type, hence the cast. A tap after the panel
                // is gone does nothing.
                if (auto self = std::static_pointer_cast<VNUpAlertView>(weak.lock()))
                    self->butttonClick(static_cast<ui::Button&>(sender));
            });
            allButtonsView_->addSubview(b);
            // The middle and right buttons are kept for MidBtn() and activityBtn().
            if (s.tag == 1002) midBtn_ = b;
            if (s.tag == 1003) activityBtn_ = b;
        }
        // The middle button's badge is created here and shown from the start.
        midBtn_->badgeImageView()->setHidden(false);
    }
    return allButtonsView_;
}

void VNUpAlertView::showUPViewWithAnimation() {
    // The captured shared pointer keeps the view alive until the completion sets open_.
    auto self = std::static_pointer_cast<VNUpAlertView>(shared_from_this());
    const auto f = frame();
    ui::View::animate(
        0.2, [self, f] { self->setFrame(ui::Rect::make(f.x(), kBarLine, f.size.width, self->backImageSize_.height)); },
        [self](bool) { self->open_ = true; });
}

void VNUpAlertView::hideUPViewWithAnimationDuration(double seconds) {
    auto self = std::static_pointer_cast<VNUpAlertView>(shared_from_this());
    const auto f = frame();
    // The view moves up by its own height. With h 100, y becomes 64 − 100 = −36, so the bottom
    // meets the bar line.
    const double h = backImageSize_.height;
    ui::View::animate(
        seconds, [self, f, h] { self->setFrame(ui::Rect::make(f.x(), kBarLine - h, f.size.width, h)); },
        [self](bool) { self->open_ = false; });
}

void VNUpAlertView::butttonClick(ui::Button& button) {
    if (auto d = delegate.lock()) d->didActionForButtonClickatIndex(button, button.tag());
    // The panel hides whether or not a delegate is still there.
    hideUPViewWithAnimationDuration(1.0);
}

}  // namespace strido
