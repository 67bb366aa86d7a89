/*
 * Lays out a three-column panel (steps, energy burnt, rank) and fills its value labels on request.
 * initWithFrame must be used to build it, because the layout reads the view's bounds after
 * construction. Each column is a clear view whose tap is forwarded to the weakly held delegate, so
 * taps do nothing once the delegate is gone. The change methods replace a label's content with
 * attributed text whose figure is large and coloured, while the trailing unit keeps the small
 * green style.
 */
#include "steps/VNStepInfoView.h"

#include <cstdio>

#include "platform/Device.h"
#include "platform/WeakBind.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gesture.h"
#include "steps/StepsTexts.h"
#include "steps/StepsViews.h"

namespace strido {

using namespace stepstexts;

namespace {

// The label's own font and green stay on the unit; the figure before it is large.
gfx::AttributedString figureWithUnit(const std::string& text, std::size_t unitLength, ui::Color figureColor) {
    // The whole text starts in 10-point green, and the figure's range is then overridden, so only
    // the last unitLength units keep this style.
    gfx::AttributedString s(text, ui::Font::named("Eurostile", 10), stepsviews::kGreen);
    const double size = stepsviews::isSmallScreen() ? 18 : 22;
    const std::size_t length = s.length();
    // When the text is no longer than the unit, the figure range is empty and the whole text stays
    // small and green. For example, a length of 6 with a unit of 1 styles units 0 to 4 as the
    // figure.
    const std::size_t figure = length > unitLength ? length - unitLength : 0;
    s.addFont(ui::Font::named("Eurostile", size), gfx::Range::make(0, figure));
    s.addColor(figureColor, gfx::Range::make(0, figure));
    return s;
}

std::shared_ptr<ui::Label> valueLabel(const ui::Rect& frame) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setBackgroundColor(ui::Color::clear());
    l->setTextAlignment(ui::TextAlignment::Left);
    l->setFont(ui::Font::named("Eurostile", 10));
    l->setTextColor(stepsviews::kGreen);
    return l;
}

}  // namespace

std::shared_ptr<VNStepInfoView> VNStepInfoView::initWithFrame(const ui::Rect& frame) {
    auto v = std::make_shared<VNStepInfoView>(frame);
    v->initStepInfoView();
    return v;
}

// Creates a clear column, attaches its tap and adds it to this view. Only the rank column goes to
// historyIncomeTapGestureAction; both the step and the energy columns go to
// stepHelpTapGestureAction.
ui::ViewPtr VNStepInfoView::column(const ui::Rect& frame, bool rank) {
    auto c = std::make_shared<ui::View>(frame);
    c->setBackgroundColor(ui::Color::clear());
    c->addGestureRecognizer(stepsviews::tapRecognizer(
        this, rank ? &VNStepInfoView::historyIncomeTapGestureAction : &VNStepInfoView::stepHelpTapGestureAction));
    addSubview(c);
    return c;
}

