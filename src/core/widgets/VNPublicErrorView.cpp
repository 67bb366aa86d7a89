/*
 * Builds the full-screen error page and the no-network page. initWithDescription sizes the view to
 * the device's screen, adds the background picture and then the text view, so the text lies over
 * the picture. The text view must exist before setDescription can show anything: setDescription
 * always stores the text, but styles it into the view only once the view is there.
 * VNNotNetworkView puts its picture and its reminder label, built on first request, into the frame
 * it is given.
 */
#include "core/widgets/VNPublicErrorView.h"

#include "platform/Device.h"
#include "platform/ui/ImageView.h"

namespace strido {

namespace {
// The description's text colour; the no-network label sets its own colour separately.
const ui::Color kGreen = ui::Color::rgb(150, 204, 0);

// The font and colour are set over the whole text, so the text view's own
// font and colour do not take their place.
ui::AttributedString styled(const std::string& text) {
    ui::AttributedString s(text);
    // The range runs from 0 to the string's length, so an empty description gets an empty range.
    const gfx::Range all = gfx::Range::make(0, s.length());
    s.addFont(ui::Font::systemFont(15), all);
    s.addColor(kGreen, all);
    // 5 pt between lines and centred, applied to the whole string.
    gfx::ParagraphStyle p;
    p.lineSpacing = 5;
    p.alignment = ui::TextAlignment::Center;
    s.setParagraphStyle(p);
    return s;
}
}  // namespace

std::shared_ptr<VNPublicErrorView> VNPublicErrorView::initWithDescription(const std::string& description) {
    auto& d = platform::Device::current();
    // With the default device of 375 by 667 points, the view is 375 by 667 at the origin.
    auto v = std::make_shared<VNPublicErrorView>(ui::Rect::make(0, 0, d.screenWidth, d.screenHeight));
    v->setBackgroundColor(ui::Color::black());
    // The picture is added first so that the text view added next lies above it.
    v->initImage();
    v->initDescroptionLableWithDescription(description);
    return v;
}

void VNPublicErrorView::initImage() {
    // The view sits at the origin, so its frame equals its bounds and the picture covers the whole
    // view.
    auto image = std::make_shared<ui::ImageView>(frame());
    image->setImage(ui::Image::named("pushInfoVBG"));
    addSubview(image);
}

void VNPublicErrorView::initDescroptionLableWithDescription(const std::string& description) {
    const double S = bounds().size.width;
    // Inset 50 pt on each side, 224 pt down and 100 pt tall; on a 375 pt wide screen the text view
    // is 275 pt wide.
    desctextView_ = std::make_shared<ui::TextView>(ui::Rect::make(50, 224, S - 100, 100));
    desctextView_->setEditable(false);
    desctextView_->setShowsVerticalScrollIndicator(false);
    desctextView_->setShowsHorizontalScrollIndicator(false);
    desctextView_->setBackgroundColor(ui::Color::clear());
    desctextView_->setAccessibilityIdentifier("errorDescription");
    addSubview(desctextView_);
    // Called after desctextView_ is set, so the guard in setDescription passes and the text
    // appears.
    setDescription(description);
}

void VNPublicErrorView::setDescription(const std::string& description) {
    description_ = description;
    // Before the text view exists, only description_ changes.
    if (desctextView_) desctextView_->setAttributedText(styled(description));
}

std::shared_ptr<VNNotNetworkView> VNNotNetworkView::initWithFrame(const ui::Rect& frame) {
    auto v = std::make_shared<VNNotNetworkView>(frame);
    v->setBackgroundColor(ui::Color::black());
    // The picture's frame uses only the frame's size at origin 0,0, so it covers the view's bounds
    // wherever the view is placed.
    auto image = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, frame.size.width, frame.size.height));
    image->setImage(ui::Image::named("404"));
    v->addSubview(image);
    v->addSubview(v->remindLabel());
    return v;
}

std::shared_ptr<ui::Label> VNNotNetworkView::remindLabel() {
    // Built once; later calls return the same label. It is sized from the bounds at that first
    // call, so a later resize does not move it.
    if (!remindLabel_) {
        const double w = bounds().size.width, h = bounds().size.height;
        // The top sits at a third of the height, e.g. 222.3 pt on a 667 pt view; the label is 80
        // pt tall for its two lines.
        remindLabel_ = std::make_shared<ui::Label>(ui::Rect::make(50, h / 3, w - 100, 80));
        remindLabel_->setBackgroundColor(ui::Color::clear());
        remindLabel_->setText(kReminder);
        remindLabel_->setTextAlignment(ui::TextAlignment::Center);
        remindLabel_->setFont(ui::Font::systemFont(15));
        remindLabel_->setNumberOfLines(2);
        remindLabel_->setTextColor(ui::Color::rgb(153, 204, 0));
    }
    return remindLabel_;
}

}  // namespace strido
