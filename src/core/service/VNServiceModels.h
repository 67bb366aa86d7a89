#pragma once
// The value objects that screens fill and hand to the service calls. A text
// left absent is left out of the request.

#include <optional>
#include <string>

namespace strido {

using VNText = std::optional<std::string>;

// The registration form's values.
struct VNRejisterMoudle {
    VNText phone;
    VNText verifyCode;
    VNText password;
    VNText confrimPassword;
    int agreement = 0;
    VNText appId;
    VNText clientId;
};

// The change of the login password (old and new as Base64 texts).
struct VNPWDManageMoudel {
    VNText oldPwd;
    VNText theNewPwd;
    VNText confirmPwd;
};

// The reset of a forgotten login password.
struct VNForgetPWDMoudle {
    VNText phoneNumberStr;
    VNText verificationStr;
    VNText PWDStr;
    VNText confirmPwd;
    VNText appId;
};

// The change of the pay password (old and new as ciphers).
struct VNPayForCodeModel {
    VNText oldPwdStr;
    VNText pwdString;
};

// The bank-card binding form's values.
struct VNBankCardBindingModel {
    VNText userName;
    VNText idNo;
    VNText bankNumberString;  // card number, or the legal name when a card is already known
    VNText phoneNumberString;
    VNText veirificationString;
    VNText smsToken;
};

}  // namespace strido
