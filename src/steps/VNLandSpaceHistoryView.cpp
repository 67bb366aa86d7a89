/*
 * Builds and runs the landscape history panel. initWithType makes the view as a shared object
 * first, and only then runs build, because build needs shared_from_this for the scroll-view
 * delegate and the weak captures in the tap and button handlers. pages_ holds the chart pages in
 * on-screen order, left to right. addNewView and clearViewAndAddOldViews keep it, the scroll
 * view's content size and numberOfContentViews in step with each other. The drag callbacks turn a
 * release into a page index, report it to landViewDelegate, and share endPoint so the scroll snaps
 * to that page.
 */
#include "steps/VNLandSpaceHistoryView.h"

#include "platform/gfx/Text.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "steps/HistoryTexts.h"
#include "steps/StepsControls.h"
#include "steps/StepsViews.h"

namespace strido {

namespace {
constexpr ui::Color kGrey102 = ui::Color::rgb(102, 102, 102);
// The panel's size: the screen turned.
double pageWidth() { return stepsviews::screenHeight(); }
double pageHeight() { return stepsviews::screenWidth(); }

std::shared_ptr<ui::Label> label(const std::string& text, const ui::Font& font, ui::Color color) {
    auto l = std::make_shared<ui::Label>();
    l->setFont(font);
    l->setTextColor(color);
    l->setText(text);
    return l;
}
}  // namespace

std::shared_ptr<VNLandSpaceHistoryView> VNLandSpaceHistoryView::initWithType(unsigned type) {
    // The view must be owned by a shared_ptr before build runs; calling build on a stack or raw
    // instance would break shared_from_this.
    auto v = std::make_shared<VNLandSpaceHistoryView>(ui::Rect::make(0, 0, pageWidth(), pageHeight()));
    v->build(type);
    return v;
}

void VNLandSpaceHistoryView::styleKindButton(ui::Button& b, bool selected) { stepsviews::setKindButtonSelected(b, selected); }

void VNLandSpaceHistoryView::build(unsigned type) {
    const double W = pageWidth(), H = pageHeight();
    setBackgroundColor(ui::Color::rgb(17, 17, 17));
    setClipsToBounds(true);

    mainDataScrollView = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 0, W, H));
    mainDataScrollView->setBackgroundColor(ui::Color::clear());
    mainDataScrollView->setShowsHorizontalScrollIndicator(false);
    mainDataScrollView->setShowsVerticalScrollIndicator(false);
    mainDataScrollView->setContentSize({0, 0});
    mainDataScrollView->setAccessibilityIdentifier(kPagesId);
    std::shared_ptr<ui::View> self = shared_from_this();
    // This aliasing shared_ptr shares the panel's ownership while pointing at its
    // ScrollViewDelegate base.
    mainDataScrollView->setDelegate(
        std::shared_ptr<ui::ScrollViewDelegate>(self, static_cast<ui::ScrollViewDelegate*>(this)));
    addSubview(mainDataScrollView);

    // The close control: the picture centred in a view 40 points larger.
    auto picture = ui::Image::named(historytexts::kImageClose);
    const ui::Size size = picture.size();
    closeControl = std::make_shared<ui::View>(ui::Rect::make(0, 0, size.width + 40, size.height + 40));
    closeControl->setAccessibilityIdentifier(kCloseId);
    auto image = std::make_shared<ui::ImageView>(ui::Rect::make(20, 20, size.width, size.height));
    image->setImage(picture);
    image->setUserInteractionEnabled(false);
    closeControl->addSubview(image);
    closeControl->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [weak = std::weak_ptr<VNLandSpaceHistoryView>(std::static_pointer_cast<VNLandSpaceHistoryView>(self))](
            ui::GestureRecognizer& g) {
            // The close tap acts only once recognised, and only while both the panel and its
            // delegate are still alive.
            if (g.state() != ui::GestureStateRecognized) return;
            auto me = weak.lock();
            if (!me) return;
            if (auto d = me->landViewDelegate.lock()) d->closeView();
        }));
    addSubview(closeControl);

    // The kind buttons: steps at the right, income 10 points left of it.
    auto makeButton = [&](const char* title, double x) {
        std::weak_ptr<VNLandSpaceHistoryView> weak = std::static_pointer_cast<VNLandSpaceHistoryView>(self);
        auto b = stepsviews::makeKindButton(title, x, 20, [weak](ui::Control& sender) {
            if (auto me = weak.lock()) me->buttonPress(static_cast<ui::Button&>(sender));
        });
        addSubview(b);
        return b;
    };
    // The x offsets step back from the right edge by 20, then 37 per button, with a 10-point gap.
    // For W = 667, steps sits at x 610 and income at x 563.
    stepsControlButton = makeButton(historytexts::kKindSteps, W - 20 - 37);
    rateControlButton = makeButton(historytexts::kKindIncome, W - 20 - 37 - 10 - 37);
    // Any type other than 0 selects income. For example, 2 becomes 1.
    currentType = type == 0 ? 0 : 1;
    styleKindButton(*stepsControlButton, currentType == 0);
    styleKindButton(*rateControlButton, currentType == 1);

    // The title line.
    tip_lable = label(currentType == 1 ? historytexts::kWeekIncomeTitle : historytexts::kWeekStepsTitle, tip_font,
                      kGrey102);
    dataLable = label(dataString, data_font, stepsviews::kGreen);
    detailLable = label(currentType == 1 ? historytexts::kYuanUnit : historytexts::kStepsUnit, tip_font, kGrey102);
    addSubview(tip_lable);
    addSubview(dataLable);
    addSubview(detailLable);
    // The labels start empty of layout, so the first layoutTitle gives them their frames.
    layoutTitle();
}

