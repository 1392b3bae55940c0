#pragma once

#include <string>
#include <string_view>

// The contacts' sort key: the first letter of a name's pinyin. The table of
// the common ideographs is generated at build time from the Unihan readings
// (tools/pinyingen).
class PinyinInitial {
  public:
    static constexpr char32_t kFirst = 0x4E00;
    static constexpr char32_t kLast = 0x9FA6;
    static constexpr std::size_t kCount = kLast - kFirst + 1;

    // The initial letter ('A' to 'Z') of an ideograph from U+4E00 to U+9FA6
    // with a reading; 0 for any other character.
    static char initialOf(char32_t c);
    // The sort key of a name: its first character's initial; a character
    // without one gives its low 8 bits, read as a Latin-1 character and
    // upper-cased. Empty for an empty name; a byte that does not start a
    // UTF-8 character is taken as that character.
    static std::string sortKey(std::string_view name);

  private:
    // One letter per ideograph from kFirst, '.' where the ideograph has no reading.
    static const char kTable[kCount + 1];
};