void VNStepInfoView::initStepInfoView() {
    const double W = bounds().size.width, H = bounds().size.height;
    // Each of the first two columns gets a third of the width less 1, which leaves a 1-point gap
    // for a separator. For example, W of 375 gives 124, so the columns start at 0, 125 and 250.
    viewWidth = W / 3 - 1;
    const double x0 = stepsviews::isSmallScreen() ? 16 : 24;
    // Centres the 50-point-high columns vertically.
    const double top = H / 2 - 25;

    // Puts an icon and a centred caption at the top of a column and returns the icon. Only the
    // step column keeps that icon, as stepIcon.
    auto caption = [&](const ui::ViewPtr& col, const std::string& iconName, const std::string& text) {
        auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(x0, 5, 13, 17));
        icon->setImage(ui::Image::named(iconName));
        col->addSubview(icon);
        auto label = std::make_shared<ui::Label>(ui::Rect::make(icon->frame().maxX(), icon->frame().minY() + 2, 51, 17));
        label->setText(text);
        label->setFont(ui::Font::named("Heiti SC", 10));
        label->setTextColor(stepsviews::kGreen);
        label->setTextAlignment(ui::TextAlignment::Center);
        col->addSubview(label);
        return icon;
    };

    todayStepView = column(ui::Rect::make(0, top, viewWidth, 50), false);
    todayStepView->setAccessibilityIdentifier("stepColumn");
    stepIcon = caption(todayStepView, "step", kTodaySteps);
    _stepNumLabel = valueLabel(ui::Rect::make(x0, 27, viewWidth - x0, 23));
    _stepNumLabel->setAccessibilityIdentifier("stepNum");
    todayStepView->addSubview(_stepNumLabel);

    kcalView = column(ui::Rect::make(viewWidth + 1, top, viewWidth, 50), false);
    kcalView->setAccessibilityIdentifier("kcalColumn");
    caption(kcalView, "energy", kBurntEnergy);
    _kcalLabel = valueLabel(ui::Rect::make(x0, 27, viewWidth - x0, 23));
    _kcalLabel->setAccessibilityIdentifier("kcalNum");
    kcalView->addSubview(_kcalLabel);

    // Starts after the two columns and the two 1-point gaps, and is W/3 wide, so it reaches the
    // right edge (250 + 125 = 375 in the example above).
    rankView = column(ui::Rect::make(2 * viewWidth + 2, top, W / 3, 50), true);
    rankView->setAccessibilityIdentifier("rankColumn");
    auto title = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(x0, 7, 51, 16));
    title->setTitle(kCurrentRank);
    title->setTitleColor(stepsviews::kGold);
    title->titleLabel().setFont(ui::Font::systemFont(10));
    title->layer().setCornerRadius(3);
    title->layer().setBorderWidth(1);
    title->layer().setBorderColor(stepsviews::kGold);
    // The caption is part of the column's tap.
    title->setUserInteractionEnabled(false);
    rankView->addSubview(title);
    _incomeLabel = valueLabel(ui::Rect::make(x0, 26, viewWidth - x0, 25));
    _incomeLabel->setAccessibilityIdentifier("rankNum");
    rankView->addSubview(_incomeLabel);

    // The separators sit in the gaps at the right edge of the first two columns. They start 3
    // points below the columns' top and are 42 points high, so they stay inside the 50-point band.
    addSubview(createCuttingLineWithy(todayStepView->frame().maxX(), top + 3));
    addSubview(createCuttingLineWithy(kcalView->frame().maxX(), top + 3));
}

ui::ViewPtr VNStepInfoView::createCuttingLineWithy(double x, double y) {
    auto line = std::make_shared<ui::View>(ui::Rect::make(x, y, 1, 42));
    line->setBackgroundColor(ui::Color::rgb(169, 161, 148, 0.22));
    line->setUserInteractionEnabled(false);
    return line;
}

void VNStepInfoView::changeStepAndKcalInfokcal(long steps, float kcal) {
    const ui::Color grey = ui::Color::rgb(169, 161, 148);
    _stepNumLabel->setText("");
    // The last single unit is treated as the steps unit and keeps the small green style; the count
    // is shown in grey.
    _stepNumLabel->setAttributedText(figureWithUnit(std::to_string(steps) + kStepsUnit, 1, grey));
    char buf[64];
    // "%0.f" prints the energy rounded with no decimals, so 12.6 becomes "13". The last four units
    // are then treated as the energy unit.
    std::snprintf(buf, sizeof buf, "%0.f", static_cast<double>(kcal));
    _kcalLabel->setText("");
    _kcalLabel->setAttributedText(figureWithUnit(std::string(buf) + kEnergyUnit, 4, grey));
}

void VNStepInfoView::changeYesterdayIncomeInfo(const std::string& rank) {
    _incomeLabel->setText("");
    // The rank figure is drawn in a darker brown than the grey used for steps and energy.
    _incomeLabel->setAttributedText(figureWithUnit(rank + kRankUnit, 1, ui::Color::rgb(70, 66, 57)));
}

void VNStepInfoView::stepHelpTapGestureAction() {
    // The delegate is only weakly held; if it has been released, the tap is dropped.
    if (auto d = delegate.lock()) d->stepHelpTapAction();
}

void VNStepInfoView::historyIncomeTapGestureAction() {
    if (auto d = delegate.lock()) d->historyIncomTapAction();
}

}  // namespace strido
