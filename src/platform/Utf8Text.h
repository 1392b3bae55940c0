#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 text that must fit a byte budget.
class Utf8Text {
  public:
    // The longest start of `text` of at most `maxBytes` bytes that does not
    // end inside a character; a character left unfinished at the end of
    // `text` (a cut made elsewhere) is dropped too. Bytes that are not
    // UTF-8 otherwise count as one character each.
    static std::string cut(std::string_view text, std::size_t maxBytes);
    // The longest end of `text` of at most `maxBytes` bytes that does not
    // start inside a character (the bytes of a character cut off there are
    // dropped).
    static std::string_view lastPart(std::string_view text, std::size_t maxBytes);
};

} // namespace platform
