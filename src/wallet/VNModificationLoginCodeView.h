/*
 * Declares the SMS-code view and the delegate it reports to. The view keeps only a weak reference
 * to its delegate, so it never keeps the delegate alive.
 */
#pragma once
// An SMS-code step for the pay-password setting: the masked mobile number, a
// code field with its send button, and "下一步". The set screen answers its
// calls but does not show it today.
#include <memory>
#include <string>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace strido {

// Both calls have empty default bodies, so a delegate overrides only the ones it needs.
class ModificationLoginDelegate {
public:
    virtual ~ModificationLoginDelegate() = default;
    virtual void modificationCodeWithVerificationandPhoneNumber(const std::string& code, const std::string& phone) {
        (void)code;
        (void)phone;
    }
    virtual void sendVirficationWithPhoneNumberandButton(const std::string& phone,
                                                         const std::shared_ptr<ui::Button>& button) {
        (void)phone;
        (void)button;
    }
};

class VNModificationLoginCodeView : public VNBaseView {
public:
    // Use this rather than the constructor: build relies on weak_from_this, which only works once
    // a shared pointer owns the view.
    static std::shared_ptr<VNModificationLoginCodeView> initWithFrameandPhoneNumber(const ui::Rect& frame,
                                                                                   const std::string& phone);
    VNModificationLoginCodeView(const ui::Rect& frame, std::string phone);

    // Null once the delegate is gone; both callers in the view check for that.
    std::shared_ptr<ModificationLoginDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ModificationLoginDelegate> d) { delegate_ = std::move(d); }

    // The number as given, not the formatted text of phoneLabel.
    const std::string& phoneNumber() const { return phone_; }
    std::shared_ptr<ui::Label> phoneLabel;
    std::shared_ptr<ui::TextField> codeTextField;
    std::shared_ptr<ui::Button> sendButton;
    std::shared_ptr<ui::Button> nextButton;

    void sendVerificationCode();
    void nextStepBTNPress();
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

private:
    void build();
    std::string phone_;
    std::weak_ptr<ModificationLoginDelegate> delegate_;
};
using VNModificationLoginCodeViewPtr = std::shared_ptr<VNModificationLoginCodeView>;

}  // namespace strido