void VNLandSpaceHistoryView::layoutTitle() {
    // The three labels sit in a row from x 94, y 45, each measured to its text. The figure is
    // centred vertically on the title's height. For a title 120×20 and a figure 25 high, the
    // figure lands at x 214, y 42.5, and the unit follows at the figure's right edge.
    const ui::Size tip = gfx::measureText(tip_lable->text(), tip_font);
    const ui::Size data = gfx::measureText(dataLable->text(), data_font);
    const ui::Size detail = gfx::measureText(detailLable->text(), tip_font);
    tip_lable->setFrame(ui::Rect::make(94, 45, tip.width, tip.height));
    dataLable->setFrame(ui::Rect::make(94 + tip.width, 45 + (tip.height - data.height) / 2, data.width, data.height));
    detailLable->setFrame(ui::Rect::make(dataLable->frame().maxX(), 45, detail.width, detail.height));
}

void VNLandSpaceHistoryView::buttonPress(ui::Button& button) {
    // Pressing the already selected kind does nothing and does not notify the delegate. Any button
    // other than rateControlButton counts as steps.
    if (button.isSelected()) return;
    const bool income = &button == rateControlButton.get();
    currentType = income ? 1 : 0;
    styleKindButton(*rateControlButton, income);
    styleKindButton(*stepsControlButton, !income);
    if (auto d = landViewDelegate.lock()) d->LandSpacebuttonPressDown(income ? 1 : 0);
}

void VNLandSpaceHistoryView::setbuttonSelected(int kind) {
    // This runs through buttonPress, so the delegate hears the change too, unless that kind is
    // already selected.
    if (kind == 0)
        buttonPress(*stepsControlButton);
    else if (kind == 1)
        buttonPress(*rateControlButton);
}

void VNLandSpaceHistoryView::setTitleValue(const std::string& value) {
    dataString = value;
    // The title and unit follow currentType only here. A kind change alone leaves them as they
    // were until the next value arrives.
    tip_lable->setText(currentType == 1 ? historytexts::kWeekIncomeTitle : historytexts::kWeekStepsTitle);
    detailLable->setText(currentType == 1 ? historytexts::kYuanUnit : historytexts::kStepsUnit);
    dataLable->setText(value);
    layoutTitle();
}

