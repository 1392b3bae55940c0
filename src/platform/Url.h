#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Percent-escaping of the texts that go into a query or a form body.
class Url {
  public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // Escapes every byte but letters, digits and "-._~" as "%XX" (upper-case
    // hex), so "+", "&", "=" and blanks reach the server as themselves.
    static std::string escape(std::string_view text);
    // Undoes "%XX"; with `plusIsBlank` a "+" becomes a blank (form bodies).
    // None when a "%" is not followed by two hex digits.
    static std::optional<std::string> unescape(std::string_view text, bool plusIsBlank = false);
    // "name=value&name=value", both sides escaped, in the order given.
    static std::string formEncode(const Fields& fields);
};

} // namespace platform
