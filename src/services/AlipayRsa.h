#pragma once

#include <optional>
#include <string>
#include <string_view>

// RSA signatures of the Alipay quick-pay protocol (sign type "RSA"): PKCS #1
// v1.5 with SHA-1. Keys travel as one line of Base64: the private key as
// PKCS #8 DER, the public key as X.509 SubjectPublicKeyInfo DER.
namespace alipayrsa {

// The Base64 signature of the text's bytes; none when the key is empty or unreadable.
std::optional<std::string> sign(std::string_view text, std::string_view privateKeyBase64);
// Whether the Base64 signature is the key's over the text's bytes (false for any unreadable input).
bool verify(std::string_view text, std::string_view signatureBase64, std::string_view publicKeyBase64);

// A fresh key pair {private PKCS #8, public X.509}, Base64 (tests and stand-ins).
struct KeyPair {
    std::string privateKey;
    std::string publicKey;
};
KeyPair generate(int bits = 1024);

} // namespace alipayrsa
