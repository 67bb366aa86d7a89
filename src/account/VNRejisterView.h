#pragma once
// The registration form: mobile number, SMS code with its button, login
// password, the register button and the agreement line; the typing limits
// and the button states. The checks are the screen's.
#include <memory>

#include "account/SmsCodeFormFields.h"
#include "core/service/VNServiceModels.h"
#include "core/widgets/VNBaseView.h"
#include "platform/ui/Label.h"

namespace strido {

class rejisterViewDelegate {
public:
    virtual ~rejisterViewDelegate() = default;
    virtual void rejisterWithRejisterMoudle(const VNRejisterMoudle& model) = 0;
    virtual void sendVirficationWithPhoneNumberandButton(const std::string& phone,
                                                         const std::shared_ptr<ui::Button>& button) = 0;
    virtual void openUserAgreement() = 0;
};

class VNRejisterView : public VNBaseView {
public:
    static std::shared_ptr<VNRejisterView> initWithFrame(const ui::Rect& frame);
    explicit VNRejisterView(const ui::Rect& frame);

    std::shared_ptr<rejisterViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<rejisterViewDelegate> d) { delegate_ = std::move(d); }

    std::shared_ptr<ui::TextField> mobileField() const { return fields_.mobileField; }
    std::shared_ptr<ui::TextField> codeField() const { return fields_.codeField; }
    std::shared_ptr<ui::TextField> passwordField() const { return fields_.passwordField(); }
    VNTextField_LRViewPtr passwordRow() const { return fields_.passwordRow; }
    std::shared_ptr<ui::Button> smsButton() const { return fields_.smsButton; }
    std::shared_ptr<ui::Button> registerButton() const { return fields_.actionButton; }
    std::shared_ptr<ui::Button> agreementButton() const { return agreementButton_; }
    ui::ViewPtr fieldBlock() const { return fields_.fieldBlock; }
    const VNRejisterMoudle& moudle() const { return moudle_; }

    // ---- actions ------------------------------------------------------------
    void registerBTNPress();
    void sendVerificationCode();
    void showProtocol();
    void clearAction();
    // The field block and the button follow the keyboard.
    void upView();
    void downView();
    // A white-text field with the form's placeholder colour.
    std::shared_ptr<ui::TextField> getTextFieldandplaceholder(const ui::Rect& frame, const std::string& placeholder);

    // ---- the fields' delegate --------------------------------------------------
    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

private:
    void build();

    std::weak_ptr<rejisterViewDelegate> delegate_;
    account::SmsCodeFormFields fields_;
    std::shared_ptr<ui::Button> agreementButton_;
    VNRejisterMoudle moudle_;
};
using VNRejisterViewPtr = std::shared_ptr<VNRejisterView>;

}  // namespace strido
