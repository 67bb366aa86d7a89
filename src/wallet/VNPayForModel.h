#pragma once
// The request model of the first setting of the pay password. The password
// is the typed text only until the key arrives; then it is the cipher.
#include <optional>
#include <string>

namespace strido {

struct VNPayForModel {
    // Mobile number and SMS code for the request; nothing fills them today,
    // so they stay out of the request.
    std::optional<std::string> phoneString;
    std::optional<std::string> verifyCodeString;
    std::optional<std::string> passwordString;
};

}  // namespace strido
