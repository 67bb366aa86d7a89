#pragma once
// A pull-to-refresh header and an automatic load-more footer for scroll views:
// the header refreshes when pulled down past its height and let go (or when
// told to), the footer when the contents are scrolled to their end; each runs
// its action and stays refreshing until told to end. The footer also has a
// no-more-data state that stops it until it is reset.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;

enum class RefreshState { Idle, Pulling, Refreshing, NoMoreData };

class RefreshComponent : public View {
public:
    using Action = std::function<void()>;

    RefreshState state() const { return state_; }
    bool isRefreshing() const { return state_ == RefreshState::Refreshing; }
    void setRefreshingAction(Action action) { action_ = std::move(action); }

    // The text shown in a state.
    void setTitle(const std::string& title, RefreshState state);
    std::string title(RefreshState state) const;
    Label& stateLabel() { return *label_; }

    virtual void beginRefreshing() = 0;
    virtual void endRefreshing() = 0;

    // Fed by the scroll view the component is attached to.
    virtual void scrollViewContentOffsetDidChange() {}
    virtual void scrollViewContentSizeDidChange() {}
    virtual void scrollViewDidEndDragging() {}

    std::string displayedText() const override { return title(state_); }
    void layoutSubviews() override;

protected:
    explicit RefreshComponent(double height);
    void setState(RefreshState s);
    void runAction();
    ScrollView* scrollView() const { return scrollView_; }

private:
    friend class ScrollView;
    virtual void attach(ScrollView& scrollView) = 0;
    virtual void detach() = 0;

    RefreshState state_ = RefreshState::Idle;
    Action action_;
    std::map<RefreshState, std::string> titles_;
    std::shared_ptr<Label> label_;

protected:
    ScrollView* scrollView_ = nullptr;
    double height_;
};

class RefreshHeader : public RefreshComponent {
public:
    static constexpr double kHeight = 54;
    static std::shared_ptr<RefreshHeader> make(Action action);
    RefreshHeader();

    // Shows the header (moving the contents down by its height) and runs the action.
    void beginRefreshing() override;
    void endRefreshing() override;

    void scrollViewContentOffsetDidChange() override;
    void scrollViewDidEndDragging() override;

private:
    void attach(ScrollView& scrollView) override;
    void detach() override;
    double insetAdded_ = 0;
};

// The load-more footer sits below the contents and adds its height to the
// bottom inset while shown.
class RefreshFooter : public RefreshComponent {
public:
    static constexpr double kHeight = 44;
    static std::shared_ptr<RefreshFooter> make(Action action);
    RefreshFooter();

    void beginRefreshing() override;
    void endRefreshing() override;
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();

    void scrollViewContentOffsetDidChange() override;
    void scrollViewContentSizeDidChange() override;
    void scrollViewDidEndDragging() override;

    // A hidden footer gives its inset back and never refreshes.
    void setFooterHidden(bool hidden);

private:
    void attach(ScrollView& scrollView) override;
    void detach() override;
    void place();
    void setInsetShown(bool shown);
    bool contentFillsView() const;
    bool insetShown_ = false;
};

using RefreshHeaderPtr = std::shared_ptr<RefreshHeader>;
using RefreshFooterPtr = std::shared_ptr<RefreshFooter>;

}  // namespace ui