void VNLandSpaceHistoryView::addNewView(const ui::ViewPtr& view) {
    if (!view) return;
    const double W = pageWidth();
    auto& sv = *mainDataScrollView;
    // An empty panel has content width 0, which clearViewAndAddOldViews also produces when given
    // no views. The first page keeps its own frame. The content is one point wider than a page, so
    // a lone page still has room to be dragged.
    if (sv.contentSize().width == 0) {
        sv.addSubview(view);
        pages_.push_back(view);
        sv.setContentSize({W + 1, 0});
        numberOfContentViews = 1;
        currentContentViewIndex = 0;
        return;
    }
    ++numberOfContentViews;
    // Each earlier page moves right by its own width, and the new page takes x 0. Pages at 0 and W
    // end at W and 2W, with content 3W, scrolled to 0.
    for (auto& page : pages_) {
        ui::Rect f = page->frame();
        f.origin.x += f.width();
        page->setFrame(f);
    }
    ui::Rect f = view->frame();
    f.origin.x = 0;
    view->setFrame(f);
    sv.addSubview(view);
    pages_.insert(pages_.begin(), view);
    sv.setContentOffset({0, 0}, true);
    sv.setContentSize({W * numberOfContentViews, 0});
    currentContentViewIndex = 0;
}

void VNLandSpaceHistoryView::clearViewAndAddOldViews(const std::vector<ui::ViewPtr>& views) {
    const double W = pageWidth(), H = pageHeight();
    auto& sv = *mainDataScrollView;
    for (auto& page : pages_) page->removeFromSuperview();
    pages_.clear();
    // Null views are skipped and not counted, so the laid-out pages stay contiguous. Three views
    // give content 3W with offset 2W. One view gives W+1 with offset 0.
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (!views[i]) continue;
        views[i]->setFrame(ui::Rect::make(static_cast<double>(pages_.size()) * W, 0, W, H));
        sv.addSubview(views[i]);
        pages_.push_back(views[i]);
    }
    numberOfContentViews = static_cast<int>(pages_.size());
    sv.setContentSize({numberOfContentViews == 1 ? W + 1 : W * numberOfContentViews, H});
    // The panel opens on the rightmost page, without animation.
    sv.setContentOffset({numberOfContentViews > 0 ? (numberOfContentViews - 1) * W : 0, 0}, false);
}

void VNLandSpaceHistoryView::scrollToViewWithTag(int index) {
    // Jumps straight to page index without animation; the index is taken as given.
    currentContentViewIndex = index;
    mainDataScrollView->setContentOffset({index * pageWidth(), 0}, false);
}

void VNLandSpaceHistoryView::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    // Remembered so the release can tell which way the drag went.
    startPoint = scrollView.contentOffset();
}

void VNLandSpaceHistoryView::scrollViewWillEndDraggingWithVelocityTargetContentOffset(ui::ScrollView& scrollView,
                                                                                     ui::Point,
                                                                                     ui::Point& target) {
    // A negative dx moves back one page. At page 0 it instead asks the delegate for an older page
    // with -1. Any other dx, zero included, moves forward one page. Past the last page it clamps
    // and stays silent. For W 667, index 2, dragged from 1334 to 1200: dx is -134, the index
    // becomes 1, the delegate gets 1, and the target is 667.
    const double dx = scrollView.contentOffset().x - startPoint.x;
    auto delegate = landViewDelegate.lock();
    if (dx < 0) {
        if (currentContentViewIndex <= 0) {
            currentContentViewIndex = 0;
            if (delegate) delegate->scrollViewSholdAddDataWithTag(-1);
        } else {
            --currentContentViewIndex;
            if (delegate) delegate->scrollViewSholdAddDataWithTag(currentContentViewIndex);
        }
    } else {
        ++currentContentViewIndex;
        if (currentContentViewIndex >= numberOfContentViews) {
            currentContentViewIndex = std::max(0, numberOfContentViews - 1);
        } else if (delegate) {
            delegate->scrollViewSholdAddDataWithTag(currentContentViewIndex);
        }
    }
    endPoint = {currentContentViewIndex * pageWidth(), 0};
    // Overwriting the target makes any deceleration end exactly on a page boundary.
    target = endPoint;
}

void VNLandSpaceHistoryView::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    // Also snaps a release that will not decelerate, using the same endPoint.
    scrollView.setContentOffset(endPoint, true);
}

}  // namespace strido
