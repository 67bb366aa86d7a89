/*
 * Builds the app's standard buttons, text fields, rows, labels, lines and switches at fixed sizes,
 * sized from the current screen width, plus a shake animation for any view. The factories return
 * unattached views; callers add them and place them at the x or y they passed.
 */
#include "core/widgets/VNControls.h"

#include "platform/Device.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"

namespace strido {

namespace {
// Read on each call, so controls made later use the width at that moment.
double S() { return platform::Device::current().screenWidth; }

void placeholderIn(ui::TextField& field, const std::string& text, ui::Color color) {
    field.setPlaceholder(text);
    // Sets both the plain and the styled placeholder, so the chosen color applies at size 15.
    field.setAttributedPlaceholder(ui::AttributedString(text, ui::Font::systemFont(15), color));
}
}  // namespace

std::shared_ptr<ui::Button> VNControls::createButtonWithTitleoriginY(const std::string& title, double y) {
    // Sits 20 points in from each side: on a 375-wide screen the button is 335 wide and 43 high.
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(20, y, S() - 40, 43));
    b->setTitle(title);
    b->layer().setCornerRadius(6);
    return b;
}

std::shared_ptr<ui::Button> VNControls::createTheNewButtonWithTitleoriginY(const std::string& title, double y) {
    // The same button as createButtonWithTitleoriginY.
    return createButtonWithTitleoriginY(title, y);
}

std::shared_ptr<ui::TextField> VNControls::createTextFieldWithLeftImageNameplaceholderOriginY(
    const std::string& imageName, const std::string& placeholder, double y) {
    auto f = std::make_shared<ui::TextField>(ui::Rect::make(20, y, S() - 40, 67));
    f->setBackgroundColor(ui::Color::clear());
    f->setBackground(ui::Image::named("line"));
    f->setTextColor(ui::Color::white());
    f->setFont(ui::Font::systemFont(15));
    placeholderIn(*f, placeholder, ui::Color::rgb(169, 161, 148));
    // The 35-wide left view holds a 22-wide icon, leaving 13 points before the text.
    auto left = std::make_shared<ui::View>(ui::Rect::make(0, 0, 35, 24));
    left->setBackgroundColor(ui::Color::clear());
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 22, 24));
    icon->setImage(ui::Image::named(imageName));
    left->addSubview(icon);
    f->setLeftView(left);
    f->setLeftViewMode(ui::TextFieldViewMode::Always);
    return f;
}

std::shared_ptr<ui::View> VNControls::createBGViewWithOriginYandText(double y, const std::string& caption) {
    auto row = std::make_shared<ui::View>(ui::Rect::make(0, y, S(), 45));
    row->setBackgroundColor(ui::Color::rgb(24, 24, 24));
    const ui::Font font = ui::Font::systemFont(15);
    // An empty caption skips measuring and gets a zero-sized label.
    const ui::Size size = caption.empty() ? ui::Size{0, 0} : gfx::measureText(caption, font);
    // Centered vertically in the 45-high row: a caption 18 high sits at y 13.5.
    auto label = std::make_shared<ui::Label>(ui::Rect::make(20, 22.5 - size.height / 2, size.width, size.height));
    label->setText(caption);
    label->setFont(font);
    label->setTextColor(ui::Color::rgb(192, 192, 192));
    // Callers find the caption label again by this tag.
    label->setTag(kCaptionTag);
    row->addSubview(label);
    return row;
}

std::shared_ptr<ui::Switch> VNControls::createSwitch() {
    auto s = std::make_shared<ui::Switch>(ui::Rect::make(0, 0, 52, 31));
    s->setOnTintColor(ui::Color::rgb(153, 204, 0));
    s->setTintColor(ui::Color::gray());
    return s;
}

std::shared_ptr<ui::TextField> VNControls::getInputTextFieldWithWidthandPlaceholder(double x,
                                                                                   const std::string& placeholder) {
    // The right edge stays 20 points from the screen edge: x 100 on a 375-wide screen gives width
    // 255.
    auto f = std::make_shared<ui::TextField>(ui::Rect::make(x, 0, S() - x - 20, 45));
    f->setTextColor(ui::Color::white());
    f->setFont(ui::Font::systemFont(15));
    placeholderIn(*f, placeholder, ui::Color::rgb(84, 84, 84));
    return f;
}

std::shared_ptr<ui::Label> VNControls::lableByOriginYandString(double y, const std::string& text) {
    // A 12-high label for 12-point text, with the same 20-point side margins.
    auto l = std::make_shared<ui::Label>(ui::Rect::make(20, y, S() - 40, 12));
    l->setText(text);
    l->setFont(ui::Font::systemFont(12));
    l->setTextColor(ui::Color::rgb(138, 198, 9));
    return l;
}

std::shared_ptr<ui::View> VNControls::lineWithOriginY(double y) {
    // A full-width divider, 1 point high.
    auto line = std::make_shared<ui::View>(ui::Rect::make(0, y, S(), 1));
    line->setBackgroundColor(ui::Color::rgb(48, 48, 48));
    return line;
}

void VNControls::shakeAnimationForView(ui::View& view) {
    const ui::Point p = view.layer().position();
    auto shake = ui::BasicAnimation::withKeyPath("position");
    // Swings 10 points to either side of the current position. With autoreverse each pass takes
    // 0.16 s, so three repeats take about 0.48 s.
    shake->fromValue = ui::Point{p.x + 10, p.y};
    shake->toValue = ui::Point{p.x - 10, p.y};
    shake->timingFunction = ui::TimingFunction::easeInEaseOut();
    shake->duration = 0.08;
    shake->autoreverses = true;
    shake->repeatCount = 3;
    view.layer().addAnimation(shake, "shake");
}

}  // namespace strido
