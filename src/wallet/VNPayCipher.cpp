/*
 * Encrypts each plain text in turn with the DES key that the reply carries as a string and keeps
 * the ciphers in order. Any failure leaves no ciphers and a non-empty failure text.
 */
#include "wallet/VNPayCipher.h"

#include "core/util/DESLock.h"

namespace strido::security {

PayCipher encryptWithKeyReply(const std::vector<std::string>& plainTexts, const VNResponse& keyReply) {
    PayCipher out;
    if (!keyReply.isSuccess) {
        // Never empty: an empty text would read as success.
        out.failureText = keyReply.responseContent.empty() ? std::string(net::kServerErrorText) : keyReply.responseContent;
        return out;
    }
    const auto& key = keyReply.content();
    // The key must be a JSON string; any other type is treated as a failed exchange.
    if (!key.is_string()) {
        out.failureText = net::kServerErrorText;
        return out;
    }
    for (const auto& plain : plainTexts) {
        auto cipher = DESLock::encryptUseDESkey(plain, key.get<std::string>());
        if (!cipher) {
            // All or nothing: earlier ciphers are discarded, so a caller never gets a partial
            // list.
            out.ciphers.clear();
            out.failureText = net::kServerErrorText;
            return out;
        }
        out.ciphers.push_back(*cipher);
    }
    return out;
}

}  // namespace strido::security
