#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Digests and encodings through OpenSSL libcrypto.
class Crypto {
  public:
    // MD5 of the bytes as 32 lower-case hexadecimal digits.
    static std::string md5Hex(std::string_view bytes);
    // Standard Base64 with padding, on one line.
    static std::string base64Encode(std::string_view bytes);
    // Decodes standard padded Base64; line breaks are ignored. Anything else
    // out of place (stray characters, wrong length or padding) gives nullopt.
    static std::optional<std::string> base64Decode(std::string_view text);
};

} // namespace platform
