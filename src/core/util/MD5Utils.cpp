#include "core/util/MD5Utils.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace strido {

namespace {

// The digest is fetched once; each thread keeps its own context.
const EVP_MD* md5() {
    static EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return md;
}

struct CtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

EVP_MD_CTX* threadContext() {
    thread_local std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    return ctx.get();
}

}  // namespace

std::optional<std::string> MD5Utils::encrypt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // The bytes count up to the first zero byte, like a C string; a text that
    // starts with one digests no bytes at all.
    if (const void* zero = std::memchr(text.data(), 0, text.size()))
        text = text.substr(0, static_cast<const char*>(zero) - text.data());

    const EVP_MD* md = md5();
    EVP_MD_CTX* ctx = threadContext();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!md || !ctx || EVP_DigestInit_ex(ctx, md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx, text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(ctx, digest, &length) != 1)
        return std::nullopt;

    static constexpr char hex[] = "0123456789abcdef";
    std::string out(length * 2, '0');
    for (unsigned int i = 0; i < length; ++i) {
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 0x0f];
    }
    return out;
}

}  // namespace strido
