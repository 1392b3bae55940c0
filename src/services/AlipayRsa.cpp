/*
 * Signs and verifies with RSA over SHA-1 through OpenSSL's EVP interface, with keys carried as
 * Base64 DER. readKey turns Base64 into a key and rejects keys that are not RSA; derOf does the
 * reverse encoding. sign, verify and generate combine them, and the unique_ptr deleters free each
 * key and digest context on every return path.
 */
#include "services/AlipayRsa.h"

#include "platform/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

namespace alipayrsa {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using MdPtr = std::unique_ptr<EVP_MD_CTX, MdFree>;

KeyPtr readKey(std::string_view base64, bool isPrivate) {
    if (base64.empty()) return nullptr;
    std::optional<std::string> der = platform::Crypto::base64Decode(base64);
    if (!der || der->empty()) return nullptr;
    // d2i advances `p` past the bytes it reads; `p` is a local, so `der` itself is untouched.
    const auto* p = reinterpret_cast<const unsigned char*>(der->data());
    long length = static_cast<long>(der->size());
    EVP_PKEY* key = isPrivate ? d2i_AutoPrivateKey(nullptr, &p, length) : d2i_PUBKEY(nullptr, &p, length);
    // d2i_AutoPrivateKey works out the key's algorithm from the DER, so a well-formed key of
    // another algorithm is freed and refused here. A failed parse stays null.
    if (key && EVP_PKEY_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return KeyPtr(key);
}

std::string derOf(EVP_PKEY* key, bool isPrivate) {
    unsigned char* out = nullptr;
    // Private keys are written as PKCS #8 and public keys as SubjectPublicKeyInfo. With `out`
    // null, i2d allocates the buffer that OPENSSL_free releases below.
    int length = isPrivate ? [&] {
        PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key);
        int n = i2d_PKCS8_PRIV_KEY_INFO(info, &out);
        PKCS8_PRIV_KEY_INFO_free(info);
        return n;
    }()
                           : i2d_PUBKEY(key, &out);
    // A failed encoding (length 0 or less) gives an empty string.
    std::string der = length > 0 ? std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(length)) : "";
    OPENSSL_free(out);
    return der;
}

} // namespace

std::optional<std::string> sign(std::string_view text, std::string_view privateKeyBase64) {
    KeyPtr key = readKey(privateKeyBase64, true);
    MdPtr ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1) return std::nullopt;
    std::size_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // The first call, with no buffer, only reports the largest signature size. The second call
    // writes the signature and sets the real length, which the resize keeps.
    if (EVP_DigestSign(ctx.get(), nullptr, &length, bytes, text.size()) != 1) return std::nullopt;
    std::string signature(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, bytes, text.size()) != 1)
        return std::nullopt;
    signature.resize(length);
    return platform::Crypto::base64Encode(signature);
}

bool verify(std::string_view text, std::string_view signatureBase64, std::string_view publicKeyBase64) {
    KeyPtr key = readKey(publicKeyBase64, false);
    std::optional<std::string> signature = platform::Crypto::base64Decode(signatureBase64);
    MdPtr ctx(EVP_MD_CTX_new());
    // An empty or non-Base64 signature is refused before any verification is attempted.
    if (!key || !signature || signature->empty() || !ctx ||
        EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return false;
    // Only a return of 1 counts as a match; a mismatch (0) and an error (negative) both give
    // false.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                            reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
}

KeyPair generate(int bits) {
    // If generation fails, the pair is returned with both strings empty.
    KeyPtr key(EVP_RSA_gen(static_cast<unsigned>(bits)));
    if (!key) return {};
    return {platform::Crypto::base64Encode(derOf(key.get(), true)),
            platform::Crypto::base64Encode(derOf(key.get(), false))};
}

} // namespace alipayrsa
