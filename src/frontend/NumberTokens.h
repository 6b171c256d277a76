// Numbers found ahead in a block of input, for the reader to take without
// reading their bytes again (the thread that reads ahead finds them).
//
// A token stands for the call readInteger would make anywhere in the
// whitespace before the number: it names where the number starts, how much
// whitespace before it counts (at most 63 bytes), and the number's length
// and value. Only numbers that lie wholly inside the block with the byte
// that ends them, and that fit in 32 bits, become tokens; the reader reads
// everything else as before, so a token can only save work, never change
// what is read.
#pragma once

#include <cstdint>
#include <cstring>

namespace tessar {

// Eight bytes as one word, the first byte lowest.
inline uint64_t eightBytes(const unsigned char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// The number of decimal digits the eight bytes of `word` (in memory
// order) begin with.
inline int leadingDigits(uint64_t word) {
  constexpr uint64_t ones = 0x0101010101010101ULL;
  // A byte's top bit is set where it is below '0', above '9' or not ASCII;
  // carries and borrows only reach the bytes after such a byte.
  const uint64_t outside = ((word + 0x46 * ones) | (word - 0x30 * ones) | word) & (0x80 * ones);
  return outside == 0 ? 8 : __builtin_ctzll(outside) / 8;
}

// The value of the first `digits` (1 to 7) bytes of `word`, all digits.
inline uint64_t digitValue(uint64_t word, int digits) {
  // The digits move to the top bytes, zeros in front; then pairs, fours
  // and the eight are combined by multiplication.
  uint64_t d = (word - 0x3030303030303030ULL) << (8 * (8 - digits));
  d = ((d & 0x0F0F0F0F0F0F0F0FULL) * 2561) >> 8;
  d = ((d & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
  return ((d & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
}

// Eight bytes, so that the tokens of a block cost little more memory
// traffic than its text.
struct NumberToken {
  static constexpr int32_t offsetLimit = 1 << 22;  // numbers further in are not tokens
  static constexpr int32_t maxSpaces = 63;

  int32_t value;
  // The offset of the number's first byte (22 bits), the whitespace bytes
  // before it (6 bits) and its length with the sign (4 bits).
  uint32_t place;

  static NumberToken at(int32_t numberStart, int32_t spaces, int32_t length, int32_t value) {
    return NumberToken{value, uint32_t(numberStart) | uint32_t(spaces) << 22 | uint32_t(length) << 28};
  }
  int32_t numberStart() const { return int32_t(place & (offsetLimit - 1)); }
  int32_t whitespaceStart() const { return numberStart() - int32_t(place >> 22 & maxSpaces); }
  int32_t end() const { return numberStart() + int32_t(place >> 28); }
};

// Finds the numbers of `bytes` (at most `capacity`), in order; returns how
// many it wrote.
int32_t findNumberTokens(const unsigned char* bytes, int32_t length, NumberToken* tokens, int32_t capacity);

}  // namespace tessar
