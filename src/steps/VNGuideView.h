#pragma once
// The coach-mark over the home screen after the first start: a dark shade
// with a bright strip showing the part of the home screen being explained,
// and an invisible button on it that moves on to the next step.
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace strido {

class VNGuideViewDelegate {
public:
    virtual ~VNGuideViewDelegate() = default;
    virtual void tasteGuideViewMissed() {}
};

class VNGuideView : public ui::View {
public:
    static std::shared_ptr<VNGuideView> initWithFrame(const ui::Rect& frame);
    explicit VNGuideView(const ui::Rect& frame);

    // 0: the two-page home guide; any other value: the one-page trial-money guide.
    void setGuideType(unsigned guideType);
    // The three pictures, each made on first use with its shades and button.
    std::shared_ptr<ui::ImageView> incomeImageView();
    std::shared_ptr<ui::ImageView> rateOfReturnImageView();
    std::shared_ptr<ui::ImageView> tasteImageView();

    void incomeImageViewBtnClick();
    void rateOfReturnImageViewBtnClick();
    void tasteImageViewBtnClick();
    void removeSubviews();

    std::weak_ptr<VNGuideViewDelegate> delegate;

private:
    // Shades above (and below) the picture's strip and the button over its control.
    void addShadesAndButton(const ui::Rect& picture, bool shadeBelow, const ui::Rect& button,
                            void (VNGuideView::*action)(), const char* id);
    std::shared_ptr<ui::ImageView> income_, rate_, taste_;
};

}  // namespace strido
