#pragma once
// What the login and registration screens share after a user got in: the
// choice of an application lock over everything (a gesture password, or
// fingerprint unlock instead), then the login notices and the way back.
#include <memory>

#include "account/VNGestureView.h"
#include "account/VNTouchIDView.h"
#include "core/widgets/VNViewController.h"

namespace strido {

class VNLockChoiceViewController : public VNViewController,
                                   public VNGestureViewDelegate,
                                   public VNTouchIDViewDelegate {
public:
    // The set-mode gesture view with the fingerprint button; the fingerprint
    // panel, which prompts when it is built. Made on first read (and again
    // once a used one has gone).
    std::shared_ptr<VNGestureView> gestureView();
    std::shared_ptr<VNTouchIDView> touchView();

    // Lays the gesture view over the navigation controller's view, bar included.
    void showLockChoice();

    // ---- the lock choice --------------------------------------------------
    void didSetGesturePasswordSuessed(VNGestureView& view) override;
    void setTouchIDOnButtonClick(ui::Button& button) override;
    void didReturnSucceedForTouchID(VNTouchIDView& view) override;
    void didClickedLoginOtherNumer(VNTouchIDView& view) override;

    static constexpr double kLockChoiceTransition = 0.2;

protected:
    // Where the screen goes once the choice is made: back one screen (login)
    // or to the root (registration).
    virtual void returnAfterLockChoice() = 0;

private:
    ui::ViewPtr host() const;
    std::shared_ptr<VNGestureView> gestureView_;
    std::shared_ptr<VNTouchIDView> touchView_;
};

}  // namespace strido
