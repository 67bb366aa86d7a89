/*
 * Builds the slide container: the left menu's view lies underneath and the main view on top, and a
 * pan on the main view slides it right to uncover the menu. handlePan passes each pan event to the
 * SlideTracker, applies the centre it returns, and scales the menu table and the dimming overlay
 * by how far the main view has moved. Snaps and settles then go through openLeftView or
 * closeLeftView. Opening disables the main view's subviews and adds a tap recognizer so that a tap
 * closes the menu; closing removes it. closed_ is the state that the tracker, the tap handler and
 * closed() callers all read.
 */
#include "app/LeftSlideViewController.h"

#include "platform/Device.h"
#include "platform/ui/View.h"

namespace strido {

namespace {
// Picks the menu's table out of the left view's subviews by class name; only the exact name
// "TableView" matches.
bool isTable(const ui::View& v) { return v.className() == "TableView"; }
}  // namespace

// Read from the current device on every call; handlePan re-feeds the tracker from it before each
// event.
SlideGeometry LeftSlideViewController::geometry() const {
    auto& d = platform::Device::current();
    return SlideGeometry{d.screenWidth, d.screenHeight};
}

// The left view is added to the container before the main view, so the main view stays on top and
// covers the menu until it slides.
std::shared_ptr<LeftSlideViewController> LeftSlideViewController::initWithLeftViewandMainView(
    const ui::ViewControllerPtr& leftVC, const ui::ViewControllerPtr& mainVC) {
    auto self = std::make_shared<LeftSlideViewController>();
    self->speedf_ = 0.7f;
    self->leftVC_ = leftVC;
    self->mainVC_ = mainVC;
    self->tracker_.setGeometry(self->geometry());
    self->addChildViewController(leftVC);
    self->addChildViewController(mainVC);
    auto mainView = mainVC->view();
    std::weak_ptr<LeftSlideViewController> weak = self;
    // The closure holds only a weak pointer, so the recognizer stored in pan_ does not keep its
    // own container alive; events after the container is gone are dropped.
    self->pan_ = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto s = weak.lock()) s->handlePan(static_cast<ui::PanGestureRecognizer&>(g));
    });
    self->pan_->setCancelsTouchesInView(true);
    // A touch whose view carries kNoDragTag is refused, so such a control keeps its own touches; a
    // touch with no view is accepted.
    self->pan_->shouldReceiveTouch = [](ui::GestureRecognizer&, const ui::Touch& touch) {
        auto* v = touch.view();
        return !(v && v->tag() == kNoDragTag);
    };
    mainView->addGestureRecognizer(self->pan_);

    auto container = self->view();
    auto leftView = leftVC->view();
    // Kept hidden until viewWillAppear shows it, so the menu is not drawn while the container is
    // being built.
    leftView->setHidden(true);
    container->addSubview(leftView);
    // The black overlay covers the whole left view and dims the menu. It is added after the
    // existing subviews, so it sits above the table.
    self->contentView_ = std::make_shared<ui::View>(leftView->bounds());
    self->contentView_->setBackgroundColor(ui::Color::black());
    self->contentView_->setAlpha(0.5);
    leftView->addSubview(self->contentView_);
    const auto g = self->geometry();
    // If several subviews match, the last one wins; if none match, leftTableview_ stays null and
    // every table step below is skipped.
    for (const auto& sub : leftView->subviews())
        if (isTable(*sub)) self->leftTableview_ = sub;
    if (auto table = self->leftTableview_) {
        table->setBackgroundColor(ui::Color::clear());
        // This is the closed pose: the frame is openX wide (322 for S=375), scaled to 0.7 and
        // centred at x=30.
        table->setFrame(ui::Rect::make(0, 0, g.openX(), g.H));
        table->setTransform(ui::AffineTransform::scale(0.7, 0.7));
        table->setCenter({30, g.H / 2});
    }
    container->addSubview(mainView);
    leftVC->didMoveToParentViewController(self.get());
    mainVC->didMoveToParentViewController(self.get());
    // The container starts closed, but the overlay keeps its 0.5 alpha until the first
    // applyClosedState sets 0.9.
    self->closed_ = true;
    return self;
}

void LeftSlideViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
}

void LeftSlideViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (leftVC_) leftVC_->view()->setHidden(false);
}

// The main view's centre lands at S + S/2 - 53, which is 509.5 for S=375. Its left edge is then at
// openX (322), so 53 pt of the main screen stay on screen. The table is centred in the uncovered
// area, unscaled, and the overlay is cleared.
void LeftSlideViewController::applyOpenState(const ui::ViewPtr& mainView) {
    const auto g = geometry();
    mainView->setTransform(ui::AffineTransform::identity());
    mainView->setCenter({g.S + g.S / 2 - SlideGeometry::kVisibleStrip, g.H / 2});
    if (leftTableview_) {
        leftTableview_->setCenter({g.openX() / 2, g.H / 2});
        leftTableview_->setTransform(ui::AffineTransform::identity());
    }
    contentView_->setAlpha(0);
}

