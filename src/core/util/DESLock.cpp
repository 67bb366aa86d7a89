#include "core/util/DESLock.h"

// Single DES is a legacy cipher in OpenSSL 3; its low-level functions work
// without loading the legacy provider.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <openssl/des.h>

#include <cstring>

#include "core/util/AppSettings.h"
#include "core/util/Base64.h"
#include "core/util/TextUnits.h"

namespace strido {

namespace {

constexpr std::size_t kBlock = 8;
constexpr std::size_t kMaxCipherBytes = 1024;

// Key schedule and vector, or false when either is too short.
bool prepare(std::string_view key, DES_key_schedule& schedule, DES_cblock& iv) {
    const std::string& vector = AppSettings::current().desInitVector;
    if (key.size() < kBlock || vector.size() != kBlock) return false;
    DES_cblock keyBlock;
    std::memcpy(keyBlock, key.data(), kBlock);
    DES_set_key_unchecked(&keyBlock, &schedule);  // the bytes as they are, no parity change
    std::memcpy(iv, vector.data(), kBlock);
    return true;
}

}  // namespace

std::optional<std::string> DESLock::encryptUseDESkey(std::string_view plain, std::string_view key) {
    DES_key_schedule schedule;
    DES_cblock iv;
    if (!prepare(key, schedule, iv)) return std::nullopt;
    // The cipher's output store must have room for a whole block beyond the text.
    if (plain.size() + kBlock > kMaxCipherBytes) return std::nullopt;
    const std::size_t padding = kBlock - plain.size() % kBlock;

    std::string block(plain);
    block.append(padding, static_cast<char>(padding));
    std::string cipher(block.size(), '\0');
    DES_ncbc_encrypt(reinterpret_cast<const unsigned char*>(block.data()),
                     reinterpret_cast<unsigned char*>(cipher.data()), static_cast<long>(block.size()), &schedule,
                     &iv, DES_ENCRYPT);
    return Base64::encode(cipher);
}

std::optional<std::string> DESLock::decryptUseDESkey(std::string_view base64, std::string_view key) {
    DES_key_schedule schedule;
    DES_cblock iv;
    if (!prepare(key, schedule, iv)) return std::nullopt;
    const std::optional<std::string> cipher = Base64::decode(base64);
    if (!cipher || cipher->empty() || cipher->size() % kBlock != 0 || cipher->size() > kMaxCipherBytes)
        return std::nullopt;

    std::string plain(cipher->size(), '\0');
    DES_ncbc_encrypt(reinterpret_cast<const unsigned char*>(cipher->data()),
                     reinterpret_cast<unsigned char*>(plain.data()), static_cast<long>(cipher->size()), &schedule,
                     &iv, DES_DECRYPT);
    const auto padding = static_cast<unsigned char>(plain.back());
    if (padding == 0 || padding > kBlock) return std::nullopt;
    for (std::size_t i = plain.size() - padding; i < plain.size(); ++i)
        if (static_cast<unsigned char>(plain[i]) != padding) return std::nullopt;
    plain.resize(plain.size() - padding);
    if (!textunits::isValidUTF8(plain)) return std::nullopt;
    return plain;
}

}  // namespace strido

#pragma GCC diagnostic pop
