#pragma once
// The block of fields the registration and forgotten-password forms share:
// mobile number (with its clear button), SMS code with the SMS button, and the
// new-password row; and their typing and button rules.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/VNTextField_LRView.h"
#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/controls/TextField.h"

namespace strido::account {

struct SmsCodeFormFields {
    std::shared_ptr<ui::TextField> mobileField;
    std::shared_ptr<ui::TextField> codeField;
    std::shared_ptr<ui::Button> smsButton;
    VNTextField_LRViewPtr passwordRow;
    // The form's action button (register, confirm) that all three fields enable.
    std::shared_ptr<ui::Button> actionButton;
    // The view holding the three fields, and where it and the action button
    // rest while the keyboard is down.
    ui::ViewPtr fieldBlock;
    ui::Rect blockFrame, buttonFrame;

    std::shared_ptr<ui::TextField> passwordField() const { return passwordRow->myTextField(); }

    // The SMS button: 117 x 23, grey and disabled, its right edge on the code
    // field's and centred on it.
    static std::shared_ptr<ui::Button> makeSmsButton(const ui::TextField& codeField);
    // The mobile field at the top (clear shown on its right while editing),
    // the SMS code field below it with the SMS button (which calls onSms), and
    // the new-password row below that, all reporting to delegate.
    void makeFields(std::weak_ptr<ui::TextFieldDelegate> delegate, std::shared_ptr<ui::Button> clear,
                    std::function<void()> onSms);
    // Adds the mobile field, the code field, the SMS button and the password
    // row to the block, in that order.
    void addFieldsTo(ui::View& block) const;
    // Takes the block's and the action button's frames as their resting ones.
    void rememberRestingFrames();
    // The keyboard is up: the block rises to y 100, the button 17 below it.
    void raise();
    // The keyboard is down: both back where they rest.
    void lower();
    // The typed mobile number when an SMS code may be asked for it; otherwise
    // the view shows why on a toast, and there is none.
    std::optional<std::string> mobileForSms(VNBaseView& view) const;
    // The action button: enabled and green when every field holds text.
    void setActionButtonFromTexts(const std::string& mobile, const std::string& code, const std::string& password);
    void setActionButtonFromFields();
    // Whether the app-wide SMS countdown runs on this form's button.
    bool countdownRuns() const;
    // The typing rules of one edit; false refuses it.
    bool shouldChange(ui::TextField& field, ui::TextRange range, const std::string& replacement);
};

}  // namespace strido::account
