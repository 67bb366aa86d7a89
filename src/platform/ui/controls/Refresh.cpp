/*
 * Drives a header or footer through RefreshState from scroll events the scroll view passes in;
 * each component must be attached (which stores scrollView_) before those events mean anything.
 * The header adds its height to the scroll view's top inset for as long as it refreshes, and
 * remembers the amount to take it back. The footer sits at the end of the contents and adds its
 * height to the bottom inset while shown, guarded by insetShown_. Every state change goes through
 * setState, which also changes the label, and beginRefreshing runs the action only after the state
 * and inset are set.
 */
#include "platform/ui/controls/Refresh.h"

#include "platform/ui/Gesture.h"
#include "platform/ui/controls/ScrollView.h"

namespace ui {

// ---- the common part ------------------------------------------------------

RefreshComponent::RefreshComponent(double height) : height_(height) {
    // The label fills the component and shows the title of the current state.
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystemFont(14));
    label_->setTextColor(Color::rgb(90, 90, 90));
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(label_);
    // Flexible width keeps the component as wide as the scroll view.
    setAutoresizingMask(AutoresizingFlexibleWidth);
}

void RefreshComponent::setTitle(const std::string& title, RefreshState state) {
    titles_[state] = title;
    // Only the current state's title is shown at once; the others are shown when setState reaches
    // their state.
    if (state == state_) label_->setText(title);
}

std::string RefreshComponent::title(RefreshState state) const {
    auto it = titles_.find(state);
    // A state without a title shows empty text.
    return it == titles_.end() ? std::string() : it->second;
}

void RefreshComponent::layoutSubviews() { label_->setFrame(bounds()); }

void RefreshComponent::setState(RefreshState s) {
    state_ = s;
    label_->setText(title(s));
}

void RefreshComponent::runAction() {
    // Needs the component to be owned by a shared_ptr, as make() does. The action is copied first,
    // so replacing it from inside does not destroy the function that is running.
    auto keepAlive = shared_from_this();  // the action may take this component away
    if (auto action = action_) action();
}

// ---- header -----------------------------------------------------------------

RefreshHeaderPtr RefreshHeader::make(Action action) {
    auto h = std::make_shared<RefreshHeader>();
    h->setRefreshingAction(std::move(action));
    return h;
}

RefreshHeader::RefreshHeader() : RefreshComponent(kHeight) {
    setTitle("下拉可以刷新", RefreshState::Idle);
    setTitle("松开立即刷新", RefreshState::Pulling);
    setTitle("正在刷新数据中...", RefreshState::Refreshing);
}

void RefreshHeader::attach(ScrollView& sv) {
    scrollView_ = &sv;
    // Placed just above the contents, in the area a pull-down reveals.
    setFrame(Rect::make(0, -height_, sv.bounds().width(), height_));
    sv.addSubview(shared_from_this());
}

void RefreshHeader::detach() {
    // Ends a running refresh first, so the added top inset is given back before the scroll view is
    // dropped.
    if (isRefreshing()) endRefreshing();
    removeFromSuperview();
    scrollView_ = nullptr;
}

void RefreshHeader::scrollViewContentOffsetDidChange() {
    // Only a user's drag changes the state, and never during a refresh.
    if (!scrollView_ || isRefreshing() || !scrollView_->isDragging()) return;
    double pulled = -(scrollView_->contentOffset().y + scrollView_->contentInset().top);
    // The distance pulled past the top inset. Example: top inset 0, offset y -60 gives 60 ≥ 54, so
    // Pulling; letting go then refreshes.
    setState(pulled >= height_ ? RefreshState::Pulling : RefreshState::Idle);
}

void RefreshHeader::scrollViewDidEndDragging() {
    // Released short of the height, the state is Idle and nothing runs.
    if (state() == RefreshState::Pulling) beginRefreshing();
}

void RefreshHeader::beginRefreshing() {
    if (!scrollView_ || isRefreshing()) return;
    setState(RefreshState::Refreshing);
    EdgeInsets inset = scrollView_->contentInset();
    // The exact amount added is kept, so endRefreshing takes off the same amount even if the inset
    // changed meanwhile.
    insetAdded_ = height_;
    inset.top += insetAdded_;
    scrollView_->setContentInset(inset);
    // When refreshing starts from code, the contents scroll to show the header; during a drag the
    // finger still holds them.
    if (!scrollView_->isDragging()) {
        Point p = scrollView_->contentOffset();
        scrollView_->setContentOffset(Point{p.x, -inset.top}, true);
    }
    // The action runs last, so an action that ends refreshing at once finds the inset already
    // added.
    runAction();
}

