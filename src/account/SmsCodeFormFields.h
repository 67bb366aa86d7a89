#pragma once
// The block of fields the registration and forgotten-password forms share:
// mobile number (with its clear button), SMS code with the SMS button, and the
// new-password row; and their typing and button rules.
#include <functional>
#include <memory>

#include "account/VNTextField_LRView.h"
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

    std::shared_ptr<ui::TextField> passwordField() const { return passwordRow->myTextField(); }

    // The SMS button: 117 x 23, grey and disabled, its right edge on the code
    // field's and centred on it.
    static std::shared_ptr<ui::Button> makeSmsButton(const ui::TextField& codeField);
    // The action button: enabled and green when every field holds text.
    void setActionButtonFromTexts(const std::string& mobile, const std::string& code, const std::string& password);
    void setActionButtonFromFields();
    // Whether the app-wide SMS countdown runs on this form's button.
    bool countdownRuns() const;
    // The typing rules of one edit; false refuses it.
    bool shouldChange(ui::TextField& field, ui::TextRange range, const std::string& replacement);
};

}  // namespace strido::account
