#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The block cipher of the game's data tables: DES (FIPS 46) in electronic
// code book mode, 8-byte blocks from offset 0, no chaining.
class Des {
  public:
    using Block = std::array<uint8_t, 8>;

    explicit Des(const Block& key);

    // The 64-bit key from a key text: its first 8 bytes (zero bytes fill a
    // shorter text). The low bit of each byte is a parity bit DES ignores.
    static Block keyFromText(std::string_view keyText);

    Block encipherBlock(const Block& plain) const;
    Block decipherBlock(const Block& cipher) const;

    // The table encipherment: the text zero-padded to whole blocks, every
    // block enciphered. The text itself must hold no zero byte.
    std::string encipherZeroPadded(std::string_view plain) const;
    // The table decipherment: every whole block deciphered, each one adding
    // its bytes up to its first zero byte (all 8 when it has none). A
    // trailing partial block is not read.
    std::string decipherToText(std::string_view cipher) const;

  private:
    uint64_t crypt(uint64_t block, bool decipher) const;

    // Each round's 48-bit subkey as the eight 6-bit pieces for the S-boxes.
    std::array<std::array<uint8_t, 8>, 16> subkeys_{};
};
