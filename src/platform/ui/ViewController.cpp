/*
 * Builds bar button items with their buttons, and runs view controllers: loading the view on first
 * use, the parent/child tree, appearance callbacks and modal presentation. Appearance is a
 * begin/end pair. Begin forwards to children whose views sit inside this controller's view, and
 * end also finishes any child still mid-transition. Presenting links a presenter and the presented
 * controller both ways and blocks re-entry with presentationBusy_. The begin calls run at once,
 * and the end calls run in the completion of an optional slide. Back links (parent_, presenting_,
 * the view's viewController_) are plain pointers that the destructor clears only when they still
 * point here.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace ui {

// ---- bar items ----------------------------------------------------------------------

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(const ViewPtr& view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView = view;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(const std::string& title, BarButtonItemStyle style,
                                                        Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title = title;
    item->style = style;
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(const Image& image, BarButtonItemStyle style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->image = image;
    item->style = style;
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem system, Action action) {
    // The enum value indexes this array, so its order must follow the enum's order; only Done gets
    // the Done style.
    static const char* titles[] = {"Done", "Cancel", "Edit", "Save", "+", "Action", "Refresh", "Stop"};
    auto item = withTitle(titles[static_cast<int>(system)], system == BarButtonSystemItem::Done ? BarButtonItemStyle::Done
                                                                                                : BarButtonItemStyle::Plain,
                          std::move(action));
    return item;
}

// A custom view wins. Otherwise one System button is built and cached in madeView_, so later
// changes to title, image, style, tint or enabled do not reach a button already made.
ViewPtr BarButtonItem::barView() {
    if (customView) return customView;
    if (madeView_) return madeView_;
    auto button = std::make_shared<Button>(ButtonType::System);
    if (!image.isNull()) button->setImage(image);
    if (!title.empty()) button->setTitle(title);
    if (style == BarButtonItemStyle::Done) button->titleLabel().setFont(Font::boldSystemFont(17));
    else button->titleLabel().setFont(Font::systemFont(17));
    if (tintColor) button->setTintColor(*tintColor);
    button->setEnabled(enabled);
    button->setTag(tag);
    button->sizeToFit();
    Rect f = button->frame();
    // Keeps the fitted width but at least 30 and fixes the height at 44: a fitted width of 22
    // gives a 30x44 frame.
    button->setFrame(Rect::make(0, 0, std::max(f.size.width, 30.0), 44));
    // The button holds this closure and the item holds the button, so a strong capture would keep
    // the item alive forever; weak_from_this needs the item to be shared-owned, as the factories
    // make it.
    std::weak_ptr<BarButtonItem> weak = weak_from_this();
    button->addAction(ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) {
            if (self->action) self->action();
        }
    });
    madeView_ = button;
    return madeView_;
}

// Only has an effect when the item belongs to a controller that sits under a navigation
// controller.
void NavigationItem::changed() {
    if (!owner_) return;
    if (auto* nav = owner_->navigationController()) nav->updateBar();
}

// ---- controller ----------------------------------------------------------------------

ViewController::ViewController() { navigationItem_.owner_ = this; }

// Each back link is cleared only if it still names this controller, because the view, child or
// presented controller may outlive it or belong elsewhere by now.
ViewController::~ViewController() {
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    for (auto& c : children_) {
        if (c->parent_ == this) c->parent_ = nullptr;
    }
    if (presented_ && presented_->presenting_ == this) presented_->presenting_ = nullptr;
}

ViewPtr ViewController::view() {
    // loading_ makes a call to view() from inside loadView return null instead of recursing. If an
    // override sets no view, the base loadView supplies one. viewDidLoad runs after loading_ is
    // cleared, so it can use view().
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        if (!view_) ViewController::loadView();
        view_->viewController_ = this;
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(const ViewPtr& view) {
    // Unlinks the old view only when it still points back here.
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    view_ = view;
    if (view_) view_->viewController_ = this;
}

void ViewController::loadView() {
    auto& d = platform::Device::current();
    // The default root view is screen-sized and stretches with its superview.
    auto v = std::make_shared<View>(Rect::make(0, 0, d.screenWidth, d.screenHeight));
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    setView(v);
}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    navigationItem_.changed();
}

NavigationController* ViewController::navigationController() const {
    // Starts at the parent, so a navigation controller asking this finds its own container, not
    // itself.
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
    }
    return nullptr;
}

std::shared_ptr<NavigationController> ViewController::navigationControllerPtr() const {
    auto* nav = navigationController();
    if (!nav) return nullptr;
    // shared_from_this throws bad_weak_ptr if the navigation controller is not owned by a
    // shared_ptr.
    return std::static_pointer_cast<NavigationController>(nav->shared_from_this());
}

void ViewController::addChildViewController(const ViewControllerPtr& child) {
    // Null, self and an existing child are ignored. A child of another parent is detached first,
    // and willMoveToParentViewController runs before the link is made.
    if (!child || child.get() == this) return;
    if (child->parent_ == this) return;
    if (child->parent_) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
    ViewController* p = parent_;
    if (!p) return;
    // The parent's list may hold the last reference, so keep holds this controller alive through
    // the erase and the callback.
    auto keep = shared_from_this();
    auto& list = p->children_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

std::vector<ViewControllerPtr> ViewController::childrenForAppearance() {
    std::vector<ViewControllerPtr> out;
    if (!view_) return out;
    for (auto& c : children_) {
        // Only children whose views are currently inside this view get appearance forwarded; a
        // child whose view is detached is skipped.
        if (c->view_ && c->view_->isDescendantOfView(view_.get())) out.push_back(c);
    }
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // A second begin in the same direction is ignored, so Appeared followed by begin(true) does
    // nothing, while begin(false) moves to Disappearing.
    if (appearing && (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared)) return;
    if (!appearing && (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared)) return;
    auto keep = shared_from_this();
    // Loads the view first so the will-appear and will-disappear hooks can touch it.
    view();
    transitionAnimated_ = animated;
    appearance_ = appearing ? Appearance::Appearing : Appearance::Disappearing;
    if (appearing) viewWillAppear(animated);
    else viewWillDisappear(animated);
    for (auto& c : childrenForAppearance()) c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keep = shared_from_this();
    bool animated = transitionAnimated_;
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(animated);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(animated);
    } else {
        // With no transition under way, end does nothing and does not cascade.
        return;
    }
    for (auto& c : childrenForAppearance()) c->endAppearanceTransition();
    // A child that left our view during the transition still finishes it.
    for (auto& c : children_) {
        if (c->appearance_ == Appearance::Appearing || c->appearance_ == Appearance::Disappearing) {
            c->endAppearanceTransition();
        }
    }
}

void ViewController::rootViewMovedToWindow(bool inWindow) {
    // Screens inside a container or a presentation are driven by it.
    if (parent_ || presenting_) return;
    Window* w = view_ ? view_->window() : nullptr;
    if (inWindow && w && !w->isVisible()) return;
    beginAppearanceTransition(inWindow, false);
    endAppearanceTransition();
}

Responder* ViewController::nextResponder() const {
    // The chain goes through the superview while the view is in a tree, and through the parent
    // controller otherwise.
    if (view_ && view_->superview()) return view_->superview();
    return parent_;
}

// ---- presentation ------------------------------------------------------------------------

void ViewController::presentViewController(const ViewControllerPtr& vc, bool animated,
                                           std::function<void()> completion) {
    // Ignores null, a controller that is already presented, and self.
    if (!vc || vc->presenting_ || vc.get() == this) return;
    // The presenter is the full-screen ancestor, above anything it already presents.
    ViewController* presenter = this;
    while (presenter->parent_) presenter = presenter->parent_;
    while (presenter->presented_) presenter = presenter->presented_.get();
    // A presenter mid-present or mid-dismiss ignores new requests.
    if (presenter->presentationBusy_) return;
    Window* w = presenter->view_ ? presenter->view_->window() : nullptr;
    if (!w) w = Application::shared().keyWindow();
    if (!w) return;

    auto keepPresenter = presenter->shared_from_this();
    presenter->presented_ = vc;
    vc->presenting_ = presenter;
    presenter->presentationBusy_ = true;
    // The presented view is put straight on the window at full bounds, above the presenter's
    // content.
    ViewPtr v = vc->view();
    Rect full = w->bounds();
    v->setFrame(full);
    w->addSubview(v);
    presenter->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);
    // The completion clears busy and runs the end calls for both controllers, then the caller's
    // completion. keepPresenter keeps the presenter alive until then.
    auto finish = [keepPresenter, vc, completion = std::move(completion)](bool) {
        keepPresenter->presentationBusy_ = false;
        keepPresenter->endAppearanceTransition();
        vc->endAppearanceTransition();
        if (completion) completion();
    };
    if (animated) {
        // Moves the view one screen down with no animation, then slides it back: on 390x844 bounds
        // it starts at y 844 and ends at y 0.
        View::performWithoutAnimation([&] { v->setFrame(full.offsetBy(0, full.size.height)); });
        View::animate(kPresentDuration, 0, AnimationOptions::with(AnimationCurve::EaseOut),
                      [v, full] { v->setFrame(full); }, finish);
    } else {
        finish(true);
    }
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // A presenting controller dismisses what it presents, and a presented one asks its presenter.
    // Inside a presented container, the parents are searched for either link.
    ViewController* presenter = presented_ ? this : presenting_;
    if (!presenter) {
        // Inside a presented container: the container is the one presented.
        for (ViewController* p = parent_; p; p = p->parent_) {
            if (p->presenting_) { presenter = p->presenting_; break; }
            if (p->presented_) { presenter = p; break; }
        }
    }
    if (!presenter || !presenter->presented_ || presenter->presentationBusy_) return;
    ViewControllerPtr vc = presenter->presented_;
    // Whatever the presented screen presents goes at once.
    if (vc->presented_) vc->dismissViewControllerAnimated(false);
    auto keepPresenter = presenter->shared_from_this();
    presenter->presentationBusy_ = true;
    vc->beginAppearanceTransition(false, animated);
    presenter->beginAppearanceTransition(true, animated);
    auto finish = [keepPresenter, vc, completion = std::move(completion)](bool) {
        // The view leaves the window and both links are cleared before the end calls, so the
        // appearance hooks see the final state.
        if (vc->view_) vc->view_->removeFromSuperview();
        keepPresenter->presented_.reset();
        vc->presenting_ = nullptr;
        keepPresenter->presentationBusy_ = false;
        vc->endAppearanceTransition();
        keepPresenter->endAppearanceTransition();
        if (completion) completion();
    };
    ViewPtr v = vc->view_;
    // Slides the view down by its own height from where it is now; without a view, or when not
    // animated, it finishes at once.
    if (animated && v) {
        Rect f = v->frame();
        View::animate(kPresentDuration, 0, AnimationOptions::with(AnimationCurve::EaseIn),
                      [v, f] { v->setFrame(f.offsetBy(0, f.size.height)); }, finish);
    } else {
        finish(true);
    }
}

}  // namespace ui
