/*
 * Lays a step-by-step guide over the screen: guide type 0 starts with the income picture, any
 * other value shows the trial-money picture. Each picture comes with dark shades over the screen
 * outside it and a clear button over the spot the picture shows. The income step's button swaps in
 * the rate picture, whose button closes the guide; the trial-money button tells the delegate, then
 * closes it. Each picture is made once and kept, and all places come from the screen's height
 * class.
 */
#include "steps/VNGuideView.h"

#include "platform/WeakBind.h"
#include "steps/StepsViews.h"

namespace strido {

namespace {

// The guide's places by the screen's height class: the 568-point layout also serves a
// shorter screen (the larger layouts would put the buttons below its bottom edge).
double byScreen(double small, double medium, double other) {
    using HeightClass = platform::Device::HeightClass;
    // A height class outside the three cases falls through to the return after the switch.
    switch (platform::Device::current().heightClass()) {
        case HeightClass::Small: return small;
        case HeightClass::Medium: return medium;
        case HeightClass::Large: return other;
    }
    return other;
}

ui::Color shade() { return ui::Color::black().withAlpha(0.75); }

}  // namespace

std::shared_ptr<VNGuideView> VNGuideView::initWithFrame(const ui::Rect& frame) {
    return std::make_shared<VNGuideView>(frame);
}

VNGuideView::VNGuideView(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::clear()); }

void VNGuideView::setGuideType(unsigned guideType) {
    if (guideType == 0)
        addSubview(incomeImageView());
    else
        addSubview(tasteImageView());
}

void VNGuideView::addShadesAndButton(const ui::Rect& picture, bool shadeBelow, const ui::Rect& button,
                                     void (VNGuideView::*action)(), const char* id) {
    const double W = stepsviews::screenWidth(), H = stepsviews::screenHeight();
    // The shade above runs from the screen's top down to the picture's top edge, across the full
    // width.
    auto above = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, picture.minY()));
    above->setBackgroundColor(shade());
    addSubview(above);
    // Left out for the trial-money picture, which stands on the screen's bottom and leaves nothing
    // below it.
    if (shadeBelow) {
        auto below = std::make_shared<ui::View>(ui::Rect::make(0, picture.maxY(), W, H - picture.maxY()));
        below->setBackgroundColor(shade());
        addSubview(below);
    }
    // Clear, so the button drawn in the picture shows through while the tap lands here.
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, button);
    b->setBackgroundColor(ui::Color::clear());
    b->setAccessibilityIdentifier(id);
    b->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, action));
    addSubview(b);
}

std::shared_ptr<ui::ImageView> VNGuideView::incomeImageView() {
    // The picture, its shades and its button are added once, when the picture is first made; a
    // later call only returns the kept view.
    if (!income_) {
        const ui::Image image = ui::Image::named("step1_image");
        const double W = stepsviews::screenWidth();
        const ui::Rect f = ui::Rect::make(0, byScreen(220, 250, 250), W, image.size().height);
        income_ = std::make_shared<ui::ImageView>(f);
        income_->setImage(image);
        addShadesAndButton(f, true,
                           ui::Rect::make(byScreen(110, 140, 160), byScreen(428, 460, 540), 120, 40),
                           &VNGuideView::incomeImageViewBtnClick, "guideNext");
    }
    return income_;
}

std::shared_ptr<ui::ImageView> VNGuideView::rateOfReturnImageView() {
    if (!rate_) {
        const ui::Image image = ui::Image::named("step2_image");
        const double W = stepsviews::screenWidth();
        const ui::Rect f = ui::Rect::make(5, byScreen(140, 160, 180), W, image.size().height);
        rate_ = std::make_shared<ui::ImageView>(f);
        rate_->setImage(image);
        addShadesAndButton(f, true, ui::Rect::make(byScreen(100, 120, 140), byScreen(270, 285, 325), 120, 50),
                           &VNGuideView::rateOfReturnImageViewBtnClick, "guideDone");
    }
    return rate_;
}

std::shared_ptr<ui::ImageView> VNGuideView::tasteImageView() {
    if (!taste_) {
        const ui::Image image = ui::Image::named("step3_image");
        const double W = stepsviews::screenWidth(), H = stepsviews::screenHeight();
        const ui::Rect f = ui::Rect::make(0, H - image.size().height, W, image.size().height);
        taste_ = std::make_shared<ui::ImageView>(f);
        taste_->setImage(image);
        // Its picture stands on the screen's bottom: on a screen shorter than 568 points the
        // button keeps the 568-point distance from the bottom.
        const double y = H < 568 ? H - (568 - 470) : byScreen(470, 570, 620);
        addShadesAndButton(f, false, ui::Rect::make(byScreen(50, 60, 75), y, 120, 50),
                           &VNGuideView::tasteImageViewBtnClick, "guideTrialMoney");
    }
    return taste_;
}

void VNGuideView::incomeImageViewBtnClick() {
    // Step one's picture, shades and button all go before step two's are added.
    removeSubviews();
    addSubview(rateOfReturnImageView());
}

// Closes the guide without telling the delegate.
void VNGuideView::rateOfReturnImageViewBtnClick() { removeFromSuperview(); }

void VNGuideView::tasteImageViewBtnClick() {
    // The delegate is told first, while the guide is still on screen.
    if (auto d = delegate.lock()) d->tasteGuideViewMissed();
    removeFromSuperview();
}

void VNGuideView::removeSubviews() { removeAllSubviews(); }

}  // namespace strido
