/*
 * Shared pieces of the captioned-row forms: captionRight finds where a row's caption ends so the
 * field can follow it, makeBottomDoneButton builds the foot button in its grey, disabled starting
 * state, and setDoneButtonReady moves it between that state and enabled green as the form fills.
 */
#include "account/FormRows.h"

#include "account/AccountTexts.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"

namespace strido::account {

namespace {
constexpr ui::Color kGreen = ui::Color::rgb(136, 197, 6);
constexpr ui::Color kGrey = ui::Color::rgb(198, 198, 198);
constexpr double kButtonBottomGap = 108;
}  // namespace

double captionRight(const ui::View& row) {
    // The first subview carrying the caption tag decides; any later tagged subview is ignored.
    for (const auto& sub : row.subviews())
        if (sub->tag() == VNControls::kCaptionTag) return sub->frame().maxX();
    return 20;
}

std::shared_ptr<ui::Button> makeBottomDoneButton() {
    const double H = platform::Device::current().screenHeight;
    auto button = VNControls::createTheNewButtonWithTitleoriginY(kButtonDone, 0);
    ui::Rect frame = button->frame();
    // The button is built at y 0 and then moved so its bottom sits 108 pt above the screen's
    // bottom. For example, a 44 pt high button on a 667 pt screen lands at 667 − 108 − 44 = 515.
    frame.origin.y = H - kButtonBottomGap - frame.height();
    button->setFrame(frame);
    button->setBackgroundColor(kGrey);
    button->setEnabled(false);
    return button;
}

void setDoneButtonReady(ui::Button& button, bool ready) {
    button.setEnabled(ready);
    button.setBackgroundColor(ready ? kGreen : kGrey);
}

}  // namespace strido::account