// The closed pose is the main view centred on screen, the table shrunk to 0.7 at x=30 and the
// overlay at 0.9.
void LeftSlideViewController::applyClosedState(const ui::ViewPtr& mainView) {
    const auto g = geometry();
    mainView->setTransform(ui::AffineTransform::identity());
    mainView->setCenter({g.S / 2, g.H / 2});
    if (leftTableview_) {
        leftTableview_->setCenter({30, g.H / 2});
        leftTableview_->setTransform(ui::AffineTransform::scale(0.7, 0.7));
    }
    contentView_->setAlpha(0.9);
}

void LeftSlideViewController::openLeftView() {
    auto mainView = mainVC_->view();
    // closed_ changes before the animation runs, so closed() already reports the new state while
    // the views are still moving.
    closed_ = false;
    ui::View::animate(ui::View::kDefaultAnimationDuration, [this, mainView] { applyOpenState(mainView); });
    disableTapButton();
}

void LeftSlideViewController::closeLeftView() {
    auto mainView = mainVC_->view();
    closed_ = true;
    ui::View::animate(ui::View::kDefaultAnimationDuration, [this, mainView] { applyClosedState(mainView); });
    removeSingleTap();
}

// With every subview of the main view inert, taps reach the recognizer on the main view itself.
// The recognizer is created only once and kept until removeSingleTap.
void LeftSlideViewController::disableTapButton() {
    auto mainView = mainVC_->view();
    for (const auto& sub : mainView->subviews()) sub->setUserInteractionEnabled(false);
    if (!sideslipTapGes_) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        sideslipTapGes_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            if (auto s = std::static_pointer_cast<LeftSlideViewController>(weak.lock()))
                s->handeTap(static_cast<ui::TapGestureRecognizer&>(g));
        });
        sideslipTapGes_->setCancelsTouchesInView(true);
        mainView->addGestureRecognizer(sideslipTapGes_);
    }
}

void LeftSlideViewController::removeSingleTap() {
    auto mainView = mainVC_->view();
    // Every subview is re-enabled, including ones that were disabled before the menu opened.
    for (const auto& sub : mainView->subviews()) sub->setUserInteractionEnabled(true);
    if (sideslipTapGes_) {
        mainView->removeGestureRecognizer(sideslipTapGes_.get());
        sideslipTapGes_.reset();
    }
}

void LeftSlideViewController::setPanEnabled(bool enabled) {
    if (pan_) pan_->setEnabled(enabled);
}

void LeftSlideViewController::handeTap(ui::TapGestureRecognizer& tap) {
    // Taps while closed and taps that have not ended are ignored. Otherwise the tap closes the
    // menu just as closeLeftView does, and it also clears the tracker's accumulated drag.
    if (closed_ || tap.state() != ui::GestureState::Ended) return;
    view()->endEditing(true);
    auto mainView = mainVC_->view();
    closed_ = true;
    ui::View::animate(ui::View::kDefaultAnimationDuration, [this, mainView] { applyClosedState(mainView); });
    tracker_.reset();
    removeSingleTap();
}

// Snap::None does nothing, so both of handlePan's calls are no-ops on an ordinary move.
void LeftSlideViewController::snap(SlideTracker::Snap s) {
    if (s == SlideTracker::Snap::Open)
        openLeftView();
    else if (s == SlideTracker::Snap::Close)
        closeLeftView();
}

// The tracker reads the main view's frame x and centre as they were before this event. The
// translation is incremental, because it is zeroed after each applied move.
void LeftSlideViewController::handlePan(ui::PanGestureRecognizer& pan) {
    auto mainView = mainVC_->view();
    tracker_.setGeometry(geometry());
    const double t = pan.translationInView(view().get()).x;
    const bool ended = pan.state() == ui::GestureState::Ended;
    auto step = tracker_.pan(mainView->frame().x(), mainView->center().x, t, ended, closed_);
    if (step.centerX) {
        const auto g = geometry();
        mainView->setCenter({*step.centerX, mainView->center().y});
        mainView->setTransform(ui::AffineTransform::identity());
        // Resetting the translation makes the next event's t the movement since this one, which
        // the tracker's accumulation relies on.
        pan.setTranslation({0, 0}, view().get());
        // f runs from 0 when closed to 1 at openX. For S=375 and f=0.5, the table centre is 30 +
        // 0.5·(161-30) = 95.5, its scale is 0.85 and the overlay alpha is 0.45.
        const double f = mainView->frame().x() / g.openX();
        if (leftTableview_) {
            leftTableview_->setCenter({30 + f * (g.openX() / 2 - 30), g.H / 2});
            const double s = 0.7 + 0.3 * f;
            leftTableview_->setTransform(ui::AffineTransform::scale(s, s));
        }
        contentView_->setAlpha(0.9 - 0.9 * f);
    }
    // The position snap is applied first; the end-of-drag settle follows and can override it.
    snap(step.snap);
    snap(step.settle);
}

}  // namespace strido
