/*
 * Manages a stack of view controllers under a bar. NavigationBar::layoutSubviews rebuilds the bar
 * from its owner's stack each time it runs: back button or left items, right items, then a title
 * view or a title label. Push, pop and setViewControllers edit stack_ and children_ together. When
 * the controller is not showing they just place the top view; otherwise they go through
 * transition, which inserts the new view, begins appearance transitions, and runs a finish step
 * either at once or when the slide animation ends. finishTransition_ holds that pending step so
 * the next stack change completes it first, and transitionTask_ tokens turn a stale animation
 * completion into a no-op.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/Device.h"
#include "platform/MainThread.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/RunLoop.h"

namespace ui {

// ---- bar ----------------------------------------------------------------------------------

NavigationBar::NavigationBar() {
    // The title label is created once and stays a subview; layoutSubviews only changes its text,
    // font, colour, frame and hidden state.
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(titleLabel_);
    setAutoresizingMask(AutoresizingFlexibleWidth);
}

void NavigationBar::drawRect(GraphicsContext& ctx, const Rect& rect) {
    (void)rect;
    Rect b = bounds();
    if (!backgroundImage_.isNull()) {
        ctx.drawImage(backgroundImage_, b);
    } else {
        // An explicit bar tint wins. Otherwise the style picks near-black or light grey, and
        // translucency lowers the alpha to 0.94 only for these default colours.
        Color c = barTintColor_.value_or(barStyle_ == BarStyle::Black ? Color::white(0.1, 1) : Color::rgb(247, 247, 247));
        if (translucent_ && !barTintColor_) c = c.withAlpha(0.94);
        ctx.setFillColor(c);
        ctx.fillRect(b);
    }
    // The hairline under the bar, unless a (possibly empty) shadow image replaces it.
    if (shadowImage_.isNull()) {
        // The hairline is half a point tall inside the bottom edge. A shadow image is instead
        // drawn starting at the bottom edge, below the bar's bounds.
        ctx.setFillColor(Color::white(0, 0.3));
        ctx.fillRect(Rect::make(b.origin.x, b.origin.y + b.size.height - 0.5, b.size.width, 0.5));
    } else {
        ctx.drawImage(shadowImage_, Rect::make(b.origin.x, b.origin.y + b.size.height, b.size.width,
                                               shadowImage_.size().height));
    }
}

void NavigationBar::layoutSubviews() {
    // Views from the previous layout are removed only if they are still in this bar, and the title
    // is cleared so an empty stack shows nothing.
    for (auto& v : shown_) {
        if (v->superview() == this) v->removeFromSuperview();
    }
    shown_.clear();
    titleLabel_->setText("");
    if (!owner_) return;
    auto& stack = owner_->stack_;
    if (stack.empty()) return;
    ViewController& top = *stack.back();
    NavigationItem& item = top.navigationItem();
    double w = bounds().size.width;
    // Items are centred vertically in the 44 points below the 20-point strip. place returns the
    // view's width so callers can advance: with w 320, right starts at 312, and a 40-wide view
    // goes at x 272, leaving right at 264.
    const double strip = kStatusHeight, h = kHeight - kStatusHeight;
    Color tint = tintColor();

    auto place = [&](const ViewPtr& v, double x, bool fromRight) {
        Rect f = v->frame();
        double vx = fromRight ? x - f.size.width : x;
        v->setFrame(Rect::make(vx, strip + (h - f.size.height) / 2, f.size.width, f.size.height));
        addSubview(v);
        shown_.push_back(v);
        return f.size.width;
    };

    double left = 8, right = w - 8;
    // A non-empty list of left items wins over the single left item.
    if (!item.leftBarButtonItems().empty() || item.leftBarButtonItem()) {
        auto items = item.leftBarButtonItems();
        if (items.empty()) items.push_back(item.leftBarButtonItem());
        for (auto& it : items) left += place(it->barView(), left, false) + 8;
    } else if (stack.size() > 1 && !item.hidesBackButton()) {
        ViewController& prev = *stack[stack.size() - 2];
        std::string backTitle = "\u2039 ";
        if (prev.navigationItem().backBarButtonItem()) backTitle += prev.navigationItem().backBarButtonItem()->title;
        else if (!prev.navigationItem().title().empty()) backTitle += prev.navigationItem().title();
        else if (!prev.title().empty()) backTitle += prev.title();
        else backTitle += "Back";
        // A fresh button is built on every layout, capped at a third of the bar width and 44
        // points tall. Its action pops through the raw owner pointer.
        backButton_ = std::make_shared<Button>(ButtonType::System);
        // The tint first: the title takes its colour when it is set.
        backButton_->setTintColor(tint);
        backButton_->setTitle(backTitle);
        backButton_->titleLabel().setFont(Font::systemFont(17));
        backButton_->sizeToFit();
        Rect f = backButton_->frame();
        backButton_->setFrame(Rect::make(0, 0, std::min(f.size.width, w / 3), 44));
        NavigationController* nav = owner_;
        backButton_->addAction(ControlEvent::TouchUpInside, [nav] { nav->popViewControllerAnimated(true); });
        left += place(backButton_, left, false) + 8;
    }
    if (!item.rightBarButtonItems().empty() || item.rightBarButtonItem()) {
        auto items = item.rightBarButtonItems();
        if (items.empty()) items.push_back(item.rightBarButtonItem());
        for (auto& it : items) right -= place(it->barView(), right, true) + 8;
    }
    // The title view is centred on the full bar width regardless of the items, and the plain label
    // is hidden.
    if (item.titleView()) {
        Rect f = item.titleView()->frame();
        item.titleView()->setFrame(Rect::make((w - f.size.width) / 2, strip + (h - f.size.height) / 2, f.size.width,
                                              f.size.height));
        addSubview(item.titleView());
        shown_.push_back(item.titleView());
        titleLabel_->setHidden(true);
        return;
    }
    std::string title = item.title().empty() ? top.title() : item.title();
    titleLabel_->setHidden(false);
    titleLabel_->setText(title);
    titleLabel_->setFont(titleAttributes_.font.value_or(Font::boldSystemFont(17)));
    titleLabel_->setTextColor(
        titleAttributes_.color.value_or(barStyle_ == BarStyle::Black ? Color::white() : Color::black()));
    // Centred on the bar when the items leave room, else between them.
    double natural = titleLabel_->sizeThatFits({0, 0}).width;
    // Example with w 320, left 80, right 260: the room is 160. A title 100 wide sits at x 110. A
    // title 200 wide does not fit, so it takes min(200, 180) = 180 between the items, at x 80.
    double margin = std::max(left, w - right);
    double tw = std::min(natural, std::max(0.0, w - 2 * margin));
    double x = (w - tw) / 2;
    if (tw < natural) {
        tw = std::min(natural, std::max(0.0, right - left));
        x = left + (right - left - tw) / 2;
    }
    titleLabel_->setFrame(Rect::make(x, strip, tw, h));
}

// ---- controller -------------------------------------------------------------------------------

NavigationController::NavigationController() = default;

// The root becomes the stack, the children list and its own parent, without will/did-move calls.
NavigationController::NavigationController(const ViewControllerPtr& root) {
    if (root) {
        stack_.push_back(root);
        children_.push_back(root);
        root->parent_ = this;
    }
}

// The container is sized to the device screen. The bar sits on top at full width and 64 points,
// and takes any hidden state set before loading.
void NavigationController::loadView() {
    auto& d = platform::Device::current();
    auto container = std::make_shared<View>(Rect::make(0, 0, d.screenWidth, d.screenHeight));
    container->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    bar_ = std::make_shared<NavigationBar>();
    bar_->owner_ = this;
    bar_->setFrame(Rect::make(0, 0, d.screenWidth, NavigationBar::kHeight));
    bar_->setHidden(barHidden_);
    container->addSubview(bar_);
    setView(container);
}

void NavigationController::viewDidLoad() { installTop(); }

NavigationBar& NavigationController::navigationBar() {
    // Calling view() forces loading, so bar_ exists before it is dereferenced.
    view();
    return *bar_;
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const {
    if (!stack_.empty()) return stack_.back()->preferredStatusBarStyle();
    return StatusBarStyle::Default;
}

ViewControllerPtr NavigationController::visibleViewController() const {
    // A controller presented by this one wins over one presented by the top screen.
    if (presentedViewController()) return presentedViewController();
    auto top = topViewController();
    if (top && top->presentedViewController()) return top->presentedViewController();
    return top;
}

bool NavigationController::isShowing() const {
    // When not showing, stack changes place views directly with no slide and no appearance
    // transitions.
    return view_ && view_->window() &&
           (appearance() == Appearance::Appeared || appearance() == Appearance::Appearing);
}

void NavigationController::installTop() {
    // Before the view loads nothing is placed; viewDidLoad calls this again.
    if (!view_) return;
    auto top = topViewController();
    for (auto& vc : stack_) {
        // Other stack views are removed only if they sit in this container. The top view goes
        // below the bar so the bar stays in front.
        if (vc == top || !vc->view_) continue;
        if (vc->view_->superview() == view_.get()) vc->view_->removeFromSuperview();
    }
    if (top) {
        ViewPtr v = top->view();
        if (v->superview() != view_.get()) {
            v->setFrame(view_->bounds());
            view_->insertSubviewBelowSubview(v, bar_.get());
        }
    }
    updateBar();
}

std::vector<ViewControllerPtr> NavigationController::childrenForAppearance() {
    // The top view is installed first, so appearance is forwarded only to the top screen.
    installTop();
    auto top = topViewController();
    if (!top) return {};
    return {top};
}

void NavigationController::updateBar() {
    if (!bar_) return;
    bar_->setNeedsLayout();
    // Laid out at once so the bar shows the new top screen during the transition.
    bar_->layoutIfNeeded();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    STRIDO_ASSERT_MAIN_THREAD();
    (void)animated;
    // The animated flag is ignored. The value is stored so loadView applies it if the bar does not
    // exist yet.
    barHidden_ = hidden;
    if (bar_) bar_->setHidden(hidden);
}

void NavigationController::finishPendingTransition() {
    // Moved out and cleared before the call, so a finish that leads to another stack change cannot
    // run twice.
    if (finishTransition_) {
        auto f = std::move(finishTransition_);
        finishTransition_ = nullptr;
        f();
    }
}

void NavigationController::transition(const ViewControllerPtr& from, const ViewControllerPtr& to, bool push,
                                      bool animated, std::vector<ViewControllerPtr> leaving) {
    // Requires the controller to be owned by a shared_ptr.
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    if (auto d = delegate_.lock()) d->willShowViewController(*this, *to, animated);
    ViewPtr toView = to->view();
    Rect full = view_->bounds();
    // Without animation, so the new view does not slide in from its old frame when this runs
    // inside an animation block.
    View::performWithoutAnimation([&] { toView->setFrame(full); });
    // On push the new view goes above the outgoing one, on pop below it, so the view in front is
    // the one moving on or off. Without an outgoing view in the container it goes just below the
    // bar.
    if (from && from->view_ && from->view_->superview() == view_.get()) {
        if (push) view_->insertSubviewAboveSubview(toView, from->view_.get());
        else view_->insertSubviewBelowSubview(toView, from->view_.get());
    } else {
        view_->insertSubviewBelowSubview(toView, bar_.get());
    }
    if (from) from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
    updateBar();

    std::weak_ptr<NavigationController> weakSelf = self;
    // A weak self lets a finish run after the controller is gone do nothing.
    auto finish = [weakSelf, from, to, leaving, animated, full] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (from && from->view_ && from != to) {
            from->view_->removeFromSuperview();
            // The outgoing view's frame is reset because the slide left it offset.
            View::performWithoutAnimation([&] { from->view_->setFrame(full); });
        }
        if (from) from->endAppearanceTransition();
        to->endAppearanceTransition();
        // Leaving screens are removed from the container, unparented if still parented here, and
        // told they moved to no parent.
        for (auto& vc : leaving) {
            if (vc->view_ && vc->view_->superview() == self->view_.get()) vc->view_->removeFromSuperview();
            if (vc->parent_ == self.get()) vc->parent_ = nullptr;
            vc->didMoveToParentViewController(nullptr);
        }
        self->transitioning_ = false;
        if (auto d = self->delegate_.lock()) d->didShowViewController(*self, *to, animated);
    };
    // No slide when not animated or when there is no outgoing view to slide.
    if (!animated || !from || !from->view_) {
        finish();
        return;
    }
    transitioning_ = true;
    ViewPtr fromView = from->view_;
    double w = full.size.width;
    // With w 320, a push starts the new view at x 320 and ends the old one at -96. A pop starts
    // the new view at -96 and ends the old one at 320.
    View::performWithoutAnimation([&] { toView->setFrame(full.offsetBy(push ? w : -w * 0.3, 0)); });
    // Each animated transition gets a new token; only the completion holding the latest token may
    // finish.
    std::uint64_t token = ++transitionTask_;
    finishTransition_ = finish;
    View::animate(kTransitionDuration, 0, AnimationOptions::with(AnimationCurve::EaseInOut),
                  [&] {
                      toView->setFrame(full);
                      fromView->setFrame(full.offsetBy(push ? -w * 0.3 : w, 0));
                  },
                  [self, token](bool) {
                      // If finishPendingTransition already ran the step, finishTransition_ is
                      // empty and the completion does nothing.
                      if (self->transitionTask_ != token || !self->finishTransition_) return;
                      auto f = std::move(self->finishTransition_);
                      self->finishTransition_ = nullptr;
                      f();
                  });
}

void NavigationController::pushViewController(const ViewControllerPtr& vc, bool animated) {
    STRIDO_ASSERT_MAIN_THREAD();
    // Null controllers and controllers already on the stack are ignored.
    if (!vc || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;
    // Any running slide is completed first, so views and appearance states match the stack before
    // it changes.
    finishPendingTransition();
    // A controller owned by another parent is taken away from it first.
    if (vc->parent_ && vc->parent_ != this) vc->removeFromParentViewController();
    ViewControllerPtr from = topViewController();
    vc->willMoveToParentViewController(this);
    stack_.push_back(vc);
    children_ = stack_;
    vc->parent_ = this;
    vc->didMoveToParentViewController(this);
    if (!isShowing()) {
        installTop();
        return;
    }
    transition(from, vc, true, animated, {});
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated) {
    STRIDO_ASSERT_MAIN_THREAD();
    // The root is never popped.
    if (stack_.size() <= 1) return nullptr;
    auto popped = popToViewController(stack_[stack_.size() - 2].get(), animated);
    return popped.empty() ? nullptr : popped.back();
}

std::vector<ViewControllerPtr> NavigationController::popToViewController(const ViewController* vc, bool animated) {
    STRIDO_ASSERT_MAIN_THREAD();
    finishPendingTransition();
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](auto& x) { return x.get() == vc; });
    // Nothing is popped if the screen is not on the stack or is already on top.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    // Popped screens are kept in stack order, so back() is the old top that
    // popViewControllerAnimated returns.
    std::vector<ViewControllerPtr> popped(it + 1, stack_.end());
    ViewControllerPtr from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    children_ = stack_;
    ViewControllerPtr to = stack_.back();
    if (!isShowing()) {
        // When not showing, popped screens are detached at once without appearance transitions.
        for (auto& p : popped) {
            if (p->view_ && view_ && p->view_->superview() == view_.get()) p->view_->removeFromSuperview();
            p->parent_ = nullptr;
            p->didMoveToParentViewController(nullptr);
        }
        installTop();
        return popped;
    }
    // The screens between leave without appearing.
    transition(from, to, false, animated, popped);
    return popped;
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewControllerAnimated(bool animated) {
    STRIDO_ASSERT_MAIN_THREAD();
    if (stack_.empty()) return {};
    return popToViewController(stack_.front().get(), animated);
}

void NavigationController::setViewControllers(const std::vector<ViewControllerPtr>& vcs, bool animated) {
    STRIDO_ASSERT_MAIN_THREAD();
    finishPendingTransition();
    ViewControllerPtr from = topViewController();
    std::vector<ViewControllerPtr> leaving;
    for (auto& old : stack_) {
        if (std::find(vcs.begin(), vcs.end(), old) == vcs.end()) leaving.push_back(old);
    }
    // A new top that was already on the stack slides in as a pop; otherwise it slides in as a
    // push.
    bool wasInStack = !vcs.empty() && std::find(stack_.begin(), stack_.end(), vcs.back()) != stack_.end();
    stack_ = vcs;
    children_ = stack_;
    // Every new entry is parented here directly, without will/did-move calls.
    for (auto& vc : stack_) vc->parent_ = this;
    ViewControllerPtr to = topViewController();
    if (!isShowing() || !to || to == from) {
        // Leaving screens are only removed from the container and unparented here.
        for (auto& vc : leaving) {
            if (vc->view_ && view_ && vc->view_->superview() == view_.get()) vc->view_->removeFromSuperview();
            vc->parent_ = nullptr;
        }
        installTop();
        return;
    }
    transition(from, to, !wasInStack, animated, leaving);
}

}  // namespace ui
