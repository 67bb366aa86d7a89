/*
 * Builds the question form and tracks which of its three rows is current. Touching a row points
 * the previous current row's arrow down, makes the touched row current with its arrow up, and
 * passes the row's tag (1 to 3) to the delegate. The delegate's picker then writes choices back
 * through refreshTitle, and getArrayTitle reports them. Row and button actions capture the view
 * weakly, so they never keep it alive.
 */
#include "wallet/VNSetSafetyQuestionView.h"

#include <numbers>

#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/gfx/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "wallet/SecurityTexts.h"

namespace strido {

namespace {
constexpr ui::Color kBackground = ui::Color::rgb(14, 14, 14);
constexpr ui::Color kRow = ui::Color::rgb(26, 26, 26);
constexpr ui::Color kCaption = ui::Color::rgb(192, 192, 192);
constexpr ui::Color kGreen = ui::Color::rgb(153, 204, 0);
constexpr double kRowHeight = 45;

// Turns a row's arrow half a turn so it points up, or back to no rotation; a row without a tagged
// arrow is left alone.
void pointArrow(ui::Control& row, bool up) {
    if (auto arrow = row.viewWithTag(VNSetSafetyQuestionView::kArrowTag))
        arrow->setTransform(up ? ui::AffineTransform::rotation(-std::numbers::pi) : ui::AffineTransform::identity());
}
}  // namespace

VNSetSafetyQuestionView::VNSetSafetyQuestionView(const ui::Rect& frame) : ui::View(frame) {}

std::shared_ptr<VNSetSafetyQuestionView> VNSetSafetyQuestionView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNSetSafetyQuestionView>(frame);
    view->build();
    return view;
}

std::shared_ptr<ui::Control> VNSetSafetyQuestionView::createBGControlWithOriginYandText(double y,
                                                                                       const std::string& text) {
    const double W = platform::Device::current().screenWidth;
    auto row = std::make_shared<ui::Control>(ui::Rect::make(0, y, W, kRowHeight));
    row->setBackgroundColor(kRow);
    auto image = ui::Image::named("downArrorw");
    const ui::Size size = image.size();
    auto arrow = std::make_shared<ui::ImageView>(
        ui::Rect::make(W - 20 - size.width, (kRowHeight - size.height) / 2, size.width, size.height));
    arrow->setImage(image);
    arrow->setTag(kArrowTag);
    row->addSubview(arrow);
    const ui::Font font = ui::Font::systemFont(15);
    // An empty caption is measured as one character, so the label still gets a one-line height,
    // centred in the 45-pt row.
    const double h = gfx::measureText(text.empty() ? std::string("问") : text, font).height;
    // The label runs from x = 20 to the arrow's left edge: with a 375-pt screen and a 12-pt arrow,
    // the arrow starts at 343 and the label is 323 wide.
    auto label = std::make_shared<ui::Label>(ui::Rect::make(20, (kRowHeight - h) / 2, arrow->frame().minX() - 20, h));
    label->setText(text);
    label->setFont(font);
    label->setTextColor(kCaption);
    label->setTag(kTitleTag);
    row->addSubview(label);
    return row;
}

void VNSetSafetyQuestionView::build() {
    const double H = platform::Device::current().screenHeight;
    setBackgroundColor(kBackground);
    std::weak_ptr<View> weak = weak_from_this();
    const char* captions[3] = {security::kRowQuestion1, security::kRowQuestion2, security::kRowQuestion3};
    // The rows are 60 pt apart, which leaves 15 pt between 45-pt rows; the tags 1 to 3 set below
    // are what the delegate receives as the index.
    const double ys[3] = {85, 145, 205};
    std::shared_ptr<ui::Control>* rows[3] = {&question1, &question2, &question3};
    for (int i = 0; i < 3; ++i) {
        auto row = createBGControlWithOriginYandText(ys[i], captions[i]);
        row->setTag(i + 1);
        row->setAccessibilityIdentifier(std::string(security::kIdQuestionRow) + std::to_string(i + 1));
        row->addAction(ui::ControlEvent::TouchDown, [weak](ui::Control& sender) {
            if (auto self = std::static_pointer_cast<VNSetSafetyQuestionView>(weak.lock())) self->pickerTouchDown(sender);
        });
        addSubview(row);
        *rows[i] = row;
    }
    nextStepButton = VNControls::createTheNewButtonWithTitleoriginY(security::kButtonNext, 0);
    ui::Rect bf = nextStepButton->frame();
    bf.origin.y = H - bf.height() - 108;
    nextStepButton->setFrame(bf);
    nextStepButton->setBackgroundColor(kGreen);
    nextStepButton->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNSetSafetyQuestionView>(weak.lock())) self->nextStepBTNPress();
    });
    addSubview(nextStepButton);
}

void VNSetSafetyQuestionView::pickerTouchDown(ui::Control& row) {
    // Holds the view for the whole call in case the delegate drops its last reference.
    auto keepAlive = shared_from_this();
    if (currentControl) pointArrow(*currentControl, false);
    // The current row is found by identity; a row not among the three leaves the current row as it
    // was, though its arrow still turns up.
    for (const auto& r : {question1, question2, question3})
        if (r.get() == &row) currentControl = r;
    pointArrow(row, true);
    if (auto d = delegate()) d->selectedAtIndex(row.tag());
}

void VNSetSafetyQuestionView::nextStepBTNPress() {
    auto keepAlive = shared_from_this();
    if (auto d = delegate()) d->nextStepWithQuestions();
}

std::vector<std::string> VNSetSafetyQuestionView::getArrayTitle() const {
    // With no current row, the fourth entry is row 3's title.
    const std::string& current =
        currentControl == question1 ? qustion1 : currentControl == question2 ? qustion2 : qustion3;
    return {qustion1, qustion2, qustion3, current};
}

void VNSetSafetyQuestionView::refreshTitle(const std::string& title) {
    if (!currentControl) return;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(currentControl->viewWithTag(kTitleTag))) label->setText(title);
    // The stored title follows the label, so getArrayTitle reports what the row shows.
    if (currentControl == question1) qustion1 = title;
    else if (currentControl == question2) qustion2 = title;
    else if (currentControl == question3) qustion3 = title;
}

void VNSetSafetyQuestionView::allDown() {
    if (currentControl) pointArrow(*currentControl, false);
}

}  // namespace strido
