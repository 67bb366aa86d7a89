#pragma once
// Small controls: the on/off switch and the page dots.

#include "platform/ui/Control.h"

namespace ui {

// An on/off switch; a tap flips it and sends ValueChanged. Off, its track is
// an outline in its tint colour (the view's tintColor, a light grey unless set);
// on, it is filled with the on tint. A disabled switch is drawn faded and
// ignores taps.
class Switch : public Control {
public:
    static constexpr double kWidth = 51;
    static constexpr double kHeight = 31;
    Switch();
    explicit Switch(const Rect& frame);

    bool isOn() const { return on_; }
    // Sets the value without sending ValueChanged.
    void setOn(bool on, bool animated = false);
    Color onTintColor() const { return onTint_; }
    void setOnTintColor(Color c) { onTint_ = c; setNeedsDisplay(); }
    Color thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(Color c) { thumbTint_ = c; setNeedsDisplay(); }

    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    std::string displayedText() const override { return on_ ? "on" : "off"; }

private:
    bool on_ = false;
    Color onTint_ = Color::rgb(76, 217, 100);
    Color thumbTint_ = Color::white();
};
using SwitchPtr = std::shared_ptr<Switch>;

// Dots for the pages of a paged view; a tap on either side of the current dot
// moves one page that way and sends ValueChanged.
class PageControl : public Control {
public:
    PageControl();
    explicit PageControl(const Rect& frame);

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool on) { hidesForSinglePage_ = on; setNeedsDisplay(); }
    Color pageIndicatorTintColor() const { return pageTint_; }
    void setPageIndicatorTintColor(Color c) { pageTint_ = c; setNeedsDisplay(); }
    Color currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(Color c) { currentTint_ = c; setNeedsDisplay(); }
    Size sizeForNumberOfPages(int pages) const;

    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    Color pageTint_ = Color::white(1, 0.3);
    Color currentTint_ = Color::white();
};
using PageControlPtr = std::shared_ptr<PageControl>;

}  // namespace ui
