#pragma once
// The password-management form: the fingerprint and gesture switches (never
// both on) and the "修改" buttons of the login and pay passwords.
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/controls/Switch.h"

namespace strido {

class PWDManageViewDelegate {
public:
    virtual ~PWDManageViewDelegate() = default;
    // 1: the login password's button, 2: the pay password's.
    virtual void manageViewHandleWithIndex(int index) { (void)index; }
    // A switch (by tag) was turned on / off.
    virtual void handleSwitchOpenChange(int tag) { (void)tag; }
    virtual void handleSwitchCloseChange(int tag) { (void)tag; }
};

class VNPWDManageVIew : public ui::View {
public:
    static constexpr int kFingerprintTag = 101;
    static constexpr int kGestureTag = 102;
    static constexpr int kLoginIndex = 1;
    static constexpr int kPayIndex = 2;

    // The form, its switches set from the user record.
    static std::shared_ptr<VNPWDManageVIew> initWithFrame(const ui::Rect& frame);
    explicit VNPWDManageVIew(const ui::Rect& frame);

    std::shared_ptr<ui::Switch> fingerPrintSwitch;
    std::shared_ptr<ui::Switch> gestureSwitch;
    std::shared_ptr<ui::Button> loginPWDChangeButton;
    std::shared_ptr<ui::Button> payPWDChangeButton;

    std::shared_ptr<PWDManageViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PWDManageViewDelegate> d) { delegate_ = std::move(d); }

    // Both switches report here when their value changes.
    void switchValueChanged(ui::Switch& sender);
    // A switch turned on disables the other one; turned off, both are usable.
    void handleFinger(ui::Switch& sender);
    void changePWDBTNPress(ui::Button& sender);
    void setFingerPrintEnableandGestureEnable(bool fingerprintEnabled, bool gestureEnabled);
    // A one-point line across the screen.
    static std::shared_ptr<ui::View> lineWithOriginY(double y);

private:
    void build();
    std::weak_ptr<PWDManageViewDelegate> delegate_;
};
using VNPWDManageVIewPtr = std::shared_ptr<VNPWDManageVIew>;

}  // namespace strido
