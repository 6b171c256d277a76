#include "frontend/NumberTokens.h"

#include "frontend/InputBuffer.h"

namespace tessar {

namespace {

bool isDigit(unsigned char c) { return unsigned(c - '0') <= 9; }

}  // namespace

int32_t findNumberTokens(const unsigned char* bytes, int32_t length, NumberToken* tokens, int32_t capacity) {
  // Numbers beyond the offsets a token holds count as lying past the end.
  if (length > NumberToken::offsetLimit) length = NumberToken::offsetLimit;
  int32_t count = 0;
  int32_t i = 0;
  while (i < length && count < capacity) {
    int32_t start = i;
    while (i < length && InputBuffer::isWhitespace(bytes[i])) i++;
    const int32_t numberStart = i;
    if (numberStart - start > NumberToken::maxSpaces) start = numberStart - NumberToken::maxSpaces;
    // Up to seven digits at once, while the sign and eight bytes after it
    // lie in the block (the byte that ends the number among them).
    if (length - i > 8) {
      const bool minus = bytes[i] == '-';
      const int32_t first = i + (minus | (bytes[i] == '+'));
      const uint64_t word = eightBytes(bytes + first);
      const int digits = leadingDigits(word);
      if (digits > 0 && digits < 8) {
        const int32_t value = int32_t(digitValue(word, digits));
        i = first + digits;
        tokens[count++] = NumberToken::at(numberStart, numberStart - start, i - numberStart, minus ? -value : value);
        continue;
      }
    }
    const bool negative = i < length && bytes[i] == '-';
    if (i < length && (negative || bytes[i] == '+')) i++;
    // Ten digits at most, as on the reader's fast path; a longer number,
    // or one outside 32 bits, is left to the reader.
    const int32_t digitStart = i;
    uint64_t value = 0;
    while (i < length && isDigit(bytes[i]) && i - digitStart <= 10) value = value * 10 + (bytes[i++] - '0');
    const int32_t digits = i - digitStart;
    if (digits >= 1 && digits <= 10 && i < length && !isDigit(bytes[i]) &&
        value <= uint64_t(INT32_MAX) + (negative ? 1 : 0)) {
      tokens[count++] = NumberToken::at(numberStart, numberStart - start, i - numberStart,
                                        int32_t(negative ? -int64_t(value) : int64_t(value)));
    } else {
      // No number here: look again after the first byte that is not
      // whitespace.
      i = numberStart + 1;
    }
  }
  return count;
}

}  // namespace tessar
