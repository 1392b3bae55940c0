#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The cipher of the money values in the save (coins, gems, goods). Each value
// is stored as 512 upper-case hex digits of a 256-byte block: its decimal
// text and terminating zero, of which only the first 8 bytes are enciphered
// (XXTEA over two little-endian words). The key is the first 16 bytes of the
// money key of settings.json, zero-padded when shorter.
namespace Utils {

// XXTEA (delta 0x9e3779b9, 6 + 52/n passes): enciphers the n words in place
// for n > 1, deciphers the -n words for n < -1, does nothing otherwise.
void btea(std::uint32_t* v, int n, const std::uint32_t key[4]);

// The stored form of a text (texts longer than 1023 bytes are cut there).
std::string encryptValue(std::string_view text);
// The text of a stored form. Only the pairs that fit the 1024-byte block are
// read (an odd last digit is ignored); a stored form with a character that is
// not a hex digit gives "".
std::string decryptValue(std::string_view stored);

// The four key words of a key text: its first 16 bytes, zero-padded, read little-endian.
std::array<std::uint32_t, 4> moneyKeyWords(std::string_view keyText);

} // namespace Utils