void RefreshHeader::endRefreshing() {
    if (!isRefreshing()) return;
    setState(RefreshState::Idle);
    // Detached, only the state goes back to Idle.
    if (!scrollView_) return;
    EdgeInsets inset = scrollView_->contentInset();
    inset.top -= insetAdded_;
    insetAdded_ = 0;
    scrollView_->setContentInset(inset);
    Point p = scrollView_->contentOffset();
    // Scrolls back only if the contents still sit above the new top, and not under a finger.
    if (p.y < -inset.top && !scrollView_->isDragging()) scrollView_->setContentOffset(Point{p.x, -inset.top}, true);
}

// ---- footer -----------------------------------------------------------------

RefreshFooterPtr RefreshFooter::make(Action action) {
    auto f = std::make_shared<RefreshFooter>();
    f->setRefreshingAction(std::move(action));
    return f;
}

RefreshFooter::RefreshFooter() : RefreshComponent(kHeight) {
    setTitle("点击或上拉加载更多", RefreshState::Idle);
    setTitle("正在加载更多的数据...", RefreshState::Refreshing);
    setTitle("已经全部加载完毕", RefreshState::NoMoreData);
    auto tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) {
        // A tap loads more only in Idle, not while loading or after no-more-data.
        if (state() == RefreshState::Idle) beginRefreshing();
    });
    addGestureRecognizer(tap);
}

void RefreshFooter::attach(ScrollView& sv) {
    scrollView_ = &sv;
    sv.addSubview(shared_from_this());
    // A footer hidden before attaching adds no inset.
    setInsetShown(!isHidden());
    place();
}

void RefreshFooter::detach() {
    setInsetShown(false);
    removeFromSuperview();
    scrollView_ = nullptr;
}

void RefreshFooter::setInsetShown(bool shown) {
    // Guards against adding or removing the height twice; before attach this does nothing, and
    // attach applies the hidden state later.
    if (!scrollView_ || shown == insetShown_) return;
    insetShown_ = shown;
    EdgeInsets inset = scrollView_->contentInset();
    inset.bottom += shown ? height_ : -height_;
    scrollView_->setContentInset(inset);
}

void RefreshFooter::setFooterHidden(bool hidden) {
    setHidden(hidden);
    setInsetShown(!hidden);
}

void RefreshFooter::place() {
    if (!scrollView_) return;
    // The footer's top is at the content height, in the bottom inset.
    setFrame(Rect::make(0, scrollView_->contentSize().height, scrollView_->bounds().width(), height_));
}

bool RefreshFooter::contentFillsView() const {
    // Requires scrollView_; every caller checks it first. Example: top inset 0, content 500, view
    // 600 gives false.
    return scrollView_->contentInset().top + scrollView_->contentSize().height > scrollView_->bounds().height();
}

void RefreshFooter::scrollViewContentSizeDidChange() { place(); }

void RefreshFooter::scrollViewContentOffsetDidChange() {
    if (!scrollView_ || isHidden() || state() != RefreshState::Idle) return;
    // Only scrolling by the user (a drag or its deceleration) loads more.
    if (!scrollView_->isDragging() && !scrollView_->isDecelerating()) return;
    if (!contentFillsView() || scrollView_->contentSize().height <= 0) return;
    double visibleBottom = scrollView_->contentOffset().y + scrollView_->bounds().height();
    // The 0.5 allows for rounding. Example: content 1000, bottom inset 44, view 600: it fires once
    // offset y reaches 443.5.
    if (visibleBottom >= scrollView_->contentSize().height + scrollView_->contentInset().bottom - 0.5) beginRefreshing();
}

void RefreshFooter::scrollViewDidEndDragging() {
    if (!scrollView_ || isHidden() || state() != RefreshState::Idle || contentFillsView()) return;
    // Contents shorter than the view: a drag upwards asks for more.
    if (scrollView_->contentOffset().y > -scrollView_->contentInset().top) beginRefreshing();
}

void RefreshFooter::beginRefreshing() {
    // Blocks a second start while loading, after no more data, and while hidden.
    if (state() != RefreshState::Idle || isHidden()) return;
    setState(RefreshState::Refreshing);
    runAction();
}

void RefreshFooter::endRefreshing() {
    // Only a running load ends here, so a no-more-data state stays.
    if (isRefreshing()) setState(RefreshState::Idle);
}

// Sets the state from any state, so it also stops a footer that was not loading.
void RefreshFooter::endRefreshingWithNoMoreData() { setState(RefreshState::NoMoreData); }

void RefreshFooter::resetNoMoreData() {
    if (state() == RefreshState::NoMoreData) setState(RefreshState::Idle);
}

}  // namespace ui
