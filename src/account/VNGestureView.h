#pragma once
// The full-screen gesture password panel, in set mode (draw a pattern twice
// to set it, or choose fingerprint unlock instead) and verify mode (draw the
// pattern to unlock: five attempts, or leave for another account). It turns
// the grid's reports into the label's messages and tells its owner.
#include <memory>
#include <string>

#include "account/PCCircleInfoView.h"
#include "account/PCCircleView.h"
#include "account/PCLockLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace strido {

class VNGestureView;

// The panel's modes.
enum VNGestureType : int {
    GestureTypeSet = 1,
    GestureTypeVerify = 2,
};

// The five attempts of verify mode.
inline constexpr int kGestureVerifyAttempts = 5;

// What the panel tells its owner; every message is optional.
class VNGestureViewDelegate {
public:
    virtual ~VNGestureViewDelegate() = default;
    // Set mode: the confirmation matched and the pattern is kept.
    virtual void didSetGesturePasswordSuessed(VNGestureView& view) { (void)view; }
    // Verify mode: the last attempt was wrong.
    virtual void didCheckGesturePasswordFaild(VNGestureView& view) { (void)view; }
    // Set mode: fingerprint unlock was chosen and can be used.
    virtual void setTouchIDOnButtonClick(ui::Button& button) { (void)button; }
    // Verify mode: "登录其他账户" was tapped.
    virtual void loginOtherAccount(VNGestureView& view) { (void)view; }
};

class VNGestureView : public ui::View, public CircleViewDelegate {
public:
    // Owners pass the main screen's bounds. The hidden flag matters in set mode only.
    static std::shared_ptr<VNGestureView> initWithFramegestureTypetouchIDBtnHidden(const ui::Rect& frame,
                                                                                   int gestureType,
                                                                                   bool touchIDBtnHidden);
    explicit VNGestureView(const ui::Rect& frame);

    int gestureType() const { return gestureType_; }
    int count() const { return count_; }
    std::shared_ptr<VNGestureViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<VNGestureViewDelegate> d) { delegate_ = std::move(d); }

    // The parts, made on first read.
    std::shared_ptr<PCCircleView> circleView();
    std::shared_ptr<PCLockLabel> lockLabel();
    std::shared_ptr<PCCircleInfoView> infoView();
    std::shared_ptr<ui::Button> setTouchIdBtn();
    std::shared_ptr<ui::Button> loginOtherAcountBtn();

    // ---- the grid's reports ----------------------------------------------
    void circleViewtypeconnectCirclesLessThanNeedWithGesture(PCCircleView& view, int type,
                                                             const std::string& gesture) override;
    void circleViewtypedidCompleteSetFirstGesture(PCCircleView& view, int type, const std::string& gesture) override;
    void circleViewtypedidCompleteSetSecondGestureresult(PCCircleView& view, int type, const std::string& gesture,
                                                         bool equal) override;
    void circleViewtypedidCompleteLoginGestureresult(PCCircleView& view, int type, const std::string& gesture,
                                                     bool equal) override;

    // ---- buttons -----------------------------------------------------------
    void TouchIdBtnClick(ui::Button& button);
    void loginOtherAcountBtnClick(ui::Button& button);

    // Lights the preview circles whose grid circles are joined; puts them all back.
    void infoViewSelectedSubviewsSameAsCircleView(PCCircleView& circleView);
    void infoViewDeselectedSubviews();

    // True once the fifth wrong pattern was drawn: the grid takes no more strokes.
    bool isExhausted() const { return exhausted_; }

private:
    void build(int gestureType, bool touchIDBtnHidden);
    std::shared_ptr<ui::Button> makeButton(const std::string& title);
    std::weak_ptr<CircleViewDelegate> circleDelegate();

    int gestureType_ = 0;
    int count_ = kGestureVerifyAttempts;
    bool exhausted_ = false;
    std::weak_ptr<VNGestureViewDelegate> delegate_;
    std::shared_ptr<PCCircleView> circleView_;
    std::shared_ptr<PCLockLabel> lockLabel_;
    std::shared_ptr<PCCircleInfoView> infoView_;
    std::shared_ptr<ui::Button> setTouchIdBtn_;
    std::shared_ptr<ui::Button> loginOtherAcountBtn_;
};
using VNGestureViewPtr = std::shared_ptr<VNGestureView>;

}  // namespace strido
