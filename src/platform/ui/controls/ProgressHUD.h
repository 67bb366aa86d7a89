#pragma once
// The progress overlay: a dark rounded box with a spinner and an optional
// text, laid over a view and blocking its touches. Each show adds one overlay
// and each hide takes the topmost away, so stacked shows need as many hides.

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

enum class ProgressHUDMode { Indeterminate, Text };

class ProgressHUD : public View {
public:
    explicit ProgressHUD(const Rect& frame);

    // A new overlay over the whole view, on top of its subviews.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(View& view, bool animated, const std::string& text = {});
    // Hides the topmost overlay of the view; false when there is none.
    static bool hideHUDForView(View& view, bool animated);
    // Hides every overlay of the view; returns how many.
    static int hideAllHUDsForView(View& view, bool animated);
    // The topmost overlay still showing on the view, or null.
    static std::shared_ptr<ProgressHUD> HUDForView(View& view);
    static int countOnView(View& view);

    const std::string& labelText() const { return text_; }
    void setLabelText(const std::string& text);
    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode) { mode_ = mode; setNeedsLayout(); setNeedsDisplay(); }
    // Hidden and removed after the fade (0.3 s) when animated, at once otherwise.
    void hide(bool animated);
    // Hides after a delay on the run loop's clock.
    void hideAfterDelay(bool animated, double delay);
    bool isHiding() const { return hiding_; }

    void layoutSubviews() override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string displayedText() const override { return text_; }

private:
    Rect boxRect() const;
    std::string text_;
    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    std::shared_ptr<Label> label_;
    bool hiding_ = false;
};
using ProgressHUDPtr = std::shared_ptr<ProgressHUD>;

}  // namespace ui
