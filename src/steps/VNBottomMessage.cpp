/*
 * Lays out the bottom panel along the screen's foot. init makes the view and calls build, which
 * creates the pictures, labels and divider and shows "0.00" and "0" through setRateandSteps.
 * Frames follow from label sizes, so each update resizes a label to its new text with resizeToText
 * before placing anything. placeIncome then sets the income figure below its title. The steps
 * figure is placed against the title and picture frames that build remembers (stepsTitleHome_,
 * stepImageHome_), so a wide figure can push them left and a narrower one puts them back.
 */
#include "steps/VNBottomMessage.h"

#include "platform/gfx/Text.h"
#include "steps/HistoryModels.h"
#include "steps/HistoryTexts.h"
#include "steps/StepsControls.h"
#include "steps/StepsViews.h"

namespace strido {

namespace {
using stepsviews::sizedLabel;

// Keeps the label's origin and sets its size to the measured text, which the placing code after it
// reads.
void resizeToText(ui::Label& l, const std::string& text) {
    l.setText(text);
    const ui::Size s = gfx::measureText(text, l.font());
    ui::Rect f = l.frame();
    f.size = s;
    l.setFrame(f);
}
}  // namespace

std::shared_ptr<VNBottomMessage> VNBottomMessage::init() {
    auto v = std::make_shared<VNBottomMessage>(
        ui::Rect::make(0, stepsviews::screenHeight() - kHeight, stepsviews::screenWidth(), kHeight));
    v->build();
    return v;
}

void VNBottomMessage::build() {
    const double W = stepsviews::screenWidth();
    setBackgroundColor(ui::Color::rgb(34, 34, 34));

    // Left half: the income.
    auto ratePicture = ui::Image::named(historytexts::kImageHistoryRate);
    rateImageView = std::make_shared<ui::ImageView>(
        ui::Rect::make(20, 15, ratePicture.size().width, ratePicture.size().height));
    rateImageView->setImage(ratePicture);
    addSubview(rateImageView);
    titleRateLable = sizedLabel(historytexts::kTotalIncome, titleFont, stepsviews::kGreen);
    // The title starts 10 points right of the picture, on the picture's top line.
    titleRateLable->setFrame(ui::Rect::make(rateImageView->frame().maxX() + 10, 15, titleRateLable->frame().width(),
                                            titleRateLable->frame().height()));
    addSubview(titleRateLable);
    rateView = std::make_shared<ui::View>();
    // These texts only give the labels a size; setRateandSteps at the end of build replaces them.
    bigPart = sizedLabel("0.", bigNumberFont, bigNumberColor);
    bigPart->setTag(kBigPartTag);
    smallPart = sizedLabel("00", littleNumberFont, littleNumberColor);
    smallPart->setTag(kSmallPartTag);
    rateView->addSubview(bigPart);
    rateView->addSubview(smallPart);
    addSubview(rateView);
    golds_unit_lable = sizedLabel(historytexts::kYuan, titleFont, bigNumberColor);
    addSubview(golds_unit_lable);
    // Needs titleRateLable already placed, since the figure's y is taken from the title's bottom.
    placeIncome();

    // Splits the panel into halves: on a 320-point screen the line is at x 160.
    divider = std::make_shared<ui::View>(ui::Rect::make(W / 2, 14, 1, 29));
    divider->setBackgroundColor(ui::Color::rgb(74, 71, 66));
    addSubview(divider);

    // Right half: the steps.
    title_steps_lable = sizedLabel(historytexts::kTotalSteps, titleFont, stepsviews::kGreen);
    const ui::Size ts = title_steps_lable->frame().size;
    // The steps title ends 25 points from the right edge; this frame is its rest position, which
    // setRateandSteps returns to.
    stepsTitleHome_ = ui::Rect::make(W - 25 - ts.width, 15, ts.width, ts.height);
    title_steps_lable->setFrame(stepsTitleHome_);
    addSubview(title_steps_lable);
    auto stepsPicture = ui::Image::named(historytexts::kImageHistorySteps);
    const ui::Size ps = stepsPicture.size();
    // The picture ends 10 points left of the title's rest position.
    stepImageHome_ = ui::Rect::make(stepsTitleHome_.minX() - 10 - ps.width, 15, ps.width, ps.height);
    stepImageView = std::make_shared<ui::ImageView>(stepImageHome_);
    stepImageView->setImage(stepsPicture);
    addSubview(stepImageView);
    steps_lable = sizedLabel("0", bigNumberFont, bigNumberColor);
    steps_unit_lable = sizedLabel(historytexts::kStep, titleFont, bigNumberColor);
    addSubview(steps_lable);
    addSubview(steps_unit_lable);
    setRateandSteps("0.00", "0");
}

// The income figure: the small part behind the big one, its bottom 1 point
// above the big part's; the unit 5 points behind, likewise.
void VNBottomMessage::placeIncome() {
    // The big part sits at the origin of rateView, which spans both parts, so only rateView needs
    // a position in the panel.
    const ui::Rect big = ui::Rect::make(0, 0, bigPart->frame().width(), bigPart->frame().height());
    bigPart->setFrame(big);
    const ui::Size small = smallPart->frame().size;
    smallPart->setFrame(ui::Rect::make(big.maxX(), big.maxY() - 1 - small.height, small.width, small.height));
    const double y = titleRateLable->frame().maxY() + 1;
    // rateView starts at the title's x, 1 point below it, and is as wide as the small part's right
    // edge.
    rateView->setFrame(ui::Rect::make(titleRateLable->frame().minX(), y, smallPart->frame().maxX(), big.height()));
    const ui::Size unit = golds_unit_lable->frame().size;
    golds_unit_lable->setFrame(
        ui::Rect::make(rateView->frame().maxX() + 5, rateView->frame().maxY() - 1 - unit.height, unit.width, unit.height));
}

void VNBottomMessage::setRateandSteps(const std::string& rate, const std::string& steps) {
    // The two parts returned by historyrules::splitRate go into the big and the small label, which
    // must be resized before placeIncome.
    const auto [whole, cents] = historyrules::splitRate(rate);
    resizeToText(*bigPart, whole);
    resizeToText(*smallPart, cents);
    placeIncome();

    // The steps on the income figure's line; a figure wider than its title
    // pushes the title and the picture left.
    resizeToText(*steps_lable, steps);
    // The steps line up with the top of the income figure.
    const double lineY = rateView->frame().minY();
    const double w = steps_lable->frame().width();
    const ui::Size u = steps_unit_lable->frame().size;
    const double bottom = lineY + steps_lable->frame().height();
    // Example: a title 40 wide, a figure 50 wide and a unit 10 wide need 65 > 40, so the shift is
    // 25. The unit ends at the title's rest right edge, the figure ends 5 points before the unit,
    // and the title and picture move 25 points left.
    if (w + u.width + 5 > stepsTitleHome_.width()) {
        const double shift = w + u.width + 5 - stepsTitleHome_.width();
        steps_unit_lable->setFrame(ui::Rect::make(stepsTitleHome_.maxX() - u.width, bottom - 1 - u.height, u.width, u.height));
        steps_lable->setFrame(ui::Rect::make(steps_unit_lable->frame().minX() - 5 - w, lineY, w, steps_lable->frame().height()));
        title_steps_lable->setFrame(stepsTitleHome_.offsetBy(-shift, 0));
        stepImageView->setFrame(stepImageHome_.offsetBy(-shift, 0));
    } else {
        // Back to the rest frames, since a wider figure before this one may have pushed them left.
        title_steps_lable->setFrame(stepsTitleHome_);
        stepImageView->setFrame(stepImageHome_);
        steps_lable->setFrame(ui::Rect::make(stepsTitleHome_.minX(), lineY, w, steps_lable->frame().height()));
        // The unit's bottom is 1 point above the figure's bottom, as in the income figure.
        steps_unit_lable->setFrame(ui::Rect::make(steps_lable->frame().maxX() + 5, bottom - 1 - u.height, u.width, u.height));
    }
}

}  // namespace strido
