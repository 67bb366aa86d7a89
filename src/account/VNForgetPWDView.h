/*
 * Declares the forgotten-password form view and the interface it reports to. The fields and
 * buttons live in one SmsCodeFormFields member and are reached through forwarding accessors;
 * moudle_ keeps the values last read from them. The receiver is held weakly, and both interface
 * methods have empty default bodies, so an implementer overrides only what it needs. The view must
 * be made through initWithFrame so that it is shared-owned before its controls are built.
 */
#pragma once
// The forgotten-password form: mobile number, SMS code with its button, the
// new login password and the confirm button, with the registration form's
// typing and button rules, and the checks before a reset.
#include <memory>

#include "account/SmsCodeFormFields.h"
#include "core/service/VNServiceModels.h"
#include "core/widgets/VNBaseView.h"

namespace strido {

class forgetPWDViewDelegate {
public:
    virtual ~forgetPWDViewDelegate() = default;
    // Receives number, code and typed password after the form's checks have passed.
    virtual void sureCommunitDelegateWithMoudle(const VNForgetPWDMoudle& model) { (void)model; }
    virtual void sendVirficationWithPhoneNumberandButton(const std::string& phone,
                                                         const std::shared_ptr<ui::Button>& button) {
        (void)phone, (void)button;
    }
};

class VNForgetPWDView : public VNBaseView {
public:
    static std::shared_ptr<VNForgetPWDView> initWithFrame(const ui::Rect& frame);
    explicit VNForgetPWDView(const ui::Rect& frame);
    // Declared so the destructor can drop the view's notification observers.
    ~VNForgetPWDView() override;

    // Null once the receiver is gone; every call site checks.
    std::shared_ptr<forgetPWDViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<forgetPWDViewDelegate> d) { delegate_ = std::move(d); }

    std::shared_ptr<ui::TextField> mobileField() const { return fields_.mobileField; }
    std::shared_ptr<ui::TextField> codeField() const { return fields_.codeField; }
    // A call into the helper, not a stored member, unlike the other accessors.
    std::shared_ptr<ui::TextField> passwordField() const { return fields_.passwordField(); }
    std::shared_ptr<ui::Button> smsButton() const { return fields_.smsButton; }
    std::shared_ptr<ui::Button> confirmButton() const { return fields_.actionButton; }
    ui::ViewPtr fieldBlock() const { return fields_.fieldBlock; }
    // Read-only view of the values the form last gathered.
    const VNForgetPWDMoudle& moudle() const { return moudle_; }

    void communit();
    void sendVerificationCode();
    void clearAction();
    void upView();
    void downView();

    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

private:
    void build();

    std::weak_ptr<forgetPWDViewDelegate> delegate_;
    // Owns every field and button of the form; the accessors above only forward to it.
    account::SmsCodeFormFields fields_;
    VNForgetPWDMoudle moudle_;
};
using VNForgetPWDViewPtr = std::shared_ptr<VNForgetPWDView>;

}  // namespace strido
