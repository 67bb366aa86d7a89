#pragma once
// The full-screen fingerprint lock panel: the user's head image, the
// fingerprint image and a hint that start the system prompt, and
// "登录其他账户" to log out. It reports to its owner.
#include <memory>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/AlertController.h"

namespace strido {

class VNTouchIDView;

// Every message is optional and arrives on the main loop.
class VNTouchIDViewDelegate {
public:
    virtual ~VNTouchIDViewDelegate() = default;
    // A fingerprint was accepted (the app's ignore flag is already set).
    virtual void didReturnSucceedForTouchID(VNTouchIDView& view) { (void)view; }
    // Fingerprints cannot be used and the user closed the alert saying so.
    virtual void didReturnFaildForTouchID(VNTouchIDView& view) { (void)view; }
    // "登录其他账户" was tapped and the logout succeeded.
    virtual void didClickedLoginOtherNumer(VNTouchIDView& view) { (void)view; }
};

class VNTouchIDView : public VNBaseView, public ui::AlertViewDelegate {
public:
    // Builds the panel (owners pass the main screen's bounds) and starts the prompt at once.
    static std::shared_ptr<VNTouchIDView> initWithFrame(const ui::Rect& frame);
    // The same, with the prompt started only when asked (openTouchID): the
    // app lock covers the screen at once and prompts a moment later.
    static std::shared_ptr<VNTouchIDView> initWithFramestartingPrompt(const ui::Rect& frame, bool startPrompt);
    explicit VNTouchIDView(const ui::Rect& frame);

    std::shared_ptr<VNTouchIDViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<VNTouchIDViewDelegate> d) { delegate_ = std::move(d); }

    // The unlock: availability, then the prompt (one at a time).
    void openTouchID();
    void touchIDTapGestureAction();
    void otherLoginTapGestureAction();
    // The unavailability alert's button.
    void alertViewClickedButtonAtIndex(ui::AlertController& alert, int buttonIndex) override;

    bool isPrompting() const { return prompting_; }
    std::shared_ptr<ui::ImageView> headImageView() const { return headImageView_; }
    std::shared_ptr<ui::ImageView> fingerprintImageView() const { return fingerprintImageView_; }
    std::shared_ptr<ui::Label> hintLabel() const { return hintLabel_; }
    std::shared_ptr<ui::Label> otherAccountLabel() const { return otherAccountLabel_; }

private:
    void initTouchIDView();
    void promptAnswered(bool success);

    std::weak_ptr<VNTouchIDViewDelegate> delegate_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::ImageView> fingerprintImageView_;
    std::shared_ptr<ui::Label> hintLabel_;
    std::shared_ptr<ui::Label> otherAccountLabel_;
    bool prompting_ = false;
    bool loggingOut_ = false;
};
using VNTouchIDViewPtr = std::shared_ptr<VNTouchIDView>;

}  // namespace strido
