#pragma once
// The pay password on its way out: encrypted under the key text of a
// getPwdKey reply (the reply's result), once per operation.
#include <string>
#include <vector>

#include "core/service/VNResponse.h"

namespace strido::security {

struct PayCipher {
    std::vector<std::string> ciphers;  // one per plain text, in order
    std::string failureText;           // set when there is nothing to send
    bool ok() const { return failureText.empty(); }
    const std::string& cipher() const { return ciphers.front(); }
};

// The plain texts encrypted with the reply's key. A failed reply gives its
// own text; a key that is missing, not a text or too short to use gives the
// text for a failed exchange with the service.
PayCipher encryptWithKeyReply(const std::vector<std::string>& plainTexts, const VNResponse& keyReply);
inline PayCipher encryptWithKeyReply(const std::string& plainText, const VNResponse& keyReply) {
    return encryptWithKeyReply(std::vector<std::string>{plainText}, keyReply);
}

}  // namespace strido::security
