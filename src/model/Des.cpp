/*
 * Implements the DES block cipher over 64-bit words, with bytes read big-endian. The constructor
 * expands the key once into sixteen rounds of 6-bit subkey pieces. crypt runs the initial
 * permutation, sixteen Feistel rounds and the final permutation, and it reads the subkeys
 * backwards to decipher. The permutations use byte lookup tables, and each S-box is pre-joined
 * with the round permutation; these are built once on first use and shared by every instance. The
 * string helpers pad with zeros to whole blocks when enciphering and stop each block at its first
 * zero byte when deciphering.
 */
#include "model/Des.h"

#include <algorithm>
#include <cstring>

namespace {

// Bit positions count from 1 at the most significant bit of the input word.
constexpr uint8_t kInitialPermutation[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                             62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                             57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                             61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr uint8_t kFinalPermutation[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                           38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                           36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                           34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

constexpr uint8_t kRoundPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                           2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr uint8_t kPermutedChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                          10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                          63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                          14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr uint8_t kPermutedChoice2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                          26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                          51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr uint8_t kLeftShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Picks bits of an inBits-wide word by a table of 1-based positions counted
// from its most significant bit; the result is n bits wide.
template <size_t N> uint64_t permute(uint64_t in, int inBits, const uint8_t (&table)[N]) {
    uint64_t out = 0;
    for (size_t i = 0; i < N; ++i) {
        // Entry p reads the bit at shift inBits - p, so position 1 is the top bit and position
        // inBits is bit 0. The first entry ends up in the output's top bit.
        out = (out << 1) | ((in >> (inBits - table[i])) & 1u);
    }
    return out;
}

uint32_t rotateLeft28(uint32_t half, int count) {
    // count is 1 or 2 here, and the mask drops any bit shifted past bit 27. Example: 0x8000000
    // rotated by 1 gives 0x10000001, which the mask turns into 0x1.
    return ((half << count) | (half >> (28 - count))) & 0x0FFFFFFFu;
}

// A bit permutation applied a byte at a time: for each input byte position
// and value, the output bits that byte sets.
template <size_t N> struct BytePermutation {
    int inBytes;
    std::array<std::array<uint64_t, 256>, 8> bits{};

    BytePermutation(int inBits, const uint8_t (&table)[N]) : inBytes(inBits / 8) {
        for (int at = 0; at < inBytes; ++at) {
            for (int value = 0; value < 256; ++value) {
                // The byte is placed alone at its own position, so the table entry holds exactly
                // the output bits that byte contributes. Each output bit comes from one input bit,
                // so ORing the entries of all bytes gives the full permutation.
                uint64_t in = static_cast<uint64_t>(value) << (inBits - 8 * (at + 1));
                bits[at][value] = permute(in, inBits, table);
            }
        }
    }
    uint64_t operator()(uint64_t in) const {
        uint64_t out = 0;
        for (int at = 0; at < inBytes; ++at) {
            out |= bits[at][(in >> (8 * (inBytes - 1 - at))) & 0xFFu];
        }
        return out;
    }
};

// The fixed permutations, and each S-box joined with the round permutation
// (its 4 output bits already moved where the permutation puts them).
struct Tables {
    BytePermutation<64> initial{64, kInitialPermutation};
    BytePermutation<64> final{64, kFinalPermutation};
    std::array<std::array<uint32_t, 64>, 8> substitution{};

    Tables() {
        for (int box = 0; box < 8; ++box) {
            for (unsigned six = 0; six < 64; ++six) {
                // The outer two of the six bits pick the row and the middle four pick the column.
                // Example: six 0x21 gives row 3, column 0, which is entry 48.
                unsigned row = ((six & 0x20u) >> 4) | (six & 1u);
                unsigned column = (six >> 1) & 0x0Fu;
                // Box 0's nibble lands in bits 31..28 and box 7's in bits 3..0, each box's place
                // in the joined 32-bit output. That is why permuting each nibble alone and ORing
                // the results later equals permuting the whole word.
                uint32_t nibble = static_cast<uint32_t>(kSBoxes[box][row * 16 + column]) << (28 - 4 * box);
                substitution[box][six] = static_cast<uint32_t>(permute(nibble, 32, kRoundPermutation));
            }
        }
    }
};

const Tables& tables() {
    // A function-local static is built once, on the first call, and C++ makes that first
    // initialisation thread-safe.
    static const Tables built;
    return built;
}

// The expansion feeds S-box i the right half's bits 4i .. 4i+5 (numbered 1..32
// from the top, bit 0 wrapping round to bit 32): the low six bits of the half
// rotated left by 4i+5.
uint32_t feistel(const Tables& t, uint32_t right, const std::array<uint8_t, 8>& subkey) {
    uint32_t out = 0;
    for (int box = 0; box < 8; ++box) {
        // Example: box 7 needs a rotation of 4*7+5 = 33, which the mask turns into a one-bit
        // rotation. This puts the half's top bit in bit 0, under its bits 4..0.
        unsigned shift = static_cast<unsigned>(4 * box + 5) & 31u;
        uint32_t rotated = (right << shift) | (right >> ((32 - shift) & 31u));
        // The subkey piece is XORed into the six expanded bits before the lookup. Each box's
        // output already sits in its permuted place, so OR joins them.
        out |= t.substitution[box][(rotated & 0x3Fu) ^ subkey[box]];
    }
    return out;
}

uint64_t load(const uint8_t* bytes) {
    // Byte 0 is the most significant, so bytes 01 02 .. 08 load as 0x0102030405060708; store
    // writes the bytes back in the same order.
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i) {
        word = (word << 8) | bytes[i];
    }
    return word;
}

void store(uint64_t word, uint8_t* bytes) {
    for (int i = 7; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(word & 0xFFu);
        word >>= 8;
    }
}

} // namespace

Des::Des(const Block& key) {
    uint64_t chosen = permute(load(key.data()), 64, kPermutedChoice1);
    // The 56 chosen bits split into two 28-bit halves, with c taken from the top and d from the
    // bottom.
    uint32_t c = static_cast<uint32_t>(chosen >> 28) & 0x0FFFFFFFu;
    uint32_t d = static_cast<uint32_t>(chosen) & 0x0FFFFFFFu;
    for (int round = 0; round < 16; ++round) {
        // The rotations build up across rounds, so each round's subkey comes from the halves as
        // left by all earlier shifts.
        c = rotateLeft28(c, kLeftShifts[round]);
        d = rotateLeft28(d, kLeftShifts[round]);
        uint64_t subkey = permute((static_cast<uint64_t>(c) << 28) | d, 56, kPermutedChoice2);
        for (int box = 0; box < 8; ++box) {
            // Piece 0 takes the subkey's top six bits (47..42) and piece 7 its bottom six, which
            // is the order in which feistel feeds the S-boxes.
            subkeys_[round][box] = static_cast<uint8_t>((subkey >> (42 - 6 * box)) & 0x3Fu);
        }
    }
}

Des::Block Des::keyFromText(std::string_view keyText) {
    Block key{};
    // memcpy copies at most 8 bytes. The empty check keeps a possibly null data pointer away from
    // memcpy, which must not get one even for zero bytes.
    if (!keyText.empty()) std::memcpy(key.data(), keyText.data(), std::min(keyText.size(), key.size()));
    return key;
}

uint64_t Des::crypt(uint64_t block, bool decipher) const {
    const Tables& t = tables();
    uint64_t permuted = t.initial(block);
    uint32_t left = static_cast<uint32_t>(permuted >> 32);
    uint32_t right = static_cast<uint32_t>(permuted);
    for (int round = 0; round < 16; ++round) {
        // Each round replaces the pair (L, R) by (R, L xor f(R, K)). Running the same rounds with
        // the subkeys in reverse order undoes them, so deciphering needs no separate round
        // function.
        uint32_t next = left ^ feistel(t, right, subkeys_[decipher ? 15 - round : round]);
        left = right;
        right = next;
    }
    // The halves swap once more after the last round.
    return t.final((static_cast<uint64_t>(right) << 32) | left);
}

Des::Block Des::encipherBlock(const Block& plain) const {
    Block out{};
    store(crypt(load(plain.data()), false), out.data());
    return out;
}

Des::Block Des::decipherBlock(const Block& cipher) const {
    Block out{};
    store(crypt(load(cipher.data()), true), out.data());
    return out;
}

std::string Des::encipherZeroPadded(std::string_view plain) const {
    // The size rounds up to a multiple of 8. A 10-byte text gives 16 bytes with the last 6 zero,
    // an 8-byte text gives 8 with no extra block, and an empty text gives an empty result.
    std::string out((plain.size() + 7) / 8 * 8, '\0');
    if (!plain.empty()) std::memcpy(out.data(), plain.data(), plain.size());
    for (size_t at = 0; at < out.size(); at += 8) {
        uint8_t* bytes = reinterpret_cast<uint8_t*>(out.data() + at);
        store(crypt(load(bytes), false), bytes);
    }
    return out;
}

std::string Des::decipherToText(std::string_view cipher) const {
    std::string text;
    text.reserve(cipher.size());
    uint8_t bytes[8];
    // The test at + 8 <= size needs no subtraction from the size, so it stays correct for inputs
    // under 8 bytes. A 20-byte input reads blocks at 0 and 8 and leaves bytes 16..19 unread.
    for (size_t at = 0; at + 8 <= cipher.size(); at += 8) {
        store(crypt(load(reinterpret_cast<const uint8_t*>(cipher.data() + at)), true), bytes);
        size_t used = 0;
        // A zero byte ends only this block's text, and the next block is still read. Zero padding
        // at the end is dropped this way.
        while (used < 8 && bytes[used] != 0) {
            ++used;
        }
        text.append(reinterpret_cast<const char*>(bytes), used);
    }
    return text;
}
