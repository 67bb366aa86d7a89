#pragma once
// A scroll view: contents larger than the view, moved by a drag of the finger
// (a pan recogniser on the view), with paging, bouncing at the edges, a
// decelerating glide after the drag and animated offsets, all on the run
// loop's clock. Subviews are laid out in content coordinates; the bounds'
// origin is the content offset.

#include <memory>

#include "platform/RunLoop.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;
class RefreshHeader;
class RefreshFooter;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    // Velocity in points per millisecond in the direction the offset grows; the
    // target offset may be changed.
    virtual void scrollViewWillEndDraggingWithVelocityTargetContentOffset(ScrollView& scrollView, Point velocity,
                                                                         Point& targetContentOffset) {
        (void)scrollView; (void)velocity; (void)targetContentOffset;
    }
    virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) {
        (void)scrollView; (void)decelerate;
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }
};

class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: glides there over 0.3 s on the run loop's clock, then tells
    // the delegate scrollViewDidEndScrollingAnimation.
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);
    // The smallest and largest offsets the contents rest at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on);
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVertical_ = on; setNeedsDisplay(); }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontal_ = on; setNeedsDisplay(); }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The pan recogniser that drags the contents.
    PanGestureRecognizer& panGestureRecognizer() { return *pan_; }

    // Pull-to-refresh header and load-more footer (see Refresh.h).
    std::shared_ptr<RefreshHeader> header() const { return header_; }
    void setHeader(const std::shared_ptr<RefreshHeader>& header);
    std::shared_ptr<RefreshFooter> footer() const { return footer_; }
    void setFooter(const std::shared_ptr<RefreshFooter>& footer);

    // Stops a glide or an animated offset where it is.
    void stopScrolling();

    // A scroll view keeps the touches that reach it, as the phone's does:
    // they do not go on up the responder chain.
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

protected:
    // Called after every change of the offset (before the delegate hears of it).
    virtual void contentOffsetDidChange() {}
    // Called when the drag ends, before the glide starts.
    virtual void dragDidEnd() {}
    // Moves the offset by delta together with a drag or glide under way, which
    // goes on from there without a jump: for contents that changed height above
    // what is in sight, so that what is in sight stays put.
    void shiftContentOffset(Point delta);

private:
    void setup();
    void handlePan(PanGestureRecognizer& pan);
    void beginGlide(Point target, double duration, bool fromDrag);
    void glideTick();
    Point clampOffset(Point p) const;
    Point rubberBand(Point p) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void notifyScroll();

    Size contentSize_;
    EdgeInsets contentInset_;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool scrollEnabled_ = true;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollsToTop_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool animating_ = false;
    Point dragStartOffset_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<RefreshHeader> header_;
    std::shared_ptr<RefreshFooter> footer_;

    // The glide (deceleration or animated offset).
    Point glideFrom_;
    Point glideTo_;
    double glideStart_ = 0;
    double glideDuration_ = 0;
    platform::TimerPtr glideTimer_;

    friend class RefreshHeader;
    friend class RefreshFooter;
};
using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace ui
